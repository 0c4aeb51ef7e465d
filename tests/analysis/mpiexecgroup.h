#pragma once

// The program as an MPI group under mpiexec, for the tests that run it so
// (mpi_run_test.cpp, mpi_run_call_log_test.cpp): the command lines, the
// checks of what the processes wrote on standard error, and inputs.

#include <sys/types.h>

#include <string>
#include <vector>

#include "testsupport.h"

// The exit code of a group that `timeout` ended: a run that hangs fails.
constexpr int kTimedOut = 124;

// `arg` as one word of a shell command line.
std::string quote(const std::string& arg);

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

// What the processes of a group wrote on standard error: no sanitizer
// report and no failed check, and an abort only when told.
void expect_clean_errors(const std::string& text, GroupEnd end = GroupEnd::normal);

// Runs the group in `dir` (the working directory of every process), ended
// by `timeout` when it hangs. Unless told that the group may fail to start,
// the processes must leave standard error clean, whatever their exit code.
ProgramResult mpiexec(const std::string& dir, const std::vector<Processes>& programs,
                      GroupEnd end = GroupEnd::normal);
// `count` processes of one program.
ProgramResult mpiexec(const std::string& dir, int count, const std::vector<std::string>& args);

// `args` and then `more`.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more);
// The lines that are neither progress lines nor empty.
std::vector<std::string> messages_only(const std::vector<std::string>& lines);
// How often `line` is among `lines`.
int count_of(const std::vector<std::string>& lines, const std::string& line);
std::vector<std::string> sorted(std::vector<std::string> names);

// The processes of the group that `mpiexec` runs (through its one proxy)
// once all `count` have started and process 0 waits for a writer of its
// input, a FIFO, which it opens only once MPI has started on every
// process; none before.
std::vector<pid_t> group_waiting_for_input(pid_t mpiexec, int count);

// Sequence files of five and eight taxa.
inline constexpr char kFive[] =
    "5 12\n"
    "ape   ACGTACGTACGT\n"
    "bat   ACGTACGTACGA\n"
    "cat   TTGTACGAACGT\n"
    "dog   TTGTACGAACGA\n"
    "eel   GGCCTTAAGGCC\n";

inline constexpr char kEight[] =
    "8 10\n"
    "s0 ACGTACGTAC\ns1 ACGTACGTAA\ns2 ACGAACGTCC\ns3 TCGAACGTCC\n"
    "s4 GGTTCCAAGG\ns5 GGTTCCAAGA\ns6 GGTACCTAGG\ns7 CGTTCCAAGG\n";
