/*
 * Helpers for tests that run the program and watch the processes it leaves behind. Runs start as
 * children, get their stdout through pipes or files, and run_bounded kills a run that outlasts its
 * bound, together with everything its group started, after describing what each thread waited in.
 * Locks, open files and processes are found by reading /proc. HeldLock keeps a write lock in a
 * child until released, OutputPipe lets a test fill a one-page pipe so a run stalls at its output,
 * and RecordingFrontEnd logs each tree-building call as a line of text. Seeded generators build
 * sequence files for the tests.
 */
#include "testsupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "analysis/charstring.h"
#include "analysis/sequencefile.h"
#include "analysis/seqvector.h"
#include "scratchfolder.h"
#include "tests/support/childprocess.h"

TempDir::TempDir() {
    dir_ = make_scratch_folder("tavrel-test-");
    if (dir_.empty()) ADD_FAILURE() << "cannot make a temporary directory";
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& contents) const {
    const std::string file = path(name);
    std::ofstream out(file, std::ios::binary);
    // out is closed when the function returns, so the contents are flushed before the caller opens
    // the path.
    out << contents;
    return file;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Streaming the whole buffer copies every byte as it is; a file that cannot be opened gives an
    // empty string.
    return text.str();
}

bool file_exists(const std::string& path) {
    return std::filesystem::exists(path);
}

std::vector<std::string> entries_of(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

bool is_step_line(const std::string& line) {
    // rfind from position 0 can match only at the start, so this is a prefix test.
    return line.rfind("Num_seqs: ", 0) == 0;
}

bool is_progress_line(const std::string& line) {
    // Progress lines are the step lines, the exact zero-partition error and any no-split warning;
    // without_progress drops them so that the rest of the output can be compared.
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

HeldLock::HeldLock(const std::string& path) {
    int said[2];
    int told[2];
    // fcntl locks belong to a process, so the lock is taken in a child: a lock the test held
    // itself would never block the test. said carries the child's 'L' once it holds the lock, and
    // told stays open until release closes the test's end.
    if (pipe2(said, O_CLOEXEC) != 0) return;
    if (pipe2(told, O_CLOEXEC) != 0) {
        close(said[0]);
        close(said[1]);
        return;
    }
    holder_ = std::make_unique<ChildProcess>([&] {
        close(said[0]);
        close(told[1]);
        // The descriptor stays open until the child returns, which keeps the lock held.
        const int fd = open(path.c_str(), O_RDWR);
        struct flock lock;
        // Zeroed l_start and l_len cover the whole file, from its start to any length.
        std::memset(&lock, 0, sizeof lock);
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        // F_SETLK does not wait: when another process holds a conflicting lock, the child exits
        // with 1 and never sends 'L'.
        if (fd < 0 || fcntl(fd, F_SETLK, &lock) != 0) return 1;
        const char locked = 'L';
        if (write(said[1], &locked, 1) != 1) return 1;
        // Until the test closes its end.
        char nothing;
        while (read(told[0], &nothing, 1) != 0) {
        }
        return 0;
    });
    // With the parent's copies of these ends closed, a child that exits before writing closes the
    // last write end of said, and the read below returns 0 instead of waiting forever.
    close(said[1]);
    close(told[0]);
    tell_ = told[1];
    char locked = 0;
    // held_ needs a started child, one byte read and that byte 'L'.
    held_ = holder_->pid() > 0 && read(said[0], &locked, 1) == 1 && locked == 'L';
    close(said[0]);
    EXPECT_TRUE(held_) << "cannot lock " << path;
}

HeldLock::~HeldLock() {
    release();
}

pid_t HeldLock::holder() const {
    return holder_ ? holder_->pid() : -1;
}

void HeldLock::release() {
    // Closing the write end gives the child end of file, so it returns and drops the lock; waiting
    // for it means the lock is gone when release returns. A second call finds tell_ at -1 and
    // holder_ empty and does nothing.
    if (tell_ >= 0) close(tell_);
    tell_ = -1;
    if (holder_) holder_->wait_for_end();
    holder_.reset();
}

namespace {

// The kernel's list of file locks as it stood at one moment. Read piece
// by piece, it may change between the pieces and show a lock twice or not
// at all; the first read takes as much of it as fits in a page, in one
// look. A list longer than that counts once two readings agree.
std::string locks_at_once() {
    // reads counts the reads before the current one. Data at read 0 and end of file at read 1 set
    // one_look; a second read that returns data means the text was taken in more than one look.
    const auto read_all = [](bool* one_look) {
        std::string text;
        const int fd = open("/proc/locks", O_RDONLY | O_CLOEXEC);
        // When the file cannot be opened, one_look is left as it was; two empty readings then
        // agree, and the caller gets an empty text.
        if (fd < 0) return text;
        char buffer[1 << 16];
        for (int reads = 0;; ++reads) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got <= 0) {
                *one_look = reads <= 1;
                break;
            }
            text.append(buffer, static_cast<std::size_t>(got));
        }
        close(fd);
        return text;
    };
    bool one_look = false;
    std::string text = read_all(&one_look);
    // Reads again until one reading comes in a single look or two readings in a row are the same.
    while (!one_look) {
        std::string again = read_all(&one_look);
        if (one_look || again == text) return again;
        text = std::move(again);
    }
    return text;
}

}  // namespace

