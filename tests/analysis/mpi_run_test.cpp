// The program as an MPI group: every case starts the real tavrel under
// mpiexec. A run that hangs is ended by `timeout` (exit code 124) and fails.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "allocationsweep.h"
#include "analysis/analysismodule.h"
#include "analysis/blockedsignals.h"
#include "analysis/mpicalllog.h"
#include "testsupport.h"

namespace {

constexpr int kTimedOut = 124;

std::string quote(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) quoted += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// One program of an mpiexec command line: N processes with these arguments,
// an address space limit in KiB (ulimit -v) when it is not 0, and a shell
// command that each runs first, as the process that then becomes the
// program (its `$$` is the program's pid).
struct Processes {
    int count;
    std::vector<std::string> args;
    long address_space_kib = 0;
    std::string first{};
};

// How a group may end besides by the processes' own exit codes.
enum class GroupEnd {
    normal,
    // A process may end the group at once (MPI_Abort): one that runs out of
    // memory while the others may wait for it.
    aborted,
    // The processes may not even start (tight limits while a test probes).
    may_fail_to_start,
};

// Runs the group in `dir` (the working directory of every process). Unless
// told that the group may fail to start, the processes must leave no
// sanitizer report and no failed check on standard error, and abort only
// when told, whatever their exit code.
// What the processes of a group wrote on standard error: no sanitizer
// report and no failed check, and an abort only when told.
void expect_clean_errors(const std::string& text, GroupEnd end = GroupEnd::normal) {
    for (const char* sign : {"Sanitizer", "runtime error", "Assertion failed", "MPI_Abort"}) {
        if (end == GroupEnd::may_fail_to_start) break;
        if (end == GroupEnd::aborted && std::string(sign) == "MPI_Abort") continue;
        EXPECT_EQ(text.find(sign), std::string::npos) << text;
    }
}

// Runs the group in `dir` (the working directory of every process). Unless
// told that the group may fail to start, the processes must leave standard
// error clean, whatever their exit code.
ProgramResult mpiexec(const std::string& dir, const std::vector<Processes>& programs,
                      GroupEnd end = GroupEnd::normal) {
    const std::string errors = dir + "/mpiexec-stderr.txt";
    std::string command = "(cd " + quote(dir) + " && timeout -k 5 300 " + quote(TAVREL_MPIEXEC);
    for (std::size_t i = 0; i < programs.size(); ++i) {
        if (i > 0) command += " :";
        command += " -n " + std::to_string(programs[i].count) + " ";
        std::string first;
        if (programs[i].address_space_kib > 0) {
            first = "ulimit -c 0 && ulimit -v " + std::to_string(programs[i].address_space_kib) +
                    " && ";
        }
        if (!programs[i].first.empty()) first += programs[i].first + " && ";
        if (!first.empty()) command += "bash -c " + quote(first + "exec \"$0\" \"$@\"") + " ";
        command += quote(tavrel_bin());
        for (const std::string& arg : programs[i].args) command += " " + quote(arg);
    }
    command += " 2>" + quote(errors) + ")";
    const ProgramResult result = run_command(command);
    expect_clean_errors(read_file(errors), end);
    std::filesystem::remove(errors);
    return result;
}

ProgramResult mpiexec(const std::string& dir, int count, const std::vector<std::string>& args) {
    return mpiexec(dir, {{count, args}});
}

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::vector<std::string> messages_only(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (!is_progress_line(line) && !line.empty()) kept.push_back(line);
    }
    return kept;
}

int count_of(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

const char kFive[] =
    "5 12\n"
    "ape   ACGTACGTACGT\n"
    "bat   ACGTACGTACGA\n"
    "cat   TTGTACGAACGT\n"
    "dog   TTGTACGAACGA\n"
    "eel   GGCCTTAAGGCC\n";

const char kEight[] =
    "8 10\n"
    "s0 ACGTACGTAC\ns1 ACGTACGTAA\ns2 ACGAACGTCC\ns3 TCGAACGTCC\n"
    "s4 GGTTCCAAGG\ns5 GGTTCCAAGA\ns6 GGTACCTAGG\ns7 CGTTCCAAGG\n";

}  // namespace

TEST(MpiRun, EveryGroupSizeAppendsOneLineWithEveryTaxonOnce) {
    TempDir dir;
    const std::string five = dir.write("five.txt", kFive);
    const std::string three = dir.write("three.txt", "3 4 a ACGT b ACGA c TTGT");
    const std::string none = dir.write("none.txt", "0 0\n");
    struct Case {
        int processes;
        std::string input;
        std::vector<std::string> names;
        std::vector<std::string> tuning;
    };
    const Case cases[] = {
        {1, five, {"ape", "bat", "cat", "dog", "eel"}, {}},
        {2, five, {"ape", "bat", "cat", "dog", "eel"}, {}},
        {3, five, {"ape", "bat", "cat", "dog", "eel"}, {}},
        // More processes than taxa: those without an input still take part.
        {4, three, {"a", "b", "c"}, {"-epochs", "4"}},
        // No taxa: only the two counts travel; the line is ";" alone.
        {2, none, {}, {}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("-n " + std::to_string(c.processes) + " on " + c.input);
        const std::string out = dir.path("out" + std::to_string(index++) + ".tre");
        const ProgramResult result = mpiexec(
            dir.path(""), c.processes,
            with({"-mpi", "-nogui", "-input_path", c.input, "-output_path", out}, c.tuning));
        ASSERT_NE(result.exit_code, kTimedOut) << "the group hung";
        EXPECT_EQ(result.exit_code, 0);
        const std::vector<std::string> lines = lines_of(read_file(out));
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_FALSE(lines[0].empty());
        EXPECT_EQ(lines[0].back(), ';');
        EXPECT_EQ(sorted(newick_names(lines[0])), c.names) << lines[0];
        // Every process ran the recursion on all taxa.
        EXPECT_EQ(count_of(result.out, "Num_seqs: " + std::to_string(c.names.size())), c.processes);
        EXPECT_EQ(messages_only(result.out), std::vector<std::string>{});
    }
}

TEST(MpiRun, SameFileAndSettingsGiveTheSameLineForTheSameGroupSize) {
    TempDir dir;
    const std::string input = dir.write("eight.txt", kEight);
    for (int processes : {2, 3}) {
        SCOPED_TRACE("-n " + std::to_string(processes));
        const std::string out = dir.path("out" + std::to_string(processes) + ".tre");
        const std::vector<std::string> args = {"-mpi",         "-nogui", "-input_path", input,
                                               "-output_path", out,      "-epochs",     "20"};
        for (int run = 0; run < 3; ++run) {
            const ProgramResult result = mpiexec(dir.path(""), processes, args);
            ASSERT_NE(result.exit_code, kTimedOut) << "the group hung";
            ASSERT_EQ(result.exit_code, 0);
        }
        const std::vector<std::string> lines = lines_of(read_file(out));
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1], lines[0]);
        EXPECT_EQ(lines[2], lines[0]);
        EXPECT_EQ(newick_names(lines[0]).size(), 8u) << lines[0];
    }
}

