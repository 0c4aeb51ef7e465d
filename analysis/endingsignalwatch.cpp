#include "analysis/endingsignalwatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "analysis/processsignals.h"

namespace {

constexpr int kWaitForEver = -1;
// The watch's thread needs little stack; the default (8 MiB) would take
// address space that a process under a limit (ulimit -v) needs for MPI's
// own threads and the run.
constexpr std::size_t kStackBytes = 128 * 1024;

void close_if_open(int fd) {
    if (fd >= 0) close(fd);
}

}  // namespace

EndingSignalWatch::EndingSignalWatch(const sigset_t& signals) {
    if (sigisemptyset(&signals)) return;
    signals_fd_ = signalfd(-1, &signals, SFD_CLOEXEC);
    stop_fd_ = eventfd(0, EFD_CLOEXEC);
    if (signals_fd_ < 0 || stop_fd_ < 0) return;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return;
    pthread_attr_setstacksize(&attributes,
                              std::max(kStackBytes, static_cast<std::size_t>(PTHREAD_STACK_MIN)));
    running_ = pthread_create(&thread_, &attributes, watch, this) == 0;
    pthread_attr_destroy(&attributes);
}

EndingSignalWatch::~EndingSignalWatch() {
    if (running_) {
        const std::uint64_t stop = 1;
        while (write(stop_fd_, &stop, sizeof stop) < 0 && errno == EINTR) {
        }
        pthread_join(thread_, nullptr);
    }
    close_if_open(signals_fd_);
    close_if_open(stop_fd_);
}

void* EndingSignalWatch::watch(void* self) {
    const EndingSignalWatch& watch = *static_cast<const EndingSignalWatch*>(self);
    pollfd ready[] = {{watch.signals_fd_, POLLIN, 0}, {watch.stop_fd_, POLLIN, 0}};
    for (;;) {
        if (poll(ready, 2, kWaitForEver) < 0) {
            if (errno == EINTR) continue;
            // The signals stay blocked, as without a watch.
            return nullptr;
        }
        // A signal that came as the watch ended still came while it was on.
        if (ready[0].revents & POLLIN) {
            signalfd_siginfo taken;
            if (read(watch.signals_fd_, &taken, sizeof taken) == sizeof taken) {
                end_by_signal(static_cast<int>(taken.ssi_signo));
            }
        }
        if (ready[1].revents & POLLIN) return nullptr;
    }
}
