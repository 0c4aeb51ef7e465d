/*
 * Helpers for tests that run the program or a shell command as a child and look at what it leaves.
 * They filter progress lines out of its output and quote arguments for /bin/sh. They also run a
 * program under a time bound with a hang report, search for the least value that lets a run
 * succeed, poll, watch processes through pidfds, and spread tasks over threads. run_tavrel quotes
 * each argument and goes through run_command, which reads the child's output to end of file before
 * reaping it. run_bounded sends output to files and waits up to its bound; on a timeout it reports
 * on the process group and every descendant and kills them all, then reaps the child.
 */
#include "programruns.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "procreadings.h"
#include "testfiles.h"
#include "tests/support/childprocess.h"

namespace {
constexpr int kPollMsecs = 5;
}  // namespace

bool is_step_line(const std::string& line) {
    return line.rfind("Num_seqs: ", 0) == 0;
}

bool is_progress_line(const std::string& line) {
    return is_step_line(line) || line == "Error: Zero partition" ||
           line.rfind("Warning: no split found for ", 0) == 0;
}

std::vector<std::string> without_progress(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (!is_progress_line(line)) kept.push_back(line);
    }
    return kept;
}

std::string shell_quote(const std::string& arg) {
    std::string quoted = "'";
    // Each quote becomes '\'' (close, an escaped quote, reopen): O'B gives 'O'\''B'.
    for (char c : arg) quoted += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ProgramResult run_command(const std::string& command) {
    ProgramResult result{-1, {}};
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) return result;
    ChildSpec spec;
    spec.args = {"/bin/sh", "-c", command};
    spec.out_fd = output[1];
    ChildProcess shell(spec);
    // The parent's copy of the writing end is closed so that read() sees end of file once the
    // shell and everything it started close theirs; without this the loop never ends.
    close(output[1]);
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(output[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(output[0]);
    // When the shell never started, the closed writing end still gave end of file at once, and the
    // result keeps exit code -1 and no lines.
    if (shell.pid() <= 0) return result;
    shell.wait_for_end();
    result.exit_code = shell.exit_code();
    result.out = lines_of(text);
    return result;
}

std::string tavrel_bin() {
    return TAVREL_BIN;
}

bool built_with_sanitizer() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

const char kNoAddressSpaceLimitWithSanitizers[] =
    "the sanitizers reserve more address space than any limit here allows";

std::string without_leak_check() {
    // The trailing blank separates the prefix from the command that follows it.
    return built_with_sanitizer() ? "env ASAN_OPTIONS=detect_leaks=0 " : "";
}

long long least_that_works(long long from, long long most, long long resolution,
                           const std::function<bool(long long)>& works) {
    // Doubles from `from` until a value works, then halves the gap between that value's half and
    // it. With from 1, most 100, resolution 1 and works for 37 or more, 1 to 32 fail and 64 works.
    // Then 48, 40, 36, 38 and 37 narrow it to 37.
    long long enough = from;
    while (enough <= most && !works(enough)) enough *= 2;
    // No value up to `most` works: 0.
    if (enough > most) return 0;
    long long too_little = enough / 2;
    while (enough - too_little > resolution) {
        const long long middle = too_little + (enough - too_little) / 2;
        (works(middle) ? enough : too_little) = middle;
    }
    return enough;
}

std::string bounded_out_path(const BoundedRun& run) {
    return run.dir + "/bounded-stdout.txt";
}

BoundedResult run_bounded(const BoundedRun& run) {
    BoundedResult result;
    const std::string out_path = bounded_out_path(run);
    const std::string err_path = run.dir + "/bounded-stderr.txt";
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int machine = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    // Cores wrap at the machine's count: first_core 6 with 4 cores on 8 gives 6, 7, 0 and 1.
    for (int c = 0; c < run.cores; ++c) CPU_SET((run.first_core + c) % machine, &cores);
    ChildSpec spec;
    spec.args = run.args;
    spec.environment = run.environment;
    spec.dir = run.dir;
    spec.out_file = out_path;
    spec.err_file = err_path;
    // With no cores asked for, the child is not pinned.
    if (run.cores > 0) spec.cores = &cores;
    // A group of its own, so that a run that hangs goes with everything it
    // started (mpiexec's processes).
    ChildProcess child(spec);
    // A child that did not start gives the default result.
    if (child.pid() <= 0) return result;
    if (run.while_running) run.while_running(child.pid());
    if (!poll_until([&] { return child.has_ended(); }, run.bound_msecs)) {
        result.timed_out = true;
        // Listed before any kill, while the processes and their threads are still in /proc for the
        // report.
        const std::set<pid_t> started = processes_of_group(child.pid());
        result.hang_report = describe_processes(started) +
                             "  stdout: " + std::to_string(lines_of(read_file(out_path)).size()) +
                             " lines; stderr: " + read_file(err_path);
        child.end_group();
        // Each process is also killed by pid, since ranks that lead groups of their own escape
        // end_group.
        for (const pid_t p : started) kill(p, SIGKILL);
    }
    // What the run left behind it: mpiexec's processes end with it. Until
    // the run is reaped, its process group cannot be another's.
    child.end_group();
    child.wait_for_end();
    result.wait_status = child.wait_status();
    result.out = lines_of(read_file(out_path));
    result.err = read_file(err_path);
    // Both files are removed once read, so nothing of this run remains in run.dir.
    std::filesystem::remove(out_path);
    std::filesystem::remove(err_path);
    return result;
}

bool poll_until(const std::function<bool()>& condition, int bound_msecs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_msecs);
    while (!condition()) {
        // The condition is looked at before the deadline, so a bound of 0 still gives one look.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMsecs));
    }
    return true;
}

ProcessWatch::ProcessWatch(pid_t pid)
    : pid_(pid), fd_(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))) {
    if (fd_ < 0) ADD_FAILURE() << "cannot watch process " << pid;
}