TEST(MpiRun, IdenticalTaxaReachTheFarthestPairSplitOnEveryProcess) {
    TempDir dir;
    const std::string input = dir.write("same.txt", "4 3 a ACG b ACG c ACG d ACG");
    for (int processes : {2, 3}) {
        SCOPED_TRACE("-n " + std::to_string(processes));
        const std::string out = dir.path("out" + std::to_string(processes) + ".tre");
        const ProgramResult result =
            mpiexec(dir.path(""), processes,
                    {"-mpi", "-nogui", "-input_path", input, "-output_path", out,
                     "-conscience_learning_rate", "0", "-epochs", "1"});
        ASSERT_NE(result.exit_code, kTimedOut) << "the group hung";
        EXPECT_EQ(result.exit_code, 0);
        // The split by the farthest pair goes by the group's order, the
        // same on every process and in batch.
        EXPECT_EQ(read_file(out), "(((a,b),c),d);\n");
        const std::string four =
            "Warning: no split found for 4 taxa; splitting by the farthest pair";
        const std::string three =
            "Warning: no split found for 3 taxa; splitting by the farthest pair";
        EXPECT_EQ(count_of(result.out, four), processes);
        EXPECT_EQ(count_of(result.out, three), processes);
    }
}

TEST(MpiRun, ErrorsOfProcessZeroEndEveryProcessWithItsExitCode) {
    TempDir dir;
    const std::string in = dir.write("in.txt", kFive);
    const std::string out = dir.path("out.tre");
    const std::string missing = dir.path("missing.txt");
    const std::string bad_dir = dir.path("none/out.tre");
    const std::string bad_letter = dir.write("bad.txt", "2 3 a ACG b ACX");
    const std::string truncated = dir.write("short.txt", "3 3 a ACG b ACG");
    // More taxa than pair codes can carry.
    std::ostringstream many;
    const int too_many = AnalysisModule::kMaxMpiTaxa + 1;
    many << too_many << " 1\n";
    for (int i = 0; i < too_many; ++i) many << "t" << i << " A\n";
    const std::string large = dir.write("large.txt", many.str());
    const std::string folder = dir.path("folder");
    std::filesystem::create_directory(folder);
    const std::string nul_count = dir.write("nul.txt", std::string("2\0x 1\na A\nb C\n", 14));

    struct Case {
        std::vector<std::string> args;  // after -mpi
        std::vector<std::string> lines;
        int exit_code;
    };
    const Case cases[] = {
        {{"-nogui"},
         {"Syntax Error: nogui argument requires input_path argument",
          "Syntax Error: nogui argument requires output_path argument"},
         2},
        {{"-nogui", "-output_path", out},
         {"Syntax Error: nogui argument requires input_path argument"},
         2},
        {{"-nogui", "-input_path", missing, "-output_path", out},
         {"Error: Input file " + missing + " not found"},
         1},
        {{"-nogui", "-input_path", in, "-output_path", bad_dir},
         {"Error: Output file " + bad_dir + " could not be created"},
         1},
        {{"-nogui", "-input_path", bad_letter, "-output_path", out}, {"UNKNOWN BASE: X"}, 1},
        {{"-nogui", "-input_path", truncated, "-output_path", out},
         {"Error: File ends after 2 of 3 taxa"},
         1},
        // Every process refuses the same setting; only process 0 says so.
        {{"-nogui", "-input_path", in, "-output_path", out, "-epochs", "0"},
         {"Error: epochs must be a whole number from 1 to 2147483647, not 0"},
         1},
        {{"-nogui", "-input_path", in, "-output_path", out, "-distance_metric", "jc"},
         {"Unknown distance metric (model)"},
         1},
        {{"-nogui", "-input_path", in, "-output_path", out, "-epochs"},
         {"Syntax Error: -epochs requires a value"},
         2},
        // Process 0 cannot show its window: the others end with it.
        {{"-input_path", in, "-output_path", out, "-display", ":4242"},
         {"Error: cannot open the display :4242; run with -nogui for batch mode"},
         1},
        {{"-nogui", "-input_path", large, "-output_path", out},
         {"Error: An MPI run takes at most 92677 taxa, not 92678"},
         1},
        // Read errors end the group like any other bad input.
        {{"-nogui", "-input_path", folder, "-output_path", out},
         {"Error: Input file " + folder + " could not be read: Is a directory"},
         1},
        {{"-nogui", "-input_path", "/proc/self/mem", "-output_path", out},
         {"Error: Input file /proc/self/mem could not be read: Input/output error"},
         1},
        {{"-nogui", "-input_path", nul_count, "-output_path", out},
         {"Error: Sequence count is not a whole number: 2\\x00x"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front());
        std::filesystem::remove(out);
        const ProgramResult result = mpiexec(dir.path(""), 3, with({"-mpi"}, c.args));
        ASSERT_NE(result.exit_code, kTimedOut) << "the group hung";
        EXPECT_EQ(result.exit_code, c.exit_code);
        EXPECT_EQ(messages_only(result.out), c.lines);
        EXPECT_EQ(read_file(out), "") << "no tree line";
    }
}

// A tree file replaced by a link to the input while the group runs is
// refused when process 0 appends, as the input itself is when the run
// starts: nothing is written. Process 0 is held after it has read its
// input, at its standard output (a FIFO of the test's, not mpiexec's).
TEST(MpiRun, ATreeFileReplacedByTheInputDuringTheRunIsRefused) {
    TempDir dir;
    const RepeatedNamesFile input = repeated_names_file(200);
    const std::string in = dir.write("inp.txt", input.text);
    const std::string out = dir.write("t.tre", "(old,tree);\n");
    OutputPipe output(dir.path("out.fifo"));
    ChildSpec spec;
    spec.args = {TAVREL_MPIEXEC,
                 "-n",
                 "1",
                 "bash",
                 "-c",
                 "exec >out.fifo && exec \"$0\" \"$@\"",
                 tavrel_bin(),
                 "-mpi",
                 "-nogui",
                 "-input_path",
                 in,
                 "-output_path",
                 out,
                 ":",
                 "-n",
                 "1",
                 tavrel_bin(),
                 "-mpi",
                 "-nogui"};
    spec.dir = dir.path("");
    spec.out_file = dir.path("mpiexec-out.txt");
    spec.err_file = dir.path("mpiexec-err.txt");
    const ProgramResult result = run_held_at_output(
        spec, &output,
        [&] {
            ASSERT_EQ(std::remove(out.c_str()), 0);
            ASSERT_EQ(symlink("inp.txt", out.c_str()), 0);
        },
        300000);
    EXPECT_EQ(result.exit_code, 1);
    std::vector<std::string> said = input.warnings;
    said.push_back("Error: Output file " + out + " is the input file " + in);
    EXPECT_EQ(messages_only(result.out), said);
    EXPECT_EQ(messages_only(lines_of(read_file(dir.path("mpiexec-out.txt")))),
              std::vector<std::string>{});
    expect_clean_errors(read_file(dir.path("mpiexec-err.txt")));
    EXPECT_EQ(read_file(in), input.text);
    EXPECT_EQ(std::filesystem::read_symlink(out), "inp.txt");
    EXPECT_EQ(entries_of(dir.path("")),
              sorted({"inp.txt", "mpiexec-err.txt", "mpiexec-out.txt", "out.fifo", "t.tre",
                      "tavrel-mpi-0.log", "tavrel-mpi-1.log"}));
}

// A process that runs out of memory after process 0 has shared the input
// (the others wait for it in a collective) ends the whole group: its line,
// exit code 1, nothing appended, no process left waiting.
TEST(MpiRun, ProcessWithoutMemoryEndsTheGroup) {
    if (built_with_sanitizer()) GTEST_SKIP() << kNoAddressSpaceLimitWithSanitizers;
    constexpr int kTaxa = 100;
    constexpr int kLength = 200000;
    TempDir dir;
    const std::string tiny = dir.write("tiny.txt", kFive);
    const std::string out = dir.write("out.tre", "(old,tree);\n");
    // The address space in KiB in which process 1 takes part in a run at
    // all (MPI, its libraries, a tiny input).
    const long least =
        static_cast<long>(least_that_works(64 << 10, 4 << 20, 8 << 10, [&](long long kib) {
            const std::vector<Processes> group = {
                {1, {"-mpi", "-nogui", "-input_path", tiny, "-output_path", dir.path("tiny.tre")}},
                {1, {"-mpi", "-nogui"}, static_cast<long>(kib)}};
            return mpiexec(dir.path(""), group, GroupEnd::may_fail_to_start).exit_code == 0;
        }));
    ASSERT_NE(least, 0) << "process 1 does not run in 4 GiB";

    const std::string in = dir.write("in.txt", repeated_sequence_file(kTaxa, kLength));
    // Half a byte per input position beyond that: the letters alone take
    // one, so process 1 cannot even receive the input.
    const std::vector<Processes> group = {
        {1, {"-mpi", "-nogui", "-input_path", in, "-output_path", out}},
        {1, {"-mpi", "-nogui"}, least + static_cast<long>(kTaxa) * kLength / 2 / 1024}};
    const ProgramResult result = mpiexec(dir.path(""), group, GroupEnd::aborted);
    ASSERT_NE(result.exit_code, kTimedOut) << "the group hung";
    EXPECT_EQ(result.exit_code, 1);
    // mpiexec ends process 0 once process 1 has ended; on a busy machine it
    // may end it by a signal and say so in a banner of its own, whose
    // lines all begin with "=".
    std::vector<std::string> said = messages_only(result.out);
    said.erase(std::remove_if(said.begin(), said.end(),
                              [](const std::string& line) { return line[0] == '='; }),
               said.end());
    EXPECT_EQ(said,
              std::vector<std::string>{"Error: not enough memory to read 100 x 200000 positions"});
    EXPECT_EQ(read_file(out), "(old,tree);\n");
}

namespace {

// The processes of the group that `mpiexec` runs (through its one proxy)
// once all `count` have started and process 0 waits for a writer of its
// input, a FIFO, which it opens only once MPI has started on every
// process; none before.
std::vector<pid_t> group_waiting_for_input(pid_t mpiexec, int count) {
    const std::vector<pid_t> proxies = children_named(mpiexec, "hydra_pmi_proxy");
    if (proxies.size() != 1) return {};
    const std::vector<pid_t> started = children_named(proxies[0], "tavrel");
    const bool waiting = std::any_of(started.begin(), started.end(), [](pid_t pid) {
        return read_file("/proc/" + std::to_string(pid) + "/wchan") == "wait_for_partner";
    });
    if (static_cast<int>(started.size()) != count || !waiting) return {};
    return started;
}

}  // namespace

// The processes of a group end with mpiexec's proxy, their parent, even
// when it is killed before it has ended them: mpiexec does so when its
// deadline for an aborting group passes too soon, and a process left
// waiting in a collective would keep mpiexec waiting for ever. Here process
// 0 waits for its input (a FIFO without a writer) and process 1 for process
// 0's broadcast when the proxy goes.
TEST(MpiRun, ProcessesEndWithTheirProcessManager) {
    constexpr int kProcesses = 2;
    TempDir dir;
    const std::string fifo = dir.path("in.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    BoundedRun run;
    run.args = {TAVREL_MPIEXEC,     "-n",   std::to_string(kProcesses),
                tavrel_bin(),       "-mpi", "-nogui",
                "-input_path",      fifo,   "-output_path",
                dir.path("out.tre")};
    run.dir = dir.path("");
    // Watched through descriptors of their own: once a process is gone its
    // pid may be another's.
    std::vector<ProcessWatch> ranks;
    run.while_running = [&](pid_t mpiexec) {
        std::vector<pid_t> started;
        ASSERT_TRUE(poll_until(
            [&] { return !(started = group_waiting_for_input(mpiexec, kProcesses)).empty(); },
            run.bound_msecs))
            << "the group did not start";
        for (const pid_t pid : started) ranks.emplace_back(pid);
        const std::vector<pid_t> proxies = children_named(mpiexec, "hydra_pmi_proxy");
        ASSERT_EQ(proxies.size(), 1u);
        ASSERT_EQ(::kill(proxies[0], SIGKILL), 0);
    };
    const BoundedResult result = run_bounded(run);
    EXPECT_FALSE(result.timed_out) << "mpiexec waited for ever:\n" << result.hang_report;
    // The kernel sends the signal as the proxy exits, after it has closed
    // the connections whose end mpiexec sees, and the processes need their
    // turn on a processor to end: mpiexec may end first.
    for (ProcessWatch& rank : ranks) {
        EXPECT_TRUE(rank.wait_for_end(run.bound_msecs)) << "process " << rank.pid() << " lived on";
        rank.end();
    }
    EXPECT_EQ(read_file(dir.path("out.tre")), "");
}

namespace {

// Whether the first thread of process `pid` blocks INT, TERM, HUP and QUIT
// (as /proc shows its mask); false once it has gone.
bool blocks_termination_signals(pid_t pid) {
    std::istringstream status(read_file("/proc/" + std::to_string(pid) + "/status"));
    const std::string key = "SigBlk:";
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) != 0) continue;
        const unsigned long long mask = std::stoull(line.substr(key.size()), nullptr, 16);
        return std::all_of(std::begin(kTerminationSignals), std::end(kTerminationSignals),
                           [&](int signal) { return (mask >> (signal - 1)) & 1; });
    }
    return false;
}

