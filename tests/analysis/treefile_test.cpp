// Appends to the tree file when the process ends at once on another thread
// (the window's "Quit" during a run), and writes that raise a signal in a
// process that leaves it at its default action (a program other than
// tavrel that runs the engine).

#include "analysis/treefile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "testsupport.h"

namespace {

const char kOldTree[] = "(old,tree);\n";

off_t file_size(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

// Appends `line` to `path` and gives the refusal's line and which of the
// write signals wait for the calling thread afterwards.
std::string append_outcome(const std::string& path, const std::string& line) {
    const AnalysisStatus status = append_tree_line(path, line);
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    std::string waiting;
    if (sigismember(&pending, SIGPIPE) == 1) waiting += " SIGPIPE";
    if (sigismember(&pending, SIGXFSZ) == 1) waiting += " SIGXFSZ";
    return status.message() + "; pending:" + (waiting.empty() ? " none" : waiting);
}

// An append to a FIFO `name` in `dir` whose reader goes once the line has
// begun to go in, on a thread that first does `before`; the line is longer
// than the pipe holds, so its write meets no reader.
std::string into_pipe_whose_reader_goes(const TempDir& dir, const std::string& name,
                                        const std::function<void()>& before) {
    const std::string path = dir.path(name);
    if (::mkfifo(path.c_str(), 0600) != 0) return "no FIFO";
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader < 0) return "no reader";
    const std::string line(2 * static_cast<std::size_t>(::fcntl(reader, F_GETPIPE_SZ)), 'x');
    std::string outcome;
    std::thread writer([&] {
        before();
        outcome = append_outcome(path, line);
    });
    pollfd first_bytes = {reader, POLLIN, 0};
    while (::poll(&first_bytes, 1, -1) < 0 && errno == EINTR) {
    }
    ::close(reader);
    writer.join();
    return outcome;
}

// An append to a file `name` in `dir` (an old line in it) past the file
// size limit, after `before`.
std::string past_file_size_limit(const TempDir& dir, const std::string& name,
                                 const std::function<void()>& before) {
    constexpr rlim_t kLimit = 64 << 10;
    const std::string path = dir.write(name, kOldTree);
    const rlimit limit = {kLimit, kLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return "no limit";
    before();
    return append_outcome(path, std::string(kLimit, 'x'));
}

}  // namespace

// A process that ends while another thread's line grows in the file ends
// once the line is whole.
TEST(TreeFileEnd, EndingProcessWaitsForTheLineUnderWay) {
    constexpr std::size_t kLineBytes = 8 << 20;
    const std::string line = "(" + std::string(kLineBytes, 'x') + ",y);\n";
    TempDir dir;
    const std::string out = dir.write("out.tre", kOldTree);
    const off_t before = file_size(out);
    ChildProcess child([&] {
        std::thread writer([&] { append_tree_line(out, line); });
        while (file_size(out) == before) {
        }
        stop_tree_appends();
        std::_Exit(0);
        return 0;
    });
    ASSERT_TRUE(child.wait_for_end());
    EXPECT_EQ(child.wait_status(), 0);
    const std::string after = read_file(out);
    EXPECT_EQ(after.size(), std::string(kOldTree).size() + line.size());
    EXPECT_TRUE(after == kOldTree + line) << "the line was cut";
}

// A write into a pipe without a reader, or past the file size limit, is a
// refusal, not the end of a process that leaves SIGPIPE and SIGXFSZ at
// their default action: the signal the write raises is taken away. One of
// them that the caller blocked and left pending itself stays its own.
TEST(TreeFileWriteSignals, RefusedWriteLeavesNoSignalButTheCallersOwn) {
    struct Target {
        const char* name;
        int signal;
        const char* signal_name;
        const char* reason;
        std::string (*append)(const TempDir& dir, const std::string& name,
                              const std::function<void()>& before);
    };
    const Target targets[] = {
        {"fifo", SIGPIPE, "SIGPIPE", "Broken pipe", into_pipe_whose_reader_goes},
        {"out.tre", SIGXFSZ, "SIGXFSZ", "File too large", past_file_size_limit},
    };
    for (const Target& target : targets) {
        for (const bool caller_blocked : {false, true}) {
            SCOPED_TRACE(std::string(target.signal_name) +
                         (caller_blocked ? ", blocked and pending before" : ", at its default"));
            TempDir dir;
            const std::string path = dir.path(target.name);
            const int signal = target.signal;
            const auto before = [signal, caller_blocked] {
                if (!caller_blocked) return;
                sigset_t own;
                sigemptyset(&own);
                sigaddset(&own, signal);
                ::pthread_sigmask(SIG_BLOCK, &own, nullptr);
                ::raise(signal);
            };
            // Its signals at their default, none blocked.
            ChildProcess child([&] {
                dir.write("outcome", target.append(dir, target.name, before));
                return 0;
            });
            ASSERT_TRUE(child.wait_for_end());
            EXPECT_EQ(child.term_signal(), 0) << "a signal ended the process";
            EXPECT_EQ(child.exit_code(), 0);
            EXPECT_EQ(read_file(dir.path("outcome")),
                      "Error: Output file " + path + " could not be written: " + target.reason +
                          "; pending: " + (caller_blocked ? target.signal_name : "none"));
        }
    }
}