int lock_waiters(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return -1;
    char file_id[64];
    // /proc/locks names a file as major:minor:inode with the device numbers in hex, as in "
    // 08:01:1234 "; the spaces around it stop one inode from matching a longer number with the
    // same leading digits.
    std::snprintf(file_id, sizeof file_id, " %02x:%02x:%lu ", major(info.st_dev),
                  minor(info.st_dev), static_cast<unsigned long>(info.st_ino));
    int waiting = 0;
    for (const std::string& line : lines_of(locks_at_once())) {
        // In /proc/locks a lock that a process is blocked waiting for is shown with "->", so each
        // such line on this file counts one waiter. A path that stat cannot reach gives -1.
        if (line.find("->") != std::string::npos && line.find(file_id) != std::string::npos) {
            ++waiting;
        }
    }
    return waiting;
}

namespace {

// The entries of a folder of /proc, which may go while they are read.
std::vector<std::filesystem::path> proc_entries_of(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    // The error_code forms end the walk, rather than throw, when the folder or an entry goes while
    // it is read; the entries read so far are returned.
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        entries.push_back(it->path());
    }
    return entries;
}

// The fields of a /proc/P/stat line after the command's name.
std::vector<std::string> stat_fields(const std::string& stat) {
    std::vector<std::string> fields;
    // The command name in parentheses may itself hold spaces or ')', so the last ')' marks its
    // end. After it come the state (fields[0]), the parent pid (fields[1]) and the process group
    // (fields[2]).
    const std::size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos) return fields;
    std::istringstream rest(stat.substr(name_end + 1));
    for (std::string field; rest >> field;) fields.push_back(field);
    return fields;
}