// Whether mpiexec's proxy has taken process 0's PMI barrier (as mpiexec
// -verbose shows it), where MPI_Init waits for every process: the proxy
// owes it no answer then. Process 0 is the only process that speaks PMI
// here. Killed while an answer is still owed (early in MPI_Init), a process
// makes the proxy fail to write it and mpiexec end with exit code 255.
bool proxy_took_barrier(const std::vector<std::string>& said) {
    return std::any_of(said.begin(), said.end(), [](const std::string& line) {
        return line.rfind("[proxy:", 0) == 0 &&
               line.find("got pmi command (from 0): barrier_in") != std::string::npos;
    });
}

}  // namespace

// A process that waits in MPI_Init for a peer that never comes (the second
// program forgot -mpi, an easy slip, and ends at once) ends at a signal
// that ends programs, though MPI starts with these signals blocked: killed
// by the signal, which mpiexec reports, nothing written, no process left.
// The window mode starts MPI with MPI_Init_thread. mpiexec hands on what it
// gets itself (timeout's TERM, a terminal's Ctrl-C). A signal that was
// ignored when the group started (nohup mpiexec ...) stays ignored: a TERM
// sent after it ends the process.
TEST(MpiRun, TerminationSignalEndsAProcessWaitingInMpiInit) {
    enum class To { process_zero, mpiexec };
    struct Case {
        int signal;
        bool window;
        To to;
        bool hangup_ignored;
        // mpiexec's line for a process that the signal ended.
        std::string report;
    };
    const std::string killed = "YOUR APPLICATION TERMINATED WITH THE EXIT STRING: ";
    const Case cases[] = {
        {SIGTERM, false, To::process_zero, false, killed + "Terminated (signal 15)"},
        {SIGINT, false, To::process_zero, false, killed + "Interrupt (signal 2)"},
        {SIGHUP, false, To::process_zero, false, killed + "Hangup (signal 1)"},
        {SIGQUIT, false, To::process_zero, false, killed + "Quit (signal 3)"},
        {SIGTERM, true, To::process_zero, false, killed + "Terminated (signal 15)"},
        {SIGINT, true, To::process_zero, false, killed + "Interrupt (signal 2)"},
        {SIGHUP, true, To::process_zero, false, killed + "Hangup (signal 1)"},
        {SIGQUIT, true, To::process_zero, false, killed + "Quit (signal 3)"},
        {SIGTERM, false, To::mpiexec, false, killed + "Terminated (signal 15)"},
        {SIGINT, false, To::mpiexec, false, killed + "Interrupt (signal 2)"},
        {SIGTERM, false, To::process_zero, true, killed + "Terminated (signal 15)"},
    };
    // mpiexec that hands on a signal of its own may count process 0's end
    // as its own clean-up, and then exits with the highest exit code of the
    // processes that ended by themselves: the peer's.
    const int peer_exit_code = 2;
    const std::string peer_ends = "Syntax Error: nogui argument requires output_path argument";
    TempDir dir;
    const std::string in = dir.write("in.txt", kFive);
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.window ? " in the window mode" : "") +
                     (c.to == To::mpiexec ? " to mpiexec" : " to process 0") +
                     (c.hangup_ignored ? ", HUP ignored and sent first" : ""));
        BoundedRun run;
        run.dir = dir.path("run" + std::to_string(index++));
        std::filesystem::create_directory(run.dir);
        if (c.hangup_ignored) run.args = {"sh", "-c", "trap '' HUP; exec \"$@\"", "sh"};
        run.args = with(run.args, {TAVREL_MPIEXEC, "-verbose", "-n", "1", tavrel_bin(), "-mpi"});
        if (!c.window) run.args.push_back("-nogui");
        run.args = with(run.args, {"-input_path", in, "-output_path", "out.tre", ":", "-n", "1",
                                   tavrel_bin(), "-nogui", "-epochs", "100"});
        std::unique_ptr<ProcessWatch> zero;
        run.while_running = [&](pid_t mpiexec) {
            pid_t waiting = -1;
            ASSERT_TRUE(poll_until(
                [&] {
                    const std::vector<std::string> said =
                        lines_of(read_file(bounded_out_path(run)));
                    if (std::find(said.begin(), said.end(), peer_ends) == said.end() ||
                        !proxy_took_barrier(said)) {
                        return false;
                    }
                    const std::vector<pid_t> proxies = children_named(mpiexec, "hydra_pmi_proxy");
                    if (proxies.size() != 1) return false;
                    const std::vector<pid_t> started = children_named(proxies[0], "tavrel");
                    if (started.size() != 1 || !blocks_termination_signals(started[0])) {
                        return false;
                    }
                    waiting = started[0];
                    return true;
                },
                run.bound_msecs))
                << "process 0 did not come to wait in MPI_Init alone";
            zero = std::make_unique<ProcessWatch>(waiting);
            if (c.hangup_ignored) zero->send(SIGHUP);
            if (c.to == To::mpiexec) {
                ASSERT_EQ(::kill(mpiexec, c.signal), 0);
            } else {
                zero->send(c.signal);
            }
        };
        const BoundedResult result = run_bounded(run);
        EXPECT_FALSE(result.timed_out) << "the group did not end:\n" << result.hang_report;
        const bool reported = count_of(result.out, c.report) == 1;
        const int exit_code = c.to == To::mpiexec && !reported ? peer_exit_code : c.signal;
        EXPECT_EQ(status_text(result.wait_status), "exit code " + std::to_string(exit_code))
            << ::testing::PrintToString(result.out) << result.err;
        EXPECT_TRUE(reported || c.to == To::mpiexec) << ::testing::PrintToString(result.out);
        ASSERT_TRUE(zero);
        EXPECT_TRUE(zero->ended()) << "process 0 lived on";
        zero->end();
        EXPECT_EQ(entries_of(run.dir), std::vector<std::string>{}) << "nothing is written";
    }
}

