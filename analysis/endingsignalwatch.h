#pragma once

#include <pthread.h>
#include <signal.h>

// While the signals that end a process are blocked in every thread (as
// they are while MPI starts, so that the threads MPI makes keep the block),
// none of them would be taken, and a process that waits there for ever,
// for peers that never come, could not be ended. While an EndingSignalWatch
// lives, a thread of its own takes the signals of `signals`, which the
// caller keeps blocked, and the first that comes ends the process by its
// default action, whatever handler a library has given it meanwhile. The
// watch takes no other step first: use it only where nothing is being
// written. A signal that comes after the watch has ended stays pending,
// under the caller's block. When its thread cannot be made, the signals
// stay blocked as they were.
class EndingSignalWatch {
public:
    explicit EndingSignalWatch(const sigset_t& signals);
    // Stops the thread and waits for it.
    ~EndingSignalWatch();
    EndingSignalWatch(const EndingSignalWatch&) = delete;
    EndingSignalWatch& operator=(const EndingSignalWatch&) = delete;

private:
    static void* watch(void* self);

    // The watched signals, read as they come.
    int signals_fd_ = -1;
    // Written once, when the watch ends.
    int stop_fd_ = -1;
    pthread_t thread_{};
    bool running_ = false;
};