std::string first_line(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

bool is_number(const std::string& name) {
    // Only names made of digits alone are processes; "self" and the other entries of /proc are
    // skipped, and so is an empty name.
    return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

OpenForWriting process_writing(const std::string& path, pid_t besides) {
    for (const std::filesystem::path& process : proc_entries_of("/proc")) {
        const std::string pid = process.filename().string();
        if (!is_number(pid) || std::stoi(pid) == getpid() || std::stoi(pid) == besides) continue;
        for (const std::filesystem::path& entry : proc_entries_of(process / "fd")) {
            std::error_code error;
            // The link's target is compared with path as text, so path must be written as the
            // kernel shows it, for example kernel_name's "pipe:[...]". A link that cannot be read
            // gives an empty path and no match.
            if (std::filesystem::read_symlink(entry, error).string() != path) continue;
            const std::string fd = entry.filename().string();
            const std::string info = read_file((process / "fdinfo" / fd).string());
            const std::size_t flags = info.find("flags:");
            if (flags == std::string::npos) continue;
            // fdinfo gives the open flags in octal after "flags:" (six characters); masking with
            // O_ACCMODE leaves the access mode, so "flags: 0100001" gives 1, which is O_WRONLY on
            // Linux.
            const long mode = std::strtol(info.c_str() + flags + 6, nullptr, 8) & O_ACCMODE;
            if (mode == O_WRONLY || mode == O_RDWR) return {std::stoi(pid), std::stoi(fd)};
        }
    }
    // No other process with path open for writing gives the default value.
    return {};
}

TaxaOfFile::TaxaOfFile(const std::string& file) {
    std::istringstream in(file);
    SequenceData data;
    const AnalysisStatus status = read_sequence_data(in, &data);
    EXPECT_TRUE(status.ok()) << status.message();
    // Each taxon gets its index as id; owned_ keeps the SeqVectors alive and by_id holds pointers
    // to them in the same order.
    for (int i = 0; i < data.num_seqs; ++i) {
        owned_.push_back(std::make_unique<SeqVector>());
        owned_.back()->id = i;
        owned_.back()->name = data.names[i];
        owned_.back()->set_letters(data.sequences[i]);
        by_id.push_back(owned_.back().get());
    }
}

int TaxaOfFile::length() const {
    // The length is that of the first taxon; a file without taxa gives 0.
    return by_id.empty() ? 0 : by_id[0]->length;
}

std::string shell_quote(const std::string& arg) {
    std::string quoted = "'";
    // Inside single quotes the shell takes every character as it is except the quote itself, so
    // each ' becomes '\'' (close, an escaped quote, reopen): it's gives 'it'\''s'.
    for (char c : arg) quoted += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ProgramResult run_command(const std::string& command) {
    ProgramResult result{-1, {}};
    int output[2];
    // When the pipe cannot be made, the result has exit code -1 and no output.
    if (pipe2(output, O_CLOEXEC) != 0) return result;
    ChildSpec spec;
    spec.args = {"/bin/sh", "-c", command};
    spec.out_fd = output[1];
    ChildProcess shell(spec);
    // Once the parent's write end is closed, the read loop sees end of file when the shell and
    // everything that shares its stdout have exited.
    close(output[1]);
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(output[0], buffer, sizeof buffer);
        // An interrupted read is retried; end of file or any other error ends the loop.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(output[0]);
    // Output is drained before waiting, so a shell that fills the pipe is not left blocked while
    // the test waits for it; a shell that never started keeps exit code -1.
    if (shell.pid() <= 0) return result;
    shell.wait_for_end();
    result.exit_code = shell.exit_code();
    result.out = lines_of(text);
    return result;
}

std::string tavrel_bin() {
    // The path is fixed when the tests are compiled, by the TAVREL_BIN macro.
    return TAVREL_BIN;
}

bool built_with_sanitizer() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // GCC defines these names for its sanitizers; Clang reports them through __has_feature, which
    // is tested in a nested #if because it can be used only where it is defined.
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
    // env sets the variable only for the command that follows the prefix; without sanitizers the
    // prefix is empty.
    return built_with_sanitizer() ? "env ASAN_OPTIONS=detect_leaks=0 " : "";
}

long long least_that_works(long long from, long long most, long long resolution,
                           const std::function<bool(long long)>& works) {
    // works must be false below some value and true from it on, and from must be above zero.
    // Doubling finds an enough that works; a binary search then narrows the gap to too_little,
    // which did not work, down to resolution. For from 1, most 100, resolution 1 and works from
    // 13: the doubling stops at 16, then 12 fails, 14 and 13 work, and 13 is returned.
    long long enough = from;
    while (enough <= most && !works(enough)) enough *= 2;
    // Nothing up to most works: 0.
    if (enough > most) return 0;
    long long too_little = enough / 2;
    while (enough - too_little > resolution) {
        const long long middle = too_little + (enough - too_little) / 2;
        (works(middle) ? enough : too_little) = middle;
    }
    return enough;
}

namespace {
constexpr int kPollMsecs = 5;

// Every process of process group `group` and every process they started:
// mpiexec's ranks lead groups of their own, so killing the group leaves a
// rank that waits for a peer spinning on.
std::set<pid_t> processes_of_group(pid_t group) {
    const std::vector<ProcessInfo> processes = running_processes();
    std::set<pid_t> found;
    for (const ProcessInfo& p : processes) {
        if (p.group == group) found.insert(p.pid);
    }
    // The process list is read once, and passes repeat until one adds nothing, because a child may
    // come before its parent in the list and one pass would miss it.
    for (bool grew = true; grew;) {
        grew = false;
        for (const ProcessInfo& p : processes) {
            if (found.count(p.parent) != 0 && found.insert(p.pid).second) grew = true;
        }
    }
    return found;
}

// Each process with each of its threads' state and the kernel function it
// waits in.
std::string describe_processes(const std::set<pid_t>& pids) {
    std::string text;
    for (const pid_t pid : pids) {
        const std::filesystem::path dir = "/proc/" + std::to_string(pid);
        text += "  process " + std::to_string(pid) + " " + first_line(dir / "comm") + ":";
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator(dir / "task", error)) {
            // fields[0] is the thread's state letter and wchan the kernel function it sleeps in; a
            // process that has gone gives empty names and no threads, since the error_code form
            // does not throw.
            const std::vector<std::string> fields = stat_fields(first_line(task.path() / "stat"));
            text += " [" + (fields.empty() ? std::string("?") : fields[0]) + " " +
                    first_line(task.path() / "wchan") + "]";
        }
        text += "\n";
    }
    return text;
}
}  // namespace

std::string bounded_out_path(const BoundedRun& run) {
    return run.dir + "/bounded-stdout.txt";
}

BoundedResult run_bounded(const BoundedRun& run) {
    BoundedResult result;
    const std::string out_path = bounded_out_path(run);
    const std::string err_path = run.dir + "/bounded-stderr.txt";
    cpu_set_t cores;
    CPU_ZERO(&cores);
    // hardware_concurrency may be 0, so at least one core is assumed.
    const int machine = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    // Cores are counted from first_core and wrap around the machine: first_core 6 and 4 cores on 8
    // give 6, 7, 0 and 1. With no cores asked for, no affinity is set.
    for (int c = 0; c < run.cores; ++c) CPU_SET((run.first_core + c) % machine, &cores);
    ChildSpec spec;
    spec.args = run.args;
    spec.environment = run.environment;
    spec.dir = run.dir;
    spec.out_file = out_path;
    spec.err_file = err_path;
    if (run.cores > 0) spec.cores = &cores;
    // A group of its own, so that a run that hangs goes with everything it
    // started (mpiexec's processes).
    ChildProcess child(spec);
    if (child.pid() <= 0) return result;
    // The hook gets the pid once the run has started and before the wait for its end.
    if (run.while_running) run.while_running(child.pid());
    if (!poll_until([&] { return child.has_ended(); }, run.bound_msecs)) {
        result.timed_out = true;
        // The processes are found before the group is ended, so those that left the group but
        // descend from it are still found and killed one by one.
        const std::set<pid_t> started = processes_of_group(child.pid());
        result.hang_report = describe_processes(started) +
                             "  stdout: " + std::to_string(lines_of(read_file(out_path)).size()) +
                             " lines; stderr: " + read_file(err_path);
        child.end_group();
        for (const pid_t p : started) kill(p, SIGKILL);
    }
    // What the run left behind it: mpiexec's processes end with it. Until
    // the run is reaped, its process group cannot be another's.
    child.end_group();
    child.wait_for_end();
    result.wait_status = child.wait_status();
    result.out = lines_of(read_file(out_path));
    result.err = read_file(err_path);
    // The output files are removed once read, so the next run in the same folder does not find
    // them.
    std::filesystem::remove(out_path);
    std::filesystem::remove(err_path);
    return result;
}

std::vector<pid_t> children_named(pid_t parent, const std::string& name) {
    std::vector<pid_t> children;
    for (const ProcessInfo& p : running_processes()) {
        // The name compared is the comm text, which the kernel cuts to 15 characters.
        if (p.parent == parent && p.name == name) children.push_back(p.pid);
    }
    return children;
}

std::vector<ProcessInfo> running_processes() {
    std::vector<ProcessInfo> processes;
    for (const std::filesystem::path& entry : proc_entries_of("/proc")) {
        const std::string pid = entry.filename().string();
        if (!is_number(pid)) continue;
        const std::vector<std::string> fields = stat_fields(first_line(entry / "stat"));
        // Fewer than three fields means the stat line could not be read, as when the process has
        // just gone, and the entry is skipped.
        if (fields.size() < 3) continue;
        processes.push_back({std::stoi(pid), std::stoi(fields[1]), std::stoi(fields[2]),
                             first_line(entry / "comm")});
    }
    return processes;
}

std::vector<std::string> process_stat_fields(pid_t pid) {
    return stat_fields(first_line("/proc/" + std::to_string(pid) + "/stat"));
}

bool poll_until(const std::function<bool()>& condition, int bound_msecs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_msecs);
    // The condition is tested before the deadline, so one already true gives true even with a
    // bound of 0; looks come 5 ms apart, so a change is seen up to that late.
    while (!condition()) {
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
    // A timeout of 0 looks without waiting; with no descriptor, poll is not called and the answer
    // is false.
    return fd_ >= 0 && poll(&ready, 1, 0) == 1;
}

bool ProcessWatch::wait_for_end(int bound_msecs) const {
    if (fd_ < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_msecs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready = {fd_, POLLIN, 0};
        // The time left is worked out again each time, so a poll cut short by a signal waits only
        // for what remains; a deadline already past gives 0.
        const int found = poll(&ready, 1, static_cast<int>(std::max<long long>(0, left.count())));
        if (found == 1) return true;
        // 0 is the timeout; any error other than EINTR also gives false.
        if (found == 0 || errno != EINTR) return false;
    }
}

void ProcessWatch::send(int signal) const {
    // Sent through the pidfd, the signal reaches only the watched process, even if its pid has
    // been reused.
    if (fd_ >= 0) syscall(SYS_pidfd_send_signal, fd_, signal, nullptr, 0);
}

std::string status_text(int wait_status) {
    // A process killed by signal 9 gives "signal 9"; any other status is read as an exit code.
    if (WIFSIGNALED(wait_status)) return "signal " + std::to_string(WTERMSIG(wait_status));
    return "exit code " + std::to_string(WEXITSTATUS(wait_status));
}

void run_in_parallel(int count, int threads, const std::function<void(int)>& task) {
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            // Each worker takes the next index atomically, so every index from 0 to count - 1 runs
            // once and only once; with no threads nothing runs.
            for (int i = next++; i < count; i = next++) task(i);
        });
    }
    for (std::thread& worker : workers) worker.join();
}