// MPI learns the machine's layout without looking for X servers: a
// batch run connects to none (an X server that failed such a connection
// would end a process in MPI_Init). Every connection the group tries is
// seen, whether or not a server listens.
TEST(MpiRun, ABatchGroupTriesNoXServer) {
    TempDir dir;
    const std::string in = dir.write("in.txt", kFive);
    const std::string trace = dir.path("connects.txt");
    const ProgramResult result =
        run_command("cd " + quote(dir.path("")) + " && strace -f -qq -e trace=connect -o " +
                    quote(trace) + " " + quote(TAVREL_MPIEXEC) + " -n 2 " + quote(tavrel_bin()) +
                    " -mpi -nogui -input_path in.txt -output_path out.tre");
    ASSERT_EQ(result.exit_code, 0);
    const std::vector<std::string> connects = lines_of(read_file(trace));
    ASSERT_FALSE(connects.empty()) << "strace saw no connection at all";
    for (const std::string& line : connects) {
        EXPECT_EQ(line.find("X11-unix"), std::string::npos) << line;
    }
}

TEST(MpiRun, RefusalOnAnotherProcessEndsTheGroup) {
    TempDir dir;
    const std::string in = dir.write("in.txt", kFive);
    const std::string out = dir.path("out.tre");
    const std::string missing = dir.path("missing.txt");
    const std::vector<std::string> good = {"-mpi", "-nogui",       "-input_path",
                                           in,     "-output_path", out};
    struct Case {
        std::vector<std::string> process_zero;
        std::vector<std::string> other;  // the tuning options of process 1
        std::vector<std::string> lines;
        int exit_code;
    };
    const Case cases[] = {
        {good,
         {"-epochs", "0"},
         {"Error: epochs must be a whole number from 1 to 2147483647, not 0"},
         1},
        {good,
         {"-epochs", "4294967297"},
         {"Error: epochs must be a whole number from 1 to 2147483647, not 4294967297"},
         1},
        {good, {"-distance_metric", "x"}, {"Unknown distance metric (model)"}, 1},
        {good, {"-epochs"}, {"Syntax Error: -epochs requires a value"}, 2},
        // Accepted, but the epochs of every process must match: process 0 says so.
        {good,
         {"-epochs", "5"},
         {"Error: epochs must be the same on every MPI process, not from 5 to 100"},
         1},
        // So must every other setting: a split must not depend on which
        // process classifies which taxa.
        {good,
         {"-distance_metric", "JC"},
         {"Error: distance_metric must be the same on every MPI process, not from Euclidian to "
          "JC"},
         1},
        {good,
         {"-kohonen_learning_rate", "0.04000001"},
         {"Error: kohonen_learning_rate must be the same on every MPI process"},
         1},
        {good,
         {"-conscience_learning_rate", "0.002"},
         {"Error: conscience_learning_rate must be the same on every MPI process"},
         1},
        {good,
         {"-convergence_threshold", "0.3"},
         {"Error: convergence_threshold must be the same on every MPI process"},
         1},
        // Process 0 ends first on its own error: only its line.
        {{"-mpi", "-nogui", "-input_path", missing, "-output_path", out},
         {"-epochs", "0"},
         {"Error: Input file " + missing + " not found"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front());
        std::filesystem::remove(out);
        const ProgramResult result =
            mpiexec(dir.path(""), {{1, c.process_zero}, {1, with({"-mpi", "-nogui"}, c.other)}});
        ASSERT_NE(result.exit_code, kTimedOut) << "the group hung";
        EXPECT_EQ(result.exit_code, c.exit_code);
        EXPECT_EQ(messages_only(result.out), c.lines);
        EXPECT_EQ(read_file(out), "") << "no tree line";
    }
}

namespace {

struct LogLine {
    std::string name;
    int rank;
    double start;
    double end;
    long long bytes;
};

std::vector<LogLine> parse_log(const std::vector<std::string>& lines) {
    std::vector<LogLine> calls;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        LogLine call{};
        in >> call.name >> call.rank >> call.start >> call.end >> call.bytes;
        EXPECT_TRUE(in && (in >> std::ws).eof()) << "line " << i << ": " << lines[i];
        calls.push_back(call);
    }
    return calls;
}

int calls_named(const std::vector<LogLine>& calls, const std::string& name) {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const LogLine& c) { return c.name == name; }));
}