ProcessWatch::ProcessWatch(ProcessWatch&& other) noexcept : pid_(other.pid_), fd_(other.fd_) {
    // The moved-from watch gives up its descriptor, so only one destructor closes it.
    other.fd_ = -1;
}

ProcessWatch::~ProcessWatch() {
    if (fd_ >= 0) close(fd_);
}

bool ProcessWatch::ended() const {
    pollfd ready = {fd_, POLLIN, 0};
    // poll ignores a negative descriptor and gives 0, and fd_ is checked as well, so a watch
    // without a pidfd never reports an end.
    return fd_ >= 0 && poll(&ready, 1, 0) == 1;
}

bool ProcessWatch::wait_for_end(int bound_msecs) const {
    if (fd_ < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_msecs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready = {fd_, POLLIN, 0};
        // The time left is clamped at 0, so a deadline already passed gives one last look that
        // does not wait.
        const int found = poll(&ready, 1, static_cast<int>(std::max<long long>(0, left.count())));
        if (found == 1) return true;
        // Only an interrupted poll is tried again, with the time left worked out anew.
        if (found == 0 || errno != EINTR) return false;
    }
}

void ProcessWatch::send(int signal) const {
    if (fd_ >= 0) syscall(SYS_pidfd_send_signal, fd_, signal, nullptr, 0);
}

std::string status_text(int wait_status) {
    if (WIFSIGNALED(wait_status)) return "signal " + std::to_string(WTERMSIG(wait_status));
    return "exit code " + std::to_string(WEXITSTATUS(wait_status));
}

void run_in_parallel(int count, int threads, const std::function<void(int)>& task) {
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            // next++ hands each index to one worker only, so every index below count runs exactly
            // once; a worker stops at its first index at or beyond count. With 0 threads nothing
            // runs.
            for (int i = next++; i < count; i = next++) task(i);
        });
    }
    for (std::thread& worker : workers) worker.join();
}

std::vector<IgnoringLauncher> ignoring_launchers() {
    const auto trap = [](const char* name) {
        // The shell sets the signal to ignored and then execs the program, which keeps the ignored
        // signal across exec.
        return std::string("trap '' ") + name + "; exec \"$@\"";
    };
    return {
        {SIGTERM, trap("TERM")},
        {SIGINT, trap("INT")},
        {SIGQUIT, trap("QUIT")},
        {SIGHUP, trap("HUP")},
        {SIGHUP, "exec nohup \"$@\" </dev/null"},
    };
}

ProgramResult run_tavrel(const std::vector<std::string>& args) {
    // The binary's path is quoted as well, so blanks or quotes in it reach the shell intact.
    std::string command = shell_quote(tavrel_bin());
    for (const std::string& arg : args) command += " " + shell_quote(arg);
    return run_command(command);
}
