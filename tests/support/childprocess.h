#pragma once

// The one way the tests and the benchmark start a process of their own: a
// program, or a piece of a test's work, in a child process that starts as
// from a shell that leaves every signal at its default, by default leading
// a process group of its own. No test framework here: the benchmark links
// it too.

#include <sched.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// What to start, and how.
struct ChildSpec {
    // The program (looked up in PATH when it has no slash) and its arguments.
    std::vector<std::string> args;
    // NAME=value entries added to the caller's environment, in the place
    // of the caller's entry of that name.
    std::vector<std::string> environment;
    // The working directory; empty: the caller's.
    std::string dir;
    // Where standard output goes: this descriptor when it is not -1, else
    // this file (made afresh), else /dev/null. Likewise standard error.
    int out_fd = -1;
    std::string out_file;
    int err_fd = -1;
    std::string err_file;
    // Resource limits (soft and hard), besides no core file.
    std::vector<std::pair<int, rlim_t>> limits;
    // The processors it may use; null: the caller's.
    const cpu_set_t* cores = nullptr;
    // A descriptor of the caller's that the program keeps, under its number
    // (one opened close-on-exec, as every descriptor of a test should be).
    int kept_fd = -1;
    // A process group of its own, which end_group() ends whole; else it
    // stays in the caller's, where a terminal's Ctrl-C reaches it too.
    bool own_group = true;
};

class ChildProcess {
public:
    // What exit_code() gives for a child that could not be started (a
    // failed fork or exec), as a shell gives it.
    static constexpr int kCannotStart = 127;

    // Starts the program. A failed fork leaves no process (pid() is -1) and
    // is said on standard error; the child counts as ended, with code
    // kCannotStart.
    explicit ChildProcess(const ChildSpec& spec);
    // Runs `body` in the child, without an exec; what it returns is the
    // child's exit code. For work that must not share the caller's process.
    explicit ChildProcess(const std::function<int()>& body);
    // Ends it with everything in its process group, if it has not ended.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Whether it has ended, at once. Until it is reaped (below), its pid and
    // process group stay its own, so signals reach no other process.
    bool has_ended() const;
    // Waits until it ends, at most `bound_msecs` (polling), or as long as it
    // takes when that is negative, and reaps it; false when it still runs.
    bool wait_for_end(int bound_msecs = -1);
    // SIGKILL to its process group: what it started and left behind too
    // (to itself alone when it has no group of its own). Only until it is
    // reaped.
    void end_group() const;
    // Once reaped: the status as waitpid gives it, the exit code (128 and
    // the signal for one that a signal ended), the signal or 0, and the
    // peak resident memory of the child or of its largest descendant that
    // it waited for, in KiB.
    bool reaped() const { return reaped_; }
    int wait_status() const { return status_; }
    int exit_code() const;
    int term_signal() const;
    long peak_kib() const { return peak_kib_; }

private:
    // The end of a child that was never started.
    void not_started();
    void reap();

    pid_t pid_ = -1;
    bool own_group_ = true;
    bool reaped_ = false;
    int status_ = 0;
    long peak_kib_ = 0;
};