std::vector<IgnoringLauncher> ignoring_launchers() {
    const auto trap = [](const char* name) {
        // trap '' makes the shell ignore the signal, and a signal ignored at exec stays ignored in
        // the program that exec starts with the launcher's arguments.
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
    std::string command = shell_quote(tavrel_bin());
    // Each argument is quoted, so spaces and quotes reach the program as they are.
    for (const std::string& arg : args) command += " " + shell_quote(arg);
    return run_command(command);
}

std::vector<std::string> newick_names(const std::string& line) {
    std::vector<std::string> names;
    std::string name;
    for (char c : line) {
        // Only these four characters split names, so a branch length stays with its name:
        // "(a,b:0.5);" gives a and b:0.5.
        if (c == '(' || c == ')' || c == ',' || c == ';') {
            if (!name.empty()) names.push_back(name);
            name.clear();
        } else {
            name += c;
        }
    }
    if (!name.empty()) names.push_back(name);
    return names;
}

std::string long_names_file(int taxa, char letter, unsigned seed) {
    std::mt19937 random(seed);
    const char bases[] = "ACGT";
    std::string file = std::to_string(taxa) + " 8\n";
    for (int i = 0; i < taxa; ++i) {
        std::string number = std::to_string(i);
        // Zero-padded to six digits, each name is the letter, the number and 89 more letters, 96
        // characters in all: taxon 2 with x begins x000002x.
        number.insert(0, 6 - number.size(), '0');
        file += letter + number + std::string(89, letter) + " ";
        for (int j = 0; j < 8; ++j) file += bases[random() % 4];
        file += "\n";
    }
    return file;
}

std::string simulated_file(int taxa, int length, unsigned seed) {
    std::mt19937 random(seed);
    const char letters[] = "ACGT";
    std::vector<std::string> pool(1, std::string(length, 'A'));
    // A random first sequence; each later one copies a randomly chosen earlier one and sets length
    // / 10 random positions to random letters, so the sequences are related. A position may be hit
    // twice or keep its letter, and a length under 10 gives copies alike.
    for (char& c : pool[0]) c = letters[random() % 4];
    while (static_cast<int>(pool.size()) < taxa) {
        std::string child = pool[random() % pool.size()];
        for (int m = 0; m < length / 10; ++m) child[random() % length] = letters[random() % 4];
        pool.push_back(child);
    }
    std::ostringstream file;
    file << taxa << " " << length << "\n";
    for (int i = 0; i < taxa; ++i) file << "taxon_" << i << " " << pool[i] << "\n";
    return file.str();
}

ProgramResult run_held_at_output(const ChildSpec& spec, OutputPipe* pipe,
                                 const std::function<void()>& while_held, int bound_msecs) {
    ChildProcess run(spec);
    const auto ended = [&] { return run.has_ended(); };
    // Held means the pipe was found full while the run was still alive; a run that ended, full
    // pipe or not, is not held.
    const bool held = poll_until([&] { return pipe->full() || ended(); }, bound_msecs) && !ended();
    EXPECT_TRUE(held) << "the run was not held at its output";
    // while_held runs while the child is blocked writing to the full pipe.
    if (held) while_held();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_msecs);
    // Reading drains the pipe so the child can go on, until it ends or the bound runs out once
    // more.
    const std::string& text =
        pipe->read_until([&] { return ended() || std::chrono::steady_clock::now() > deadline; });
    const bool done = ended();
    EXPECT_TRUE(done) << "the run did not end";
    // What it started and left behind goes with it (mpiexec's processes).
    run.end_group();
    run.wait_for_end();
    // The exit code is -1 unless the run was held and ended.
    return {held && done ? run.exit_code() : -1, lines_of(text)};
}