// A run of two processes in which no attempt converges, and none splits
// without conscience unless its taxa differ.
ProgramResult run_without_conscience(const TempDir& dir, const std::string& input,
                                     const std::string& out) {
    const ProgramResult result =
        mpiexec(dir.path(""), 2,
                {"-mpi", "-nogui", "-input_path", input, "-output_path", out,
                 "-conscience_learning_rate", "0", "-epochs", "1", "-convergence_threshold", "0"});
    EXPECT_NE(result.exit_code, kTimedOut) << "the group hung";
    EXPECT_EQ(result.exit_code, 0);
    return result;
}

// The name of a log of process `rank`: tavrel-mpi-R.log, or with `number`
// from 2 on, tavrel-mpi-R.N.log.
std::string log_name(int rank, int number = 1) {
    const std::string start = "tavrel-mpi-" + std::to_string(rank);
    return start + (number == 1 ? "" : "." + std::to_string(number)) + ".log";
}

// The calls of the log of process `rank` of `size` in `file`, checked for
// their form and order: the log is whole, ending with `last_call`.
std::vector<LogLine> read_log(const std::string& file, int rank, int size,
                              const std::string& last_call = "MPI_Finalize") {
    EXPECT_TRUE(file_exists(file)) << file;
    const std::vector<std::string> lines = lines_of(read_file(file));
    if (lines.empty()) return {};
    EXPECT_EQ(lines[0].rfind("# tavrel MPI call log, rank " + std::to_string(rank) + " of " +
                                 std::to_string(size),
                             0),
              0u)
        << lines[0];
    const std::vector<LogLine> calls = parse_log(lines);
    double last_start = 0.0;
    for (const LogLine& call : calls) {
        EXPECT_EQ(call.rank, rank) << call.name;
        EXPECT_LE(call.start, call.end) << call.name;
        EXPECT_LE(last_start, call.start) << call.name;
        last_start = call.start;
    }
    if (!calls.empty()) {
        EXPECT_EQ(calls.front().name, "MPI_Init");
        EXPECT_EQ(calls.back().name, last_call);
    }
    return calls;
}

std::vector<long long> bytes_of(const std::vector<LogLine>& calls, const std::string& name) {
    std::vector<long long> bytes;
    for (const LogLine& call : calls) {
        if (call.name == name) bytes.push_back(call.bytes);
    }
    return bytes;
}

}  // namespace

TEST(MpiRunCallLog, EveryProcessLogsItsCallsAndAnOlderLogIsKept) {
    TempDir dir;
    // A group too small to share its epochs: process 0 trains it alone, as
    // the group would, and tells the other its split.
    const std::string input = dir.write("same.txt", "3 3 a ACG bb ACG c ACG");
    const std::string out = dir.path("out.tre");
    dir.write(log_name(0), "an older log\n");
    if (run_without_conscience(dir, input, out).exit_code != 0) return;
    // The older log stays as it was; the new one takes the next name. Only
    // the logs of the group's two processes are written, and no growing
    // file is left.
    EXPECT_EQ(read_file(dir.path(log_name(0))), "an older log\n");
    EXPECT_EQ(entries_of(dir.path("")),
              sorted({"out.tre", "same.txt", log_name(0), log_name(0, 2), log_name(1)}));
    for (int rank = 0; rank < 2; ++rank) {
        SCOPED_TRACE("rank " + std::to_string(rank));
        const std::vector<LogLine> calls =
            read_log(dir.path(rank == 0 ? log_name(0, 2) : log_name(1)), rank, 2);
        // The processes of this machine, found once.
        EXPECT_EQ(calls_named(calls, "MPI_Comm_split_type"), 1);
        EXPECT_EQ(calls_named(calls, "MPI_Comm_free"), 1);
        // The four broadcasts of the input: the two counts, the name
        // lengths, the names and sequences packed. The first, for which the
        // other processes may wait long, is begun and then waited for:
        // process 0 at once, the others by tests between sleeps.
        EXPECT_EQ(bytes_of(calls, "MPI_Ibcast"), (std::vector<long long>{4}));
        EXPECT_GT(calls_named(calls, rank == 0 ? "MPI_Wait" : "MPI_Test"), 0);
        EXPECT_EQ(bytes_of(calls, "MPI_Bcast"), (std::vector<long long>{4, 3 * 4, 4 + 3 * 3}));
        // One agreement on the settings (the refusal, the front end, then
        // the epochs and the model as two words each, and each of the three
        // rates as four), and one int at the end, before the tree is
        // written; no exchange in any epoch; the split goes out in two
        // gathers: the sizes (an int per process), then two side sizes,
        // three ids, the failed attempts and the fallback flag.
        EXPECT_EQ(bytes_of(calls, "MPI_Allreduce"), (std::vector<long long>{18 * 4, 4}));
        EXPECT_EQ(bytes_of(calls, "MPI_Allgatherv"), (std::vector<long long>{2 * 4, 7 * 4}));
    }
}

TEST(MpiRunCallLog, SharedEpochsExchangeMembersAndNeuronPartsOncePerEpoch) {
    TempDir dir;
    // Large enough to share: 128 equal taxa of 2048 positions. Without
    // conscience every epoch sends all inputs to one neuron, so all eight
    // attempts fail; each goes on from the one before, 128 epochs in all.
    const int taxa = 128;
    std::string file = std::to_string(taxa) + " 2048\n";
    const std::string letters =
        lines_of(simulated_file(1, 2048, 5))[1].substr(std::string("taxon_0 ").size());
    for (int i = 0; i < taxa; ++i) file += "t" + std::to_string(i) + " " + letters + "\n";
    const std::string input = dir.write("big.txt", file);
    const std::string out = dir.path("out.tre");
    if (run_without_conscience(dir, input, out).exit_code != 0) return;
    EXPECT_EQ(lines_of(read_file(out)).size(), 1u);
    const int epochs = 1 << (AnalysisModule::kMaxAttempts - 1);
    // A code per input and a flag per process.
    const long long members = (taxa + 2) * 4;
    for (int rank = 0; rank < 2; ++rank) {
        SCOPED_TRACE("rank " + std::to_string(rank));
        const std::vector<LogLine> calls = read_log(dir.path(log_name(rank)), rank, 2);
        // Each exchange of the members is followed by the exchange of each
        // process's part of both neurons, three coordinates each. (The
        // splits that go out after a level may happen to be as long.)
        int member_exchanges = 0;
        for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
            if (calls[i].name == "MPI_Allgatherv" && calls[i].bytes == members &&
                calls[i + 1].name == "MPI_Allgatherv" && calls[i + 1].bytes % (2 * 3 * 8) == 0) {
                ++member_exchanges;
            }
        }
        EXPECT_EQ(member_exchanges, epochs);
    }
}

