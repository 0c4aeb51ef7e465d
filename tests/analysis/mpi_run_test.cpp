// The program as an MPI group: every case starts the real tavrel under
// mpiexec. A run that hangs is ended by `timeout` (exit code 124) and fails.
// The MPI call log of such runs is tested in mpi_run_call_log_test.cpp.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "allocationsweep.h"
#include "analysis/analysismodule.h"
#include "analysis/blockedsignals.h"
#include "mpiexecgroup.h"
#include "testsupport.h"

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