RepeatedNamesFile repeated_names_file(int names) {
    constexpr int kLength = 12;
    RepeatedNamesFile file;
    file.text = std::to_string(2 * names) + " " + std::to_string(kLength) + "\n";
    for (int i = 0; i < 2 * names; ++i) {
        // Taxa i and names + i share name i % names; the warnings number taxa from 1, so with 3
        // names, name 0 is taxa 1 and 4.
        const int name = i % names;
        // Every taxon a sequence of its own: its number in base 4.
        std::string sequence;
        // The base-4 digits of i come lowest first, 12 of them, so i = 6 gives "GCAAAAAAAAAA" and
        // the sequences stay distinct up to 4^12 taxa.
        for (int j = 0; j < kLength; ++j) sequence += "ACGT"[(i >> (2 * j)) % 4];
        file.text += "taxon_bearing_a_name_that_another_taxon_bears_too_" + std::to_string(name) +
                     " " + sequence + "\n";
    }
    for (int name = 0; name < names; ++name) {
        file.warnings.push_back(
            "Warning: taxon name taxon_bearing_a_name_that_another_taxon_bears_too_" +
            std::to_string(name) + " appears more than once (taxa " + std::to_string(name + 1) +
            " and " + std::to_string(names + name + 1) + ")");
    }
    return file;
}