// The log never follows a symbolic link and never replaces a file it did
// not make: it grows in a file that it makes afresh, and takes the first
// free one of its names at the end. Each case prepares the folder from the
// shell of process 0, just before it becomes the program (`$$` is its pid).
TEST(MpiRunCallLog, NeverFollowsALinkNorReplacesAFileItDidNotMake) {
    // An entry of the folder before the run: a symbolic link to `link_to`,
    // else a folder when `folder`, else a file holding `text`.
    struct Entry {
        std::string name;
        std::string link_to;
        bool folder;
        std::string text;
    };
    struct Case {
        std::string what;
        std::vector<Entry> prepared;
        std::string output;
        // The name that process 0's log takes.
        std::string log;
    };
    const std::string kept = "(kept,tree);\n";
    const std::string older = "(older,tree);\n(old,tree);\n";
    const Case cases[] = {
        {"a link at the name the log grew in formerly",
         {{"tavrel-mpi-0.log.part", "keep.tre", false, ""}},
         "out.tre",
         log_name(0)},
        {"a link at the name the process's log grows in",
         {{"tavrel-mpi-0.log.$$.part", "keep.tre", false, ""}},
         "out.tre",
         log_name(0)},
        {"a link at the log's name",
         {{log_name(0), "keep.tre", false, ""}},
         "out.tre",
         log_name(0, 2)},
        {"a link to no file at the log's name",
         {{log_name(0), "made.tre", false, ""}},
         "out.tre",
         log_name(0, 2)},
        {"a folder at the log's name", {{log_name(0), "", true, ""}}, "out.tre", log_name(0, 2)},
        {"the log's name and the next one taken",
         {{log_name(0), "", false, "first\n"}, {log_name(0, 2), "", false, "second\n"}},
         "out.tre",
         log_name(0, 3)},
        {"the tree file at the log's name",
         {{log_name(0), "", false, older}},
         log_name(0),
         log_name(0, 2)},
    };
    TempDir dir;
    const std::string input = dir.write("in.txt", kFive);
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = dir.path("run" + std::to_string(index++));
        std::filesystem::create_directory(folder);
        const std::string keep = folder + "/keep.tre";
        std::ofstream(keep) << kept;
        std::string first = "echo $$ >pid.txt";
        for (const Entry& entry : c.prepared) {
            // The names need no quotes but for `$$`.
            if (!entry.link_to.empty()) {
                first += " && ln -s " + entry.link_to + " " + entry.name;
            } else if (entry.folder) {
                first += " && mkdir " + entry.name;
            } else {
                first += " && printf %s " + quote(entry.text) + " >" + entry.name;
            }
        }
        const std::vector<std::string> args = {"-mpi", "-nogui",       "-input_path",
                                               input,  "-output_path", c.output};
        const ProgramResult result =
            mpiexec(folder, {{1, args, 0, first}, {1, {"-mpi", "-nogui"}}});
        ASSERT_NE(result.exit_code, kTimedOut) << "the group hung";
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(messages_only(result.out), std::vector<std::string>{}) << "no warning";
        const std::string pid = lines_of(read_file(folder + "/pid.txt")).at(0);

        std::vector<std::string> expected = {"keep.tre", "pid.txt", c.log, log_name(1), c.output};
        for (const Entry& entry : c.prepared) {
            std::string name = entry.name;
            if (name.find("$$") != std::string::npos) name.replace(name.find("$$"), 2, pid);
            expected.push_back(name);
            const std::string path = folder + "/" + name;
            if (!entry.link_to.empty()) {
                EXPECT_TRUE(std::filesystem::is_symlink(path)) << name;
                std::error_code none;
                EXPECT_EQ(std::filesystem::read_symlink(path, none).string(), entry.link_to)
                    << name;
            } else if (entry.folder) {
                EXPECT_TRUE(std::filesystem::is_directory(path)) << name;
                std::error_code none;
                EXPECT_TRUE(std::filesystem::is_empty(path, none)) << name;
            } else if (name != c.output) {
                EXPECT_EQ(read_file(path), entry.text) << name;
            }
        }
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(entries_of(folder), expected);
        EXPECT_EQ(read_file(keep), kept) << "the link's target is unchanged";

        // The tree file keeps its lines and gains the run's.
        const std::vector<std::string> tree = lines_of(read_file(folder + "/" + c.output));
        const std::size_t old_lines = c.output == "out.tre" ? 0 : lines_of(older).size();
        ASSERT_EQ(tree.size(), old_lines + 1);
        EXPECT_EQ(std::vector<std::string>(tree.begin(), tree.begin() + old_lines),
                  c.output == "out.tre" ? std::vector<std::string>{} : lines_of(older));
        EXPECT_EQ(sorted(newick_names(tree.back())),
                  (std::vector<std::string>{"ape", "bat", "cat", "dog", "eel"}));
        read_log(folder + "/" + c.log, 0, 2);
        read_log(folder + "/" + log_name(1), 1, 2);
    }
}

