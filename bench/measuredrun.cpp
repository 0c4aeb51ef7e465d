#include "measuredrun.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

#include "tests/support/childprocess.h"

namespace {

constexpr const char* kGnuTime = "/usr/bin/time";

// Everything a pipe gives until its writers close it; closes it.
std::string read_all(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, got);
    close(fd);
    return text;
}

// The first `cores` cores of this process's affinity.
cpu_set_t first_cores(int cores) {
    cpu_set_t own;
    CPU_ZERO(&own);
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    if (sched_getaffinity(0, sizeof own, &own) != 0) return own;
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
        if (CPU_ISSET(cpu, &own)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    }
    return chosen;
}

}  // namespace

ChildRun run_child(const std::vector<std::string>& argv, const ChildOptions& options) {
    ChildRun run;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return run;
    // A process's peak memory counts from that of the process it was forked
    // from (the kernel keeps the larger), here the benchmark with its
    // alignments: GNU time, a small process, forks the command and writes
    // the command's own peak in KiB to a pipe of its own.
    int peak[2] = {-1, -1};
    const bool timed = access(kGnuTime, X_OK) == 0 && pipe2(peak, O_CLOEXEC) == 0;
    ChildSpec spec;
    if (timed) spec.args = {kGnuTime, "-f", "%M", "-o", "/dev/fd/" + std::to_string(peak[1])};
    spec.args.insert(spec.args.end(), argv.begin(), argv.end());
    spec.dir = options.directory;
    spec.out_fd = out[1];
    spec.err_fd = STDERR_FILENO;
    spec.kept_fd = peak[1];
    const cpu_set_t cores = first_cores(options.cores);
    if (options.cores > 0) spec.cores = &cores;
    spec.own_group = false;

    const auto started = std::chrono::steady_clock::now();
    ChildProcess child(spec);
    close(out[1]);
    if (timed) close(peak[1]);
    run.out = read_all(out[0]);
    const std::string peak_text = timed ? read_all(peak[0]) : std::string();
    child.wait_for_end();
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    run.exit_code = child.exit_code();
    // GNU time's last line is the peak; a line before it tells of a signal.
    const std::size_t last =
        peak_text.find_last_of('\n', peak_text.size() >= 2 ? peak_text.size() - 2 : 0);
    const long long kib =
        timed ? std::atoll(peak_text.c_str() + (last == std::string::npos ? 0 : last + 1))
              : static_cast<long long>(child.peak_kib());
    run.peak_bytes = kib * 1024;
    return run;
}

bool on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::istringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    }
    return false;
}