std::string repeated_sequence_file(int taxa, int length) {
    std::string sequence(length, 'A');
    for (int j = 0; j < length; ++j) sequence[j] = "ACGT"[(j * 7 + j / 3) % 4];
    std::string file = std::to_string(taxa) + " " + std::to_string(length) + "\n";
    // Every taxon gets the same sequence, under the names m0, m1 and on.
    for (int i = 0; i < taxa; ++i) file += "m" + std::to_string(i) + " " + sequence + "\n";
    return file;
}

TreeNode* RecordingFrontEnd::node(int i) {
    // Node i is the address of byte i of storage_, and id turns that address back into "i"; in the
    // code here the pointers serve only as labels.
    return reinterpret_cast<TreeNode*>(&storage_[i]);
}

std::string RecordingFrontEnd::id(TreeNode* n) const {
    return std::to_string(reinterpret_cast<const char*>(n) - storage_);
}

void RecordingFrontEnd::note(const std::string& call) {
    calls.push_back(call);
    // Every call is kept in order, with the set of threads that made them, so a test can check
    // what ran and on how many threads.
    threads.insert(std::this_thread::get_id());
}

TreeNode* RecordingFrontEnd::tree_root() {
    return node(0);
}

void RecordingFrontEnd::add_leaves(TreeNode* n, const CharString& a, const CharString& b) {
    log.push_back("leaves " + id(n) + " " + a.c_str() + " " + b.c_str());
    note(log.back());
}