// Two runs in one folder at once, each held at its input (a FIFO that is
// written only once both wait) after its logs have begun: each keeps its
// own whole logs, under names of their own, and neither warns. The runs'
// group sizes tell their logs apart.
TEST(MpiRunCallLog, TwoRunsInOneFolderKeepEachTheirOwnLogs) {
    constexpr int kBoundMsecs = 300000;
    TempDir dir;
    const std::string folder = dir.path("shared");
    std::filesystem::create_directory(folder);
    struct Run {
        int processes;
        std::string fifo;
        std::string tree;
        std::unique_ptr<ChildProcess> mpiexec;
        std::vector<ProcessWatch> ranks;
    };
    Run runs[] = {{2, dir.path("two.fifo"), "two.tre", nullptr, {}},
                  {3, dir.path("three.fifo"), "three.tre", nullptr, {}}};
    for (Run& run : runs) {
        ASSERT_EQ(::mkfifo(run.fifo.c_str(), 0600), 0);
        ChildSpec spec;
        spec.args = {TAVREL_MPIEXEC, "-n",     std::to_string(run.processes),
                     tavrel_bin(),   "-mpi",   "-nogui",
                     "-input_path",  run.fifo, "-output_path",
                     run.tree};
        spec.dir = folder;
        spec.out_file = run.fifo + ".out";
        spec.err_file = run.fifo + ".err";
        run.mpiexec = std::make_unique<ChildProcess>(spec);
    }
    for (Run& run : runs) {
        std::vector<pid_t> started;
        ASSERT_TRUE(poll_until(
            [&] {
                return !(started = group_waiting_for_input(run.mpiexec->pid(), run.processes))
                            .empty();
            },
            kBoundMsecs))
            << "the group of " << run.processes << " did not start";
        for (const pid_t pid : started) run.ranks.emplace_back(pid);
    }
    for (Run& run : runs) std::ofstream(run.fifo) << kFive;
    for (Run& run : runs) {
        SCOPED_TRACE("the group of " + std::to_string(run.processes));
        EXPECT_TRUE(run.mpiexec->wait_for_end(kBoundMsecs)) << "the group hung";
        run.mpiexec->end_group();
        run.mpiexec->wait_for_end();
        EXPECT_EQ(run.mpiexec->exit_code(), 0);
        EXPECT_EQ(messages_only(lines_of(read_file(run.fifo + ".out"))), std::vector<std::string>{})
            << "no warning";
        expect_clean_errors(read_file(run.fifo + ".err"));
        EXPECT_EQ(lines_of(read_file(folder + "/" + run.tree)).size(), 1u);
        for (ProcessWatch& rank : run.ranks) {
            EXPECT_TRUE(rank.ended()) << "process " << rank.pid() << " lived on";
            rank.end();
        }
    }
    EXPECT_EQ(entries_of(folder), sorted({"three.tre", "two.tre", log_name(0), log_name(0, 2),
                                          log_name(1), log_name(1, 2), log_name(2)}));
    // Ranks 0 and 1 have a log of each group, rank 2 only of the group of 3.
    for (int rank = 0; rank < 3; ++rank) {
        SCOPED_TRACE("rank " + std::to_string(rank));
        std::vector<int> sizes;
        for (const std::string& name : {log_name(rank), log_name(rank, 2)}) {
            const std::string file = folder + "/" + name;
            if (!file_exists(file)) continue;
            const std::string header = lines_of(read_file(file)).at(0);
            const std::string start =
                "# tavrel MPI call log, rank " + std::to_string(rank) + " of ";
            ASSERT_EQ(header.rfind(start, 0), 0u) << header;
            const int size = std::stoi(header.substr(start.size()));
            sizes.push_back(size);
            read_log(file, rank, size);
        }
        std::sort(sizes.begin(), sizes.end());
        EXPECT_EQ(sizes, rank < 2 ? (std::vector<int>{2, 3}) : (std::vector<int>{3}));
    }
}

// A file system that cannot rename without replacing (NFS refuses the
// request with EINVAL, as strace makes it here) still replaces nothing: the
// log takes its name through a hard link, which never replaces; where links
// are refused too, the log is not written, and each process says so.
TEST(MpiRunCallLog, WithoutARenameThatReplacesNothingALinkNamesTheLog) {
    struct Case {
        std::string injected;
        bool written;
    };
    const Case cases[] = {
        {"-e inject=renameat2:error=EINVAL", true},
        {"-e inject=renameat2:error=EINVAL -e inject=link:error=EPERM", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.injected);
        TempDir dir;
        dir.write("same.txt", "3 3 a ACG bb ACG c ACG");
        const std::string older = "an older log\n";
        dir.write(log_name(0), older);
        const ProgramResult result =
            run_command("cd " + quote(dir.path("")) + " && " + without_leak_check() +
                        "timeout -k 5 300 strace -f -qq -o /dev/null -e trace=renameat2,link " +
                        c.injected + " " + quote(TAVREL_MPIEXEC) + " -n 2 " + quote(tavrel_bin()) +
                        " -mpi -nogui -input_path same.txt -output_path out.tre 2>errors.txt");
        ASSERT_NE(result.exit_code, kTimedOut) << "the group hung";
        EXPECT_EQ(result.exit_code, 0);
        expect_clean_errors(read_file(dir.path("errors.txt")));
        std::vector<std::string> said = messages_only(result.out);
        std::sort(said.begin(), said.end());
        std::vector<std::string> expected = {"errors.txt", "out.tre", "same.txt", log_name(0)};
        if (c.written) {
            EXPECT_EQ(said, std::vector<std::string>{});
            expected.push_back(log_name(0, 2));
            expected.push_back(log_name(1));
            read_log(dir.path(log_name(0, 2)), 0, 2);
            read_log(dir.path(log_name(1)), 1, 2);
        } else {
            EXPECT_EQ(said, (std::vector<std::string>{
                                "Warning: MPI call log tavrel-mpi-0.log could not be written",
                                "Warning: MPI call log tavrel-mpi-1.log could not be written"}));
        }
        EXPECT_EQ(entries_of(dir.path("")), sorted(expected));
        EXPECT_EQ(read_file(dir.path(log_name(0))), older);
    }
}

TEST(MpiRunCallLog, UnwritableLogIsAWarningAndBatchRunsWriteNone) {
    const std::string input_text = "3 3 a ACG bb ACG c ACG";
    // Every name that the log of process 0 may take is taken: that log
    // cannot be written, which is a warning; the run still counts, no
    // growing file is left behind, and the files in its way stay as they
    // were.
    TempDir blocked;
    const std::string input = blocked.write("same.txt", input_text);
    std::vector<std::string> expected = {"out.tre", "same.txt", log_name(1)};
    for (int number = 1; number <= MpiCallLog::kMostNames; ++number) {
        expected.push_back(blocked.write(log_name(0, number), "taken\n"));
        expected.back() = log_name(0, number);
    }
    const std::string blocked_out = blocked.path("out.tre");
    const ProgramResult warned = mpiexec(
        blocked.path(""), 2, {"-mpi", "-nogui", "-input_path", input, "-output_path", blocked_out});
    ASSERT_NE(warned.exit_code, kTimedOut) << "the group hung";
    EXPECT_EQ(warned.exit_code, 0);
    EXPECT_EQ(
        messages_only(warned.out),
        std::vector<std::string>{"Warning: MPI call log tavrel-mpi-0.log could not be written"});
    EXPECT_EQ(lines_of(read_file(blocked_out)).size(), 1u);
    EXPECT_EQ(entries_of(blocked.path("")), sorted(expected));
    for (int number = 1; number <= MpiCallLog::kMostNames; ++number) {
        EXPECT_EQ(read_file(blocked.path(log_name(0, number))), "taken\n") << number;
    }
    read_log(blocked.path(log_name(1)), 1, 2);

    // A run without MPI writes no log.
    TempDir batch_dir;
    const ProgramResult batch = run_command(
        "cd " + quote(batch_dir.path("")) + " && " + quote(tavrel_bin()) + " -nogui -input_path " +
        quote(input) + " -output_path " + quote(batch_dir.path("out.tre")));
    EXPECT_EQ(batch.exit_code, 0);
    EXPECT_EQ(entries_of(batch_dir.path("")), std::vector<std::string>{"out.tre"});
}

