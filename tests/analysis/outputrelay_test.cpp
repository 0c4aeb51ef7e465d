// The relay of the window modes' standard output (analysis/outputrelay.cpp).
// The relay is a process's one standard output, with a static ring and one
// thread, so each case runs it in a process of its own, outputrelay_probe,
// whose standard output is a pipe that the test reads when it chooses: a
// reader that stalls, one that goes away, a writing end left non-blocking,
// and writes that find no room (EAGAIN, made to happen with strace).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/analysis/relaylines.h"
#include "tests/analysis/testsupport.h"

namespace {

// Far beyond what a busy machine takes for what is bounded: only a hang
// comes near it.
constexpr int kHangMsecs = 120000;
// The room the relay keeps for a run's lines before the run waits.
constexpr int kRunRoom = 256 * 1024;
constexpr int kRunLineBytes = relaylines::kRunLineLength + 1;
// Window lines that fit in the room kept for them, whatever the run holds.
constexpr int kWindowLines = 100;
constexpr const char* kLastLine = "the last line";
constexpr int kLinesAfterTheEnd = 3;

// What the probe gives (see outputrelay_probe.cpp).
struct ProbeRun {
    int run_lines = 0;
    int window_lines = 0;
    bool stop_waits = false;
    const char* last = nullptr;
    int after = 0;
};

// Run lines that fill the pipe and the relay's room for them twice over:
// the run waits for a reader that does not read.
int more_run_lines_than_fit(const OutputPipe& out) {
    return 2 * (kRunRoom + out.capacity()) / kRunLineBytes;
}

// The probe, its standard output on `out`, steered over a socket. With
// `under_strace`, strace runs it with these arguments before its own.
class RelayProbe {
public:
    RelayProbe(const ProbeRun& how, const OutputPipe& out, const TempDir& dir,
               const std::vector<std::string>& under_strace = {})
        : process_(spec(how, out, dir, under_strace)) {
        close(probe_end_);
    }
    ~RelayProbe() { close(test_end_); }
    RelayProbe(const RelayProbe&) = delete;
    RelayProbe& operator=(const RelayProbe&) = delete;

    // The test's next step: the probe gives its window lines, and then,
    // once its run has given its lines, ends the relay.
    void go() const { ASSERT_EQ(::write(test_end_, "g", 1), 1); }
    // Whether the probe has reported `what`, waiting for it at most
    // `bound_msecs`.
    bool said(char what, int bound_msecs = 0) {
        return poll_until(
            [&] {
                char got[16];
                ssize_t n;
                while ((n = ::read(test_end_, got, sizeof got)) > 0) said_.append(got, n);
                return said_.find(what) != std::string::npos;
            },
            bound_msecs);
    }
    ChildProcess& process() { return process_; }

private:
    ChildSpec spec(const ProbeRun& how, const OutputPipe& out, const TempDir& dir,
                   const std::vector<std::string>& under_strace) {
        int ends[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        test_end_ = ends[0];
        probe_end_ = ends[1];
        EXPECT_EQ(fcntl(test_end_, F_SETFL, O_NONBLOCK), 0);
        ChildSpec spec;
        if (!under_strace.empty()) {
            spec.args = {"strace", "-f", "-qq", "-o", "/dev/null"};
            spec.args.insert(spec.args.end(), under_strace.begin(), under_strace.end());
            // LeakSanitizer cannot look at a traced process.
            spec.environment = {"ASAN_OPTIONS=detect_leaks=0"};
        }
        spec.args.insert(
            spec.args.end(),
            {TAVREL_OUTPUTRELAY_PROBE, std::to_string(probe_end_), std::to_string(how.run_lines),
             std::to_string(how.window_lines), how.stop_waits ? "stop" : "-",
             how.last != nullptr ? how.last : "-", std::to_string(how.after)});
        spec.out_fd = out.write_end();
        spec.err_file = dir.path("stderr.txt");
        spec.kept_fd = probe_end_;
        return spec;
    }

    int test_end_ = -1;
    int probe_end_ = -1;
    std::string said_;
    ChildProcess process_;
};

// All the text the probe gives before its end, with its window lines after
// its run lines (the order between the two kinds is open).
std::string lines_before_the_end(const ProbeRun& how) {
    std::string text = std::string(relaylines::kBeforeTheRelay) + "\n";
    for (int i = 0; i < how.run_lines; ++i) text += relaylines::run(i) + "\n";
    for (int i = 0; i < how.window_lines; ++i) text += relaylines::window(i) + "\n";
    return text;
}

// Reads until the reader has every line given before the end (the end
// drops what standard output does not take at once); false when they do
// not come.
bool read_every_line_before_the_end(OutputPipe& out, const ProbeRun& how) {
    const size_t size = lines_before_the_end(how).size();
    return poll_until([&] { return out.read().size() >= size; }, kHangMsecs);
}

// Every line the probe gave before the end, whole, each kind in its order,
// after the line that stdio held; the last line last; nothing given after.
void expect_every_line(const std::string& text, const ProbeRun& how) {
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::vector<std::string> lines = lines_of(text);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), relaylines::kBeforeTheRelay);
    if (how.last != nullptr) {
        EXPECT_EQ(lines.back(), how.last);
        lines.pop_back();
    }
    std::vector<std::string> run;
    std::vector<std::string> window;
    std::vector<std::string> others;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.rfind("run line ", 0) == 0) {
            run.push_back(line);
        } else if (line.rfind("window line ", 0) == 0) {
            window.push_back(line);
        } else {
            others.push_back(line);
        }
    }
    EXPECT_TRUE(others.empty()) << others.size() << " lines that were not given before the end, "
                                << "the first: " << others.front();
    std::vector<std::string> expected_run;
    for (int i = 0; i < how.run_lines; ++i) expected_run.push_back(relaylines::run(i));
    std::vector<std::string> expected_window;
    for (int i = 0; i < how.window_lines; ++i) expected_window.push_back(relaylines::window(i));
    EXPECT_TRUE(run == expected_run)
        << run.size() << " of " << expected_run.size() << " run lines, lost, cut or out of order";
    EXPECT_TRUE(window == expected_window) << window.size() << " of " << expected_window.size()
                                           << " window lines, lost, cut or out of order";
}