void RecordingFrontEnd::make_leaf(TreeNode* n, SeqVector* taxon) {
    log.push_back("leaf " + id(n) + " " + taxon->name.c_str());
    note(log.back());
}

void RecordingFrontEnd::split(TreeNode* n, TreeNode*** children, int count, int depth) {
    log.push_back("split " + id(n) + " " + std::to_string(count) + " " + std::to_string(depth));
    note(log.back());
    arrays_.emplace_back(count);
    // Each child gets the next unused label, and arrays_ keeps each array so the pointer handed
    // back has storage behind it.
    for (int i = 0; i < count; ++i) arrays_.back()[i] = node(next_++);
    *children = arrays_.back().data();
}

void RecordingFrontEnd::add_rms_error(double error) {
    errors.push_back(error);
    note("error " + std::to_string(error));
}

OutputPipe::OutputPipe() {
    int ends[2];
    EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
    read_ = ends[0];
    write_ = ends[1];
    // A nonblocking reader lets read drain what is there and return instead of waiting.
    EXPECT_EQ(fcntl(read_, F_SETFL, O_NONBLOCK), 0);
}

OutputPipe::OutputPipe(const std::string& fifo) {
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0) << fifo;
    // The reader first: a writer's open of a FIFO without one fails.
    read_ = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    write_ = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(read_, 0) << fifo;
    EXPECT_GE(write_, 0) << fifo;
    // The writer opens without blocking now that a reader exists; blocking is then set again so
    // that a child writing to the FIFO waits once it is full.
    EXPECT_EQ(fcntl(write_, F_SETFL, fcntl(write_, F_GETFL) & ~O_NONBLOCK), 0);
    const long page = sysconf(_SC_PAGESIZE);
    // One page of capacity lets a run fill the pipe with little output; F_SETPIPE_SZ returns the
    // size it set.
    EXPECT_EQ(fcntl(write_, F_SETPIPE_SZ, static_cast<int>(page)), page);
}

OutputPipe::~OutputPipe() {
    if (read_ >= 0) close(read_);
    close(write_);
}

std::string OutputPipe::kernel_name() const {
    struct stat pipe_stat {};
    EXPECT_EQ(fstat(write_, &pipe_stat), 0);
    // This is the text a /proc/P/fd link to the pipe shows, so process_writing can find who holds
    // it.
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
    // POLLOUT not ready at once means no room for a write: the pipe counts as full.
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
        // On the nonblocking reader, an empty pipe gives -1 and end of file gives 0, both ending
        // the loop; text_ keeps everything read so far, and all of it is returned.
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
        // Waiting at most 10 ms for data keeps the ended check frequent; the last read after the
        // loop picks up what the run wrote before it ended.
        poll(&in, 1, kLookMsecs);
        read();
    }
    return read();
}
