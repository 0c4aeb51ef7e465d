#pragma once

// The program and other programs as a test runs them: with a shell or
// directly, within a bound, watched once started, their output's lines
// told apart; and what a build changes about such runs.

#include <signal.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// Whether `line` is the line of a step of a run's recursion, "Num_seqs: N".
bool is_step_line(const std::string& line);
// Whether `line` is one of a run's progress lines: a step's line, and the
// notes of a step that finds no split ("Error: Zero partition",
// "Warning: no split found for N taxa; ...").
bool is_progress_line(const std::string& line);
// The lines without a run's progress lines.
std::vector<std::string> without_progress(const std::vector<std::string>& lines);

struct ProgramResult {
    int exit_code;
    std::vector<std::string> out;  // standard output, one entry per line
};

// The path of the tavrel executable.
std::string tavrel_bin();

// Whether the tests and the program are built with a sanitizer: runs are
// many times slower then, and take more address space than any limit a
// test could set.
bool built_with_sanitizer();
// Why a test of an address space limit does not run in such a build.
extern const char kNoAddressSpaceLimitWithSanitizers[];
// The start of a shell command that runs a program without the leak check
// of such a build, which fails under ptrace (strace) and reports MPICH's
// own allocations at the end of an MPI process; "" in other builds.
std::string without_leak_check();

// What a program needs at least of a resource: the least amount from
// `from` up to `most` for which `works` holds, to within `resolution`
// (found in steps that double, then by halving the last step), or 0 when
// none does.
long long least_that_works(long long from, long long most, long long resolution,
                           const std::function<bool(long long)>& works);

// Runs the tavrel executable with `args`, each passed as one
// argument, standard output captured, standard error dropped.
ProgramResult run_tavrel(const std::vector<std::string>& args);

// A run of a program that must end within a bound.
struct BoundedRun {
    // The program and its arguments.
    std::vector<std::string> args;
    // NAME=value entries added to the environment.
    std::vector<std::string> environment;
    // The working directory; standard output and error go to files there.
    std::string dir;
    // The processors it may use (its affinity): `cores` of them from
    // `first_core` on, wrapping round at the machine's last; 0: all.
    int cores = 0;
    int first_core = 0;
    // How long it may take; then it is killed with all it started.
    int bound_msecs = 60000;
    // Called with the program's pid once it has started, before the wait:
    // what a test does to the running program (a signal to what it started).
    std::function<void(pid_t)> while_running;
};
struct BoundedResult {
    bool timed_out = false;
    // As waitpid gives it.
    int wait_status = 0;
    std::vector<std::string> out;
    std::string err;
    // For a run that timed out: its processes and threads as they stood
    // then (name, state, where the kernel had them wait), and the lines it
    // had written, to tell a hang from a run the machine starved.
    std::string hang_report;
};
// Runs the program directly (no shell) and waits for it, polling.
BoundedResult run_bounded(const BoundedRun& run);
// Where the run's standard output goes while it runs (in run.dir), for
// `while_running` to wait for what it has written.
std::string bounded_out_path(const BoundedRun& run);

// Polls `condition` until it holds, at most `bound_msecs`; whether it held.
bool poll_until(const std::function<bool()>& condition, int bound_msecs);

// A process of another's that a test watches through a descriptor of its
// own (a pidfd), so that neither its end nor a kill can reach another
// process that takes its pid after it.
class ProcessWatch {
public:
    explicit ProcessWatch(pid_t pid);
    ~ProcessWatch();
    ProcessWatch(ProcessWatch&& other) noexcept;
    ProcessWatch(const ProcessWatch&) = delete;
    ProcessWatch& operator=(const ProcessWatch&) = delete;
    ProcessWatch& operator=(ProcessWatch&&) = delete;

    pid_t pid() const { return pid_; }
    // Whether the process has ended (at once: it does not wait).
    bool ended() const;
    // Waits for its end, at most `bound_msecs`; whether it has ended.
    bool wait_for_end(int bound_msecs) const;
    // Ends it with SIGKILL, if it still runs.
    void end() const { send(SIGKILL); }
    // Sends it `signal`, if it still runs.
    void send(int signal) const;

private:
    pid_t pid_;
    int fd_;
};

// How a wait status reads in a message: "exit code N" or "signal N".
std::string status_text(int wait_status);

// Runs task(i) for every i in [0, count) on `threads` threads at once.
void run_in_parallel(int count, int threads, const std::function<void(int)>& task);

// A way users start a program with a signal that ends programs ignored:
// `command` is a shell command (for sh -c, its arguments the program's
// command line) that runs them so, `trap '' TERM` or `nohup`.
struct IgnoringLauncher {
    int signal;
    std::string command;
};
// One for each of INT, TERM, HUP and QUIT, and nohup for HUP.
std::vector<IgnoringLauncher> ignoring_launchers();

// `arg` as one word of a shell command line.
std::string shell_quote(const std::string& arg);

// Runs a shell command line; gives its exit code and standard output.
ProgramResult run_command(const std::string& command);
