#pragma once

#include <sys/stat.h>
#include <sys/types.h>

// A file as the system tells files apart, whatever name leads to it (a
// hard or symbolic link, another path): its device and inode.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    static FileIdentity of(const struct stat& info) { return {info.st_dev, info.st_ino}; }
    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};
