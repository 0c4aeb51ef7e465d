#pragma once

// Locks on a file as other programs take them: one held by a process of
// its own, and the requests that wait for one.

#include <sys/types.h>

#include <memory>
#include <string>

#include "tests/support/childprocess.h"

// An exclusive fcntl lock on the whole of a file, as another program that
// writes to the tree file would take it, held from construction until
// Release or destruction. A child process holds it: a lock of the test's
// own process would go as soon as the test read the file (closing any
// descriptor of a file drops the process's locks on it).
class HeldLock {
public:
    explicit HeldLock(const std::string& path);
    ~HeldLock();
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    // Whether the lock was taken.
    bool held() const { return held_; }
    // The process that holds it.
    pid_t holder() const;
    // Lets the lock go, and waits until it has gone.
    void release();

private:
    std::unique_ptr<ChildProcess> holder_;
    int tell_ = -1;
    bool held_ = false;
};

// How many requests wait for a lock on the file at `path` (Linux lists
// them in /proc/locks as "->" lines with the file's device and inode).
int lock_waiters(const std::string& path);
