/*
 * Readings of /proc, taken at the moment of the call. Processes are found by their numbered
 * folders, with parent and group from each stat line and the name from comm. Thread states and the
 * functions threads wait in go into hang reports, and open descriptors are checked for write
 * access. The readings allow for a process that goes while it is read: listing a folder stops at
 * its first error, and a stat line that cannot be read gives no fields, so that process is
 * skipped. processes_of_group builds on running_processes, and describe_processes on stat_fields
 * and first_line.
 */
#include "procreadings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "testfiles.h"

namespace {

// The entries of a folder of /proc, which may go while they are read.
std::vector<std::filesystem::path> proc_entries_of(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    // Incrementing with an error code ends the loop, rather than throwing, when the folder goes
    // mid-listing; the entries read so far are kept.
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        entries.push_back(it->path());
    }
    return entries;
}

// The fields of a /proc/P/stat line after the command's name.
std::vector<std::string> stat_fields(const std::string& stat) {
    std::vector<std::string> fields;
    // The last ')' ends the name, since the name in parentheses may itself hold ')' or blanks. For
    // "12 (a) b) S 1 12" the fields are S, 1 and 12.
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
    return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

OpenForWriting process_writing(const std::string& path, pid_t besides) {
    for (const std::filesystem::path& process : proc_entries_of("/proc")) {
        const std::string pid = process.filename().string();
        // This process and `besides` are skipped, so their own descriptors on `path` are never the
        // answer.
        if (!is_number(pid) || std::stoi(pid) == getpid() || std::stoi(pid) == besides) continue;
        for (const std::filesystem::path& entry : proc_entries_of(process / "fd")) {
            std::error_code error;
            // A descriptor whose link cannot be read gives an empty path and is skipped.
            if (std::filesystem::read_symlink(entry, error).string() != path) continue;
            const std::string fd = entry.filename().string();
            const std::string info = read_file((process / "fdinfo" / fd).string());
            const std::size_t flags = info.find("flags:");
            if (flags == std::string::npos) continue;
            // The flags in fdinfo are octal, and O_ACCMODE keeps only the access mode: flags
            // 0100001 give 1, O_WRONLY.
            const long mode = std::strtol(info.c_str() + flags + 6, nullptr, 8) & O_ACCMODE;
            if (mode == O_WRONLY || mode == O_RDWR) return {std::stoi(pid), std::stoi(fd)};
        }
    }
    return {};
}

std::vector<pid_t> children_named(pid_t parent, const std::string& name) {
    std::vector<pid_t> children;
    for (const ProcessInfo& p : running_processes()) {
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
        // Fewer than three fields means the process went, or its stat line could not be read.
        if (fields.size() < 3) continue;
        // After the name, fields[0] is the state, fields[1] the parent and fields[2] the process
        // group.
        processes.push_back({std::stoi(pid), std::stoi(fields[1]), std::stoi(fields[2]),
                             first_line(entry / "comm")});
    }
    return processes;
}

std::vector<std::string> process_stat_fields(pid_t pid) {
    return stat_fields(first_line("/proc/" + std::to_string(pid) + "/stat"));
}

std::set<pid_t> processes_of_group(pid_t group) {
    const std::vector<ProcessInfo> processes = running_processes();
    std::set<pid_t> found;
    for (const ProcessInfo& p : processes) {
        if (p.group == group) found.insert(p.pid);
    }
    // Passes repeat until one adds nothing. Descendants at any depth join this way, even when
    // listed before their parent, and so does a child that leads a group of its own.
    for (bool grew = true; grew;) {
        grew = false;
        for (const ProcessInfo& p : processes) {
            if (found.count(p.parent) != 0 && found.insert(p.pid).second) grew = true;
        }
    }
    return found;
}

std::string describe_processes(const std::set<pid_t>& pids) {
    std::string text;
    for (const pid_t pid : pids) {
        const std::filesystem::path dir = "/proc/" + std::to_string(pid);
        text += "  process " + std::to_string(pid) + " " + first_line(dir / "comm") + ":";
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator(dir / "task", error)) {
            const std::vector<std::string> fields = stat_fields(first_line(task.path() / "stat"));
            // A thread whose stat line cannot be read shows "?" for its state.
            text += " [" + (fields.empty() ? std::string("?") : fields[0]) + " " +
                    first_line(task.path() / "wchan") + "]";
        }
        text += "\n";
    }
    return text;
}
