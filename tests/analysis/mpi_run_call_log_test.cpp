// The MPI call log of the program as an MPI group: every case starts the
// real tavrel under mpiexec and reads the logs its processes write. A run
// that hangs is ended by `timeout` (exit code 124) and fails.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "allocationsweep.h"
#include "analysis/analysismodule.h"
#include "analysis/mpicalllog.h"
#include "mpiexecgroup.h"
#include "testsupport.h"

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
