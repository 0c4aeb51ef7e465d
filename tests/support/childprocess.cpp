/*
 * Starts a child process with fork, which either execs the program a ChildSpec describes or runs a
 * function, and follows it until it is reaped. Everything the exec path needs (argv, the merged
 * environment, file names, limits) is built before fork, so the child makes only async-signal-safe
 * calls before exec or _exit. has_ended peeks without reaping, and wait_for_end polls it and then
 * reaps through wait4, which keeps the status and peak memory that exit_code and term_signal
 * decode. Until the reap, end_group and the destructor may signal the pid or its group, since an
 * unreaped pid is not reused.
 */
#include "tests/support/childprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

// The interval at which wait_for_end polls has_ended.
constexpr int kPollMsecs = 5;

// The signals a shell leaves at their default for the programs it starts.
constexpr int kDefaultSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ};

// In the child, between fork and exec: only async-signal-safe calls.
void become_own_process(bool own_group) {
    if (own_group) setpgid(0, 0);
    // Soft and hard limit both zero, so no core file is written when a signal ends the child.
    const rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    for (const int signal : kDefaultSignals) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    // A child inherits the caller's blocked signals across fork and exec, so the mask is emptied.
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// `fd` when it is given, else the file made afresh, else /dev/null.
int output_for(int fd, const char* file) {
    if (fd >= 0) return fd;
    if (file != nullptr) return open(file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    return open("/dev/null", O_WRONLY);
}

}  // namespace

ChildProcess::ChildProcess(const ChildSpec& spec) : own_group_(spec.own_group) {
    // Everything the child needs is made before it exists.
    std::vector<std::string> args = spec.args;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The given entries, and the caller's under other names.
    std::vector<std::string> entries = spec.environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // The name keeps its '=': "DISPLAY=:1" gives "DISPLAY=", which a given "DISPLAY=:99"
        // replaces but "DISPLAYX=1" does not.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        const auto same_name = [&name](const std::string& given) {
            return given.compare(0, name.size(), name) == 0;
        };
        if (std::none_of(spec.environment.begin(), spec.environment.end(), same_name)) {
            entries.push_back(entry);
        }
    }
    std::vector<char*> envp;
    for (std::string& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    const char* dir = spec.dir.empty() ? nullptr : spec.dir.c_str();
    const char* out_file = spec.out_file.empty() ? nullptr : spec.out_file.c_str();
    const char* err_file = spec.err_file.empty() ? nullptr : spec.err_file.c_str();
    std::vector<rlimit> limits;
    // Each limit sets soft and hard to the same value; limits[i] pairs with spec.limits[i] by
    // index.
    for (const auto& limit : spec.limits) limits.push_back({limit.second, limit.second});

    pid_ = fork();
    if (pid_ == 0) {
        become_own_process(own_group_);
        for (std::size_t i = 0; i < limits.size(); ++i) {
            setrlimit(spec.limits[i].first, &limits[i]);
        }
        if (spec.cores != nullptr) sched_setaffinity(0, sizeof *spec.cores, spec.cores);
        const int out = output_for(spec.out_fd, out_file);
        const int err = output_for(spec.err_fd, err_file);
        // An output that cannot be opened or a failed chdir ends the child with kCannotStart, as a
        // failed exec does.
        if (out < 0 || err < 0 || (dir != nullptr && chdir(dir) != 0)) _exit(kCannotStart);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // Clearing FD_CLOEXEC keeps this descriptor open across the exec under its own number.
        if (spec.kept_fd >= 0) fcntl(spec.kept_fd, F_SETFD, 0);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(kCannotStart);
    }
    // Its own group at once, also should the caller signal it before the
    // child has run.
    if (pid_ > 0 && own_group_) setpgid(pid_, pid_);
    if (pid_ < 0) not_started();
}

ChildProcess::ChildProcess(const std::function<int()>& body) {
    pid_ = fork();
    if (pid_ == 0) {
        // own_group_ keeps its default of true here, so this child always leads its own group.
        become_own_process(own_group_);
        int code = 1;
        try {
            code = body();
        } catch (...) {
        }
        // _exit skips the atexit handlers and stdio flushes the child shares with the caller; an
        // exception leaves code at 1.
        _exit(code);
    }
    if (pid_ > 0) setpgid(pid_, pid_);
    if (pid_ < 0) not_started();
}

ChildProcess::~ChildProcess() {
    if (pid_ <= 0 || reaped_) return;
    end_group();
    kill(pid_, SIGKILL);
    // Reaps the killed child so that no zombie is left.
    waitpid(pid_, nullptr, 0);
}

void ChildProcess::not_started() {
    std::fprintf(stderr, "fork failed: %s\n", std::strerror(errno));
    pid_ = -1;
    reaped_ = true;
    // Encoded as waitpid encodes an exit, so that exit_code() gives 127.
    status_ = kCannotStart << 8;
}

bool ChildProcess::has_ended() const {
    if (pid_ <= 0 || reaped_) return true;
    siginfo_t info{};
    // WNOWAIT leaves the child waitable for reap(); with WNOHANG a running child gives 0 with
    // si_pid still 0, hence the pid check.
    return waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
}

bool ChildProcess::wait_for_end(int bound_msecs) {
    if (pid_ <= 0 || reaped_) return true;
    // A negative bound skips the polling, and reap() then blocks until the end.
    if (bound_msecs >= 0) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_msecs);
        while (!has_ended()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMsecs));
        }
    }
    reap();
    return true;
}

void ChildProcess::reap() {
    rusage usage{};
    // Retried while a signal interrupts the wait.
    while (wait4(pid_, &status_, 0, &usage) < 0 && errno == EINTR) {
    }
    // On Linux ru_maxrss is in KiB.
    peak_kib_ = usage.ru_maxrss;
    reaped_ = true;
}

void ChildProcess::end_group() const {
    if (pid_ <= 0 || reaped_) return;
    kill(own_group_ ? -pid_ : pid_, SIGKILL);
}

int ChildProcess::exit_code() const {
    // For example SIGKILL, signal 9, gives 137.
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

int ChildProcess::term_signal() const {
    return WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
}