// The probe has ended by itself, with exit code 0 and nothing on standard
// error; `what` says where it would hang.
void expect_ended_well(RelayProbe& probe, const TempDir& dir, const char* what) {
    ASSERT_TRUE(probe.process().wait_for_end(kHangMsecs)) << what;
    EXPECT_EQ(probe.process().exit_code(), 0) << read_file(dir.path("stderr.txt"));
    EXPECT_EQ(read_file(dir.path("stderr.txt")), "");
}

bool can_trace() {
    return run_command("strace -o /dev/null true").exit_code == 0;
}

}  // namespace

// A reader that stops reading holds up the run's lines once they fill the
// room kept for them, never the window's; when it reads again it gets every
// line, whole and in order, and the last line last, whatever standard
// output is: also a writing end left non-blocking, whose writes find no
// room now and then although poll said there was (as when another writer
// shares the pipe), which must wait for room and lose nothing.
TEST(OutputRelay, AStalledReaderThatReadsAgainGetsEveryLineWholeAndInOrder) {
    const bool traced = can_trace();
    struct Case {
        const char* what;
        bool nonblocking;
        bool writes_find_no_room;
    };
    const Case cases[] = {
        {"a pipe", false, false},
        {"a non-blocking pipe", true, false},
        {"a non-blocking pipe whose writes find no room now and then", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.writes_find_no_room && !traced) continue;
        TempDir dir;
        OutputPipe out;
        if (c.nonblocking) out.make_writer_nonblocking();
        ProbeRun how;
        how.run_lines = more_run_lines_than_fit(out);
        how.window_lines = kWindowLines;
        how.last = kLastLine;
        how.after = kLinesAfterTheEnd;
        std::vector<std::string> strace;
        if (c.writes_find_no_room) {
            // From the relay's second write on, every third fails.
            strace = {"-P", out.kernel_name(),
                      "-e", "trace=write",
                      "-e", "inject=write:error=EAGAIN:when=2+3"};
        }
        RelayProbe probe(how, out, dir, strace);
        ASSERT_TRUE(probe.said('S', kHangMsecs)) << read_file(dir.path("stderr.txt"));
        ASSERT_TRUE(poll_until([&] { return out.full(); }, kHangMsecs));
        probe.go();
        EXPECT_TRUE(probe.said('W', kHangMsecs)) << "the window's lines wait for the reader";
        EXPECT_FALSE(probe.said('R')) << "the run's lines did not wait for the reader";
        EXPECT_TRUE(read_every_line_before_the_end(out, how));
        probe.go();
        const std::string& text = out.read_until([&] { return probe.process().has_ended(); });
        ASSERT_NO_FATAL_FAILURE(expect_ended_well(probe, dir, "the probe did not end"));
        expect_every_line(text, how);
    }
    if (!traced) GTEST_SKIP() << "strace cannot trace here: writes that find no room not tried";
}

