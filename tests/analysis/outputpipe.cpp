/*
 * A pipe for a program's standard output that the test reads only when it chooses, and a run held
 * at such a pipe. Each OutputPipe keeps both ends. The program gets the writing end, and the
 * test's own copy of it lets full() poll for room. That copy also means the reader never sees end
 * of file, so read_until stops on a condition the test gives. Every read appends to text_, so read
 * and read_until both give everything read so far. run_held_at_output waits for the pipe to fill,
 * calls the hook, then reads until the run ends or a deadline passes.
 */
#include "outputpipe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "testfiles.h"

ProgramResult run_held_at_output(const ChildSpec& spec, OutputPipe* pipe,
                                 const std::function<void()>& while_held, int bound_msecs) {
    ChildProcess run(spec);
    const auto ended = [&] { return run.has_ended(); };
    // Held means the pipe filled while the run was still alive; a run that ended first, or one
    // that never filled the pipe in time, is not held.
    const bool held = poll_until([&] { return pipe->full() || ended(); }, bound_msecs) && !ended();
    EXPECT_TRUE(held) << "the run was not held at its output";
    if (held) while_held();
    // The deadline starts only once while_held returns, so a slow hook takes no time from the
    // reading.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_msecs);
    const std::string& text =
        pipe->read_until([&] { return ended() || std::chrono::steady_clock::now() > deadline; });
    const bool done = ended();
    EXPECT_TRUE(done) << "the run did not end";
    // What it started and left behind goes with it (mpiexec's processes).
    run.end_group();
    run.wait_for_end();
    // A run that was never held gives -1 even when it ended with its own exit code.
    return {held && done ? run.exit_code() : -1, lines_of(text)};
}

OutputPipe::OutputPipe() {
    int ends[2];
    EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
    read_ = ends[0];
    write_ = ends[1];
    // A non-blocking reader lets read() take what is there and stop at EAGAIN instead of waiting
    // for more.
    EXPECT_EQ(fcntl(read_, F_SETFL, O_NONBLOCK), 0);
}

OutputPipe::OutputPipe(const std::string& fifo) {
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0) << fifo;
    // The reader first: a writer's open of a FIFO without one fails.
    read_ = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    write_ = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(read_, 0) << fifo;
    EXPECT_GE(write_, 0) << fifo;
    // The writing end was opened non-blocking only so that the open would not wait; it is made
    // blocking again so that a program's write waits when the FIFO is full.
    EXPECT_EQ(fcntl(write_, F_SETFL, fcntl(write_, F_GETFL) & ~O_NONBLOCK), 0);
    const long page = sysconf(_SC_PAGESIZE);
    EXPECT_EQ(fcntl(write_, F_SETPIPE_SZ, static_cast<int>(page)), page);
}

OutputPipe::~OutputPipe() {
    if (read_ >= 0) close(read_);
    // After close_reader, read_ is -1, so that end is not closed twice.
    close(write_);
}

std::string OutputPipe::kernel_name() const {
    struct stat pipe_stat {};
    EXPECT_EQ(fstat(write_, &pipe_stat), 0);
    return "pipe:[" + std::to_string(pipe_stat.st_ino) + "]";
}

int OutputPipe::capacity() const {
    return fcntl(write_, F_GETPIPE_SZ);
}

void OutputPipe::make_writer_nonblocking() const {
    EXPECT_EQ(fcntl(write_, F_SETFL, fcntl(write_, F_GETFL) | O_NONBLOCK), 0);
}

bool OutputPipe::full() const {
    pollfd out = {write_, POLLOUT, 0};
    return poll(&out, 1, 0) == 0;
}

void OutputPipe::close_reader() {
    close(read_);
    read_ = -1;
}

const std::string& OutputPipe::read() {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(read_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // End of file, EAGAIN on the empty non-blocking reader, or any other error ends the
        // reading.
        if (n <= 0) break;
        text_.append(buffer, static_cast<size_t>(n));
    }
    return text_;
}

const std::string& OutputPipe::read_until(const std::function<bool()>& ended) {
    // The test's own writing end keeps the pipe open: no end of file comes.
    constexpr int kLookMsecs = 10;
    while (!ended()) {
        pollfd in = {read_, POLLIN, 0};
        // The short poll keeps the loop from spinning while nothing comes; its result is not
        // needed, since read() takes whatever is there.
        poll(&in, 1, kLookMsecs);
        read();
    }
    // One more read after ended() holds takes what came between the last look and the end.
    return read();
}
