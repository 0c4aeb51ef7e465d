#pragma once

// A standard output that the test reads only when it says so, and a run
// held at it.

#include <functional>
#include <string>

#include "programruns.h"
#include "tests/support/childprocess.h"

// A pipe for a program's standard output whose reader reads only when the
// test says so: meanwhile the program's writes fill it, and then a writer
// waits. The test keeps a writing end of its own, to see when it is full.
class OutputPipe {
public:
    OutputPipe();
    // The same over a FIFO made at `fifo`, for a program that opens it by
    // name, holding a page at most: a program waits for its reader after a
    // few lines.
    explicit OutputPipe(const std::string& fifo);
    ~OutputPipe();
    OutputPipe(const OutputPipe&) = delete;
    OutputPipe& operator=(const OutputPipe&) = delete;

    // The end to give the program.
    int write_end() const { return write_; }
    // The name that /proc and strace -P give the pipe: pipe:[inode].
    std::string kernel_name() const;
    // How many bytes it holds at most.
    int capacity() const;
    // The writing end non-blocking, as a program that shares it may leave
    // it: a write that finds no room fails with EAGAIN.
    void make_writer_nonblocking() const;
    // Whether a writer would wait for the reader now.
    bool full() const;
    // Reads what the pipe holds now; gives everything read so far.
    const std::string& read();
    // Reads as a reader that keeps reading until `ended()` holds, then
    // what is left; gives everything read so far.
    const std::string& read_until(const std::function<bool()>& ended);
    // The reader goes: a write then fails.
    void close_reader();

private:
    int read_ = -1;
    int write_ = -1;
    std::string text_;
};

// Runs `spec` to its end, or for `bound_msecs` at most, while the program
// writes its standard output (that of the process under test) into `pipe`,
// which is read only once it is full: then the program waits to write, and
// `while_held` is called. Gives the exit code (-1 for a run that was never
// held or did not end) and the lines the pipe took.
ProgramResult run_held_at_output(const ChildSpec& spec, OutputPipe* pipe,
                                 const std::function<void()>& while_held, int bound_msecs);