// A reader that goes away, before the first relayed line or once the pipe
// is full, holds up nothing: every write fails and drops its lines, and no
// SIGPIPE ends the program.
TEST(OutputRelay, AReaderThatGoesAwayHoldsUpNothing) {
    for (const bool once_full : {false, true}) {
        SCOPED_TRACE(once_full ? "once the pipe is full" : "before the first relayed line");
        TempDir dir;
        OutputPipe out;
        ProbeRun how;
        how.run_lines = more_run_lines_than_fit(out);
        how.window_lines = kWindowLines;
        how.last = kLastLine;
        RelayProbe probe(how, out, dir);
        ASSERT_TRUE(probe.said('S', kHangMsecs)) << read_file(dir.path("stderr.txt"));
        if (once_full) {
            ASSERT_TRUE(poll_until([&] { return out.full(); }, kHangMsecs));
        }
        out.close_reader();
        probe.go();
        probe.go();
        expect_ended_well(probe, dir, "the relay waits for a reader that has gone");
    }
}

// Once waits have stopped (a program about to end waits for its run), the
// run's lines that find no room are dropped: the run gives all its lines
// while the reader still does not read, and the end does not wait for it
// either. The reader has the start of the lines, as they came.
TEST(OutputRelay, StoppedWaitsLetTheRunGoOnWithoutItsReader) {
    TempDir dir;
    OutputPipe out;
    ProbeRun how;
    how.run_lines = more_run_lines_than_fit(out);
    how.stop_waits = true;
    RelayProbe probe(how, out, dir);
    ASSERT_TRUE(probe.said('S', kHangMsecs)) << read_file(dir.path("stderr.txt"));
    ASSERT_TRUE(poll_until([&] { return out.full(); }, kHangMsecs));
    probe.go();
    ASSERT_TRUE(probe.said('R', kHangMsecs)) << "the run still waits for the reader";
    probe.go();
    ASSERT_NO_FATAL_FAILURE(expect_ended_well(probe, dir, "the end waits for the reader"));
    const std::string& text = out.read();
    EXPECT_GT(text.size(), 0u);
    EXPECT_TRUE(lines_before_the_end(how).compare(0, text.size(), text) == 0)
        << "the reader got other text: " << text.substr(0, 200);
}

// The end's last line goes out after every line given before it, and
// nothing given after it goes out. A reader that has stalled at the end
// holds up nothing: the lines that wait for it are dropped, the last line
// with them, and the reader has the start of the lines.
TEST(OutputRelay, TheLastLineGoesOutLastAndTheEndWaitsForNoReader) {
    for (const bool reads : {true, false}) {
        SCOPED_TRACE(reads ? "a reader that reads" : "a reader that has stalled");
        TempDir dir;
        OutputPipe out;
        ProbeRun how;
        // Without a reader, the run's lines fill the pipe, and wait in the
        // relay's room at the end.
        how.run_lines = reads ? 1000 : (out.capacity() + kRunRoom / 2) / kRunLineBytes;
        how.window_lines = reads ? kWindowLines : 0;
        how.last = kLastLine;
        how.after = kLinesAfterTheEnd;
        RelayProbe probe(how, out, dir);
        ASSERT_TRUE(probe.said('S', kHangMsecs)) << read_file(dir.path("stderr.txt"));
        probe.go();
        if (reads) {
            EXPECT_TRUE(read_every_line_before_the_end(out, how));
            probe.go();
            const std::string& text = out.read_until([&] { return probe.process().has_ended(); });
            ASSERT_NO_FATAL_FAILURE(expect_ended_well(probe, dir, "the probe did not end"));
            expect_every_line(text, how);
        } else {
            probe.go();
            ASSERT_NO_FATAL_FAILURE(expect_ended_well(probe, dir, "the end waits for the reader"));
            const std::string& text = out.read();
            EXPECT_GT(text.size(), 0u);
            EXPECT_TRUE(lines_before_the_end(how).compare(0, text.size(), text) == 0)
                << "the reader got other text: " << text.substr(0, 200);
            EXPECT_EQ(text.find(kLastLine), std::string::npos);
        }
    }
}
