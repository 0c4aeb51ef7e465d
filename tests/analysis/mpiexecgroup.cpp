/*
 * Builds mpiexec command lines for the tests, runs them and checks what the processes wrote on
 * standard error. The mpiexec overload with a vector chains one `-n count` block per program,
 * separated by `:`, inside a subshell that changes to `dir`. The processes' standard error goes to
 * a file, which is checked with expect_clean_errors and then removed. group_waiting_for_input
 * inspects a running group through /proc.
 */
#include "mpiexecgroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>

std::string quote(const std::string& arg) {
    return shell_quote(arg);
}

void expect_clean_errors(const std::string& text, GroupEnd end) {
    for (const char* sign : {"Sanitizer", "runtime error", "Assertion failed", "MPI_Abort"}) {
        // may_fail_to_start skips every check, since a process that never starts may leave
        // anything on standard error.
        if (end == GroupEnd::may_fail_to_start) break;
        if (end == GroupEnd::aborted && std::string(sign) == "MPI_Abort") continue;
        EXPECT_EQ(text.find(sign), std::string::npos) << text;
    }
}

ProgramResult mpiexec(const std::string& dir, const std::vector<Processes>& programs,
                      GroupEnd end) {
    const std::string errors = dir + "/mpiexec-stderr.txt";
    // timeout sends TERM after 300 seconds and KILL 5 seconds later; the group's exit code is then
    // 124 (kTimedOut).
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
        // The program path becomes `$0` and its arguments `$@`, so `exec` replaces the shell and
        // the program keeps the shell's pid, after the ulimits and the `first` command.
        if (!first.empty()) command += "bash -c " + quote(first + "exec \"$0\" \"$@\"") + " ";
        command += quote(tavrel_bin());
        for (const std::string& arg : programs[i].args) command += " " + quote(arg);
    }
    // Inside the subshell, so the redirect catches standard error of mpiexec and every process it
    // starts.
    command += " 2>" + quote(errors) + ")";
    const ProgramResult result = run_command(command);
    // Checked whatever the exit code, even after a timeout.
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

std::vector<pid_t> group_waiting_for_input(pid_t mpiexec, int count) {
    const std::vector<pid_t> proxies = children_named(mpiexec, "hydra_pmi_proxy");
    if (proxies.size() != 1) return {};
    const std::vector<pid_t> started = children_named(proxies[0], "tavrel");
    const bool waiting = std::any_of(started.begin(), started.end(), [](pid_t pid) {
        return read_file("/proc/" + std::to_string(pid) + "/wchan") == "wait_for_partner";
    });
    // Empty unless exactly `count` processes have started and at least one sleeps in
    // wait_for_partner.
    if (static_cast<int>(started.size()) != count || !waiting) return {};
    return started;
}
