#pragma once

// What /proc shows of the processes running now: their parents, groups and
// names, the fields of their stat lines, their threads' states, and which
// of them has a file open for writing.

#include <sys/types.h>

#include <set>
#include <string>
#include <vector>

// A process as /proc shows it.
struct ProcessInfo {
    pid_t pid;
    pid_t parent;
    pid_t group;
    // Its command name (comm).
    std::string name;
};
// The processes running now; one that goes meanwhile may be missing.
std::vector<ProcessInfo> running_processes();
// The fields of /proc/PID/stat after the command's name (which may hold
// blanks): the state first (field 3 of proc(5)), then the parent, the
// process group, ...; none when the process has gone.
std::vector<std::string> process_stat_fields(pid_t pid);

// The children of process `parent` whose command name is `name`.
std::vector<pid_t> children_named(pid_t parent, const std::string& name);

// Every process of process group `group` and every process they started:
// mpiexec's ranks lead groups of their own, so killing the group leaves a
// rank that waits for a peer spinning on.
std::set<pid_t> processes_of_group(pid_t group);
// Each process with each of its threads' state and the kernel function it
// waits in, a line each.
std::string describe_processes(const std::set<pid_t>& pids);

// A process other than this one and `besides` that has a file open for
// writing, and the descriptor it has it on; a pid of -1 when there is none.
struct OpenForWriting {
    int pid = -1;
    int fd = -1;
};
OpenForWriting process_writing(const std::string& path, pid_t besides = -1);
