#include "filelocks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "testfiles.h"

HeldLock::HeldLock(const std::string& path) {
    int said[2];
    int told[2];
    if (pipe2(said, O_CLOEXEC) != 0) return;
    if (pipe2(told, O_CLOEXEC) != 0) {
        close(said[0]);
        close(said[1]);
        return;
    }
    holder_ = std::make_unique<ChildProcess>([&] {
        close(said[0]);
        close(told[1]);
        const int fd = open(path.c_str(), O_RDWR);
        struct flock lock;
        std::memset(&lock, 0, sizeof lock);
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (fd < 0 || fcntl(fd, F_SETLK, &lock) != 0) return 1;
        const char locked = 'L';
        if (write(said[1], &locked, 1) != 1) return 1;
        // Until the test closes its end.
        char nothing;
        while (read(told[0], &nothing, 1) != 0) {
        }
        return 0;
    });
    close(said[1]);
    close(told[0]);
    tell_ = told[1];
    char locked = 0;
    held_ = holder_->pid() > 0 && read(said[0], &locked, 1) == 1 && locked == 'L';
    close(said[0]);
    EXPECT_TRUE(held_) << "cannot lock " << path;
}

HeldLock::~HeldLock() {
    release();
}

pid_t HeldLock::holder() const {
    return holder_ ? holder_->pid() : -1;
}

void HeldLock::release() {
    if (tell_ >= 0) close(tell_);
    tell_ = -1;
    if (holder_) holder_->wait_for_end();
    holder_.reset();
}

namespace {

// The kernel's list of file locks as it stood at one moment. Read piece
// by piece, it may change between the pieces and show a lock twice or not
// at all; the first read takes as much of it as fits in a page, in one
// look. A list longer than that counts once two readings agree.
std::string locks_at_once() {
    const auto read_all = [](bool* one_look) {
        std::string text;
        const int fd = open("/proc/locks", O_RDONLY | O_CLOEXEC);
        if (fd < 0) return text;
        char buffer[1 << 16];
        for (int reads = 0;; ++reads) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got <= 0) {
                *one_look = reads <= 1;
                break;
            }
            text.append(buffer, static_cast<std::size_t>(got));
        }
        close(fd);
        return text;
    };
    bool one_look = false;
    std::string text = read_all(&one_look);
    while (!one_look) {
        std::string again = read_all(&one_look);
        if (one_look || again == text) return again;
        text = std::move(again);
    }
    return text;
}

}  // namespace

int lock_waiters(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return -1;
    char file_id[64];
    std::snprintf(file_id, sizeof file_id, " %02x:%02x:%lu ", major(info.st_dev),
                  minor(info.st_dev), static_cast<unsigned long>(info.st_ino));
    int waiting = 0;
    for (const std::string& line : lines_of(locks_at_once())) {
        if (line.find("->") != std::string::npos && line.find(file_id) != std::string::npos) {
            ++waiting;
        }
    }
    return waiting;
}