// A tree file named as a log grows (tavrel-mpi-R.log.PID.part, the name of
// this process's log or another's of the group) keeps its tree: the log
// makes its file only when it first writes, after the tree file has been
// made, and then takes the next free name. Each case learns the pids from
// the shells that become the processes.
TEST(MpiRunCallLog, ATreeFileNamedAsALogGrowsKeepsItsTree) {
    TempDir dir;
    const std::string input = dir.write("in.txt", kFive);
    const std::vector<std::string> args = {"-mpi", "-nogui", "-input_path", input};
    const ProgramResult reference =
        mpiexec(dir.path(""), 2, with(args, {"-output_path", dir.path("reference.tre")}));
    ASSERT_EQ(reference.exit_code, 0);
    const std::string tree = read_file(dir.path("reference.tre"));
    ASSERT_EQ(lines_of(tree).size(), 1u);
    struct Case {
        int rank;  // whose log's name the tree file takes
        std::string first_of_zero;
        std::string first_of_one;
    };
    // Process 1 hands its pid to process 0 through a FIFO.
    const Case cases[] = {
        {0, "echo $$ >pid.txt && set -- \"$@\" -output_path tavrel-mpi-0.log.$$.part", "true"},
        {1,
         "read pid <pid.fifo && echo $pid >pid.txt && "
         "set -- \"$@\" -output_path tavrel-mpi-1.log.$pid.part",
         "echo $$ >pid.fifo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("the name of the log of process " + std::to_string(c.rank));
        const std::string folder = dir.path("run" + std::to_string(c.rank));
        std::filesystem::create_directory(folder);
        ASSERT_EQ(mkfifo((folder + "/pid.fifo").c_str(), 0600), 0);
        const ProgramResult result = mpiexec(
            folder, {{1, args, 0, c.first_of_zero}, {1, {"-mpi", "-nogui"}, 0, c.first_of_one}});
        ASSERT_NE(result.exit_code, kTimedOut) << "the group hung";
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(messages_only(result.out), std::vector<std::string>{}) << "no warning";
        const std::string named = "tavrel-mpi-" + std::to_string(c.rank) + ".log." +
                                  lines_of(read_file(folder + "/pid.txt")).at(0) + ".part";
        EXPECT_EQ(entries_of(folder),
                  sorted({"pid.fifo", "pid.txt", named, log_name(0), log_name(1)}));
        EXPECT_EQ(read_file(folder + "/" + named), tree);
        read_log(folder + "/" + log_name(0), 0, 2);
        read_log(folder + "/" + log_name(1), 1, 2);
    }
}

// A folder that refuses the file a log grows in (the system refuses its
// making, as strace makes it refuse here, for the file's name alone) is a
// warning of each process; the run still counts, and no log is left.
TEST(MpiRunCallLog, ALogWhoseFileCannotBeMadeIsAWarning) {
    TempDir dir;
    const std::string input = dir.write("in.txt", kFive);
    // strace -D leaves the traced program the shell's pid, which names the
    // log's file.
    const std::string refused =
        "exec strace -D -qq -o /dev/null -P tavrel-mpi-$0.log.$$.part -e trace=openat "
        "-e inject=openat:error=EACCES \"$@\"";
    const std::string folder = dir.path("run");
    std::filesystem::create_directory(folder);
    std::string command = "cd " + quote(folder) + " && " + without_leak_check() +
                          "timeout -k 5 300 " + quote(TAVREL_MPIEXEC);
    for (int rank = 0; rank < 2; ++rank) {
        command += std::string(rank == 0 ? "" : " :") + " -n 1 bash -c " + quote(refused) + " " +
                   std::to_string(rank) + " " + quote(tavrel_bin()) + " -mpi -nogui";
        if (rank == 0) command += " -input_path " + quote(input) + " -output_path out.tre";
    }
    const ProgramResult result = run_command(command + " 2>" + quote(dir.path("errors.txt")));
    ASSERT_NE(result.exit_code, kTimedOut) << "the group hung";
    EXPECT_EQ(result.exit_code, 0);
    expect_clean_errors(read_file(dir.path("errors.txt")));
    EXPECT_EQ(
        sorted(messages_only(result.out)),
        (std::vector<std::string>{"Warning: MPI call log tavrel-mpi-0.log could not be written",
                                  "Warning: MPI call log tavrel-mpi-1.log could not be written"}));
    EXPECT_EQ(entries_of(folder), std::vector<std::string>{"out.tre"});
    EXPECT_EQ(sorted(newick_names(lines_of(read_file(folder + "/out.tre")).at(0))),
              (std::vector<std::string>{"ape", "bat", "cat", "dog", "eel"}));
}

// A process that ends the group at once with MPI_Abort (process 1 runs out
// of memory while process 0 waits for it) still names its log, whose last
// call is the abort.
TEST(MpiRunCallLog, AProcessThatAbortsTheGroupNamesItsLog) {
    constexpr int kTaxa = 60;
    constexpr int kLength = 200;
    TempDir dir;
    const std::string input = dir.write("in.txt", simulated_file(kTaxa, kLength, 11));
    const auto group = [&](const std::string& folder) {
        std::filesystem::create_directory(dir.path(folder));
        BoundedRun run;
        run.dir = dir.path(folder);
        run.args = {TAVREL_MPIEXEC, "-n",          "2",   TAVREL_FAILING_NEW_BIN, "-mpi",
                    "-nogui",       "-input_path", input, "-output_path",         "out.tre"};
        run.environment = {"TAVREL_FAIL_NEW_RANK=1"};
        run.bound_msecs = allocationsweep::kBoundMsecs;
        return run;
    };
    BoundedResult plain;
    const long long count = allocationsweep::count_allocations(group("counted"), &plain);
    ASSERT_EQ(status_text(plain.wait_status), "exit code 0") << plain.err;
    ASSERT_GT(count, 100);

    // Half way, process 1 holds the input, which process 0 has shared.
    BoundedRun failing = group("failing");
    failing.environment.push_back("TAVREL_FAIL_NEW_AT=" + std::to_string(count / 2));
    const BoundedResult result = run_bounded(failing);
    ASSERT_FALSE(result.timed_out) << result.hang_report;
    EXPECT_EQ(status_text(result.wait_status), "exit code 1") << result.err;
    expect_clean_errors(result.err, GroupEnd::aborted);
    const std::vector<std::string> said = allocationsweep::said(result.out);
    ASSERT_EQ(said.size(), 1u);
    const std::vector<std::string> memory = allocationsweep::memory_lines(kTaxa, kLength);
    EXPECT_NE(std::find(memory.begin(), memory.end(), said[0]), memory.end()) << said[0];
    EXPECT_EQ(read_file(failing.dir + "/out.tre"), "");
    ASSERT_TRUE(file_exists(failing.dir + "/" + log_name(1)));
    read_log(failing.dir + "/" + log_name(1), 1, 2, "MPI_Abort");
}

TEST(MpiRun, FastAndStraightforwardFormsWriteTheProgramsLineUnderMpiexec) {
    TempDir dir;
    const std::string input = dir.write("sim.txt", simulated_file(40, 300, 12));
    const std::string program = dir.path("program.tre");
    const ProgramResult ran =
        mpiexec(dir.path(""), 3, {"-mpi", "-nogui", "-input_path", input, "-output_path", program});
    ASSERT_NE(ran.exit_code, kTimedOut) << "the group hung";
    ASSERT_EQ(ran.exit_code, 0);
    const std::vector<std::string> line = lines_of(read_file(program));
    ASSERT_EQ(line.size(), 1u);

    const std::string errors = dir.path("probe-stderr.txt");
    const ProgramResult probed =
        run_command("(cd " + quote(dir.path("")) + " && timeout -k 5 300 " + quote(TAVREL_MPIEXEC) +
                    " -n 3 " + quote(TAVREL_MPI_PATHS_PROBE) + " " + quote(input) + " " +
                    quote(dir.path("probe")) + " 2>" + quote(errors) + ")");
    ASSERT_EQ(probed.exit_code, 0) << read_file(errors);
    for (const char* form : {"fast", "fast-shared", "straightforward", "straightforward-shared"}) {
        EXPECT_EQ(lines_of(read_file(dir.path(std::string("probe-") + form + ".tre"))), line)
            << form;
    }
}
