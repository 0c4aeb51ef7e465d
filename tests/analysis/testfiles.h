#pragma once

// The tests' own folders and the files in them: a temporary folder under
// the build tree, and files read whole or by lines.

#include <string>
#include <vector>

// A fresh directory under the build tree's test-scratch folder (tests write
// nowhere else), removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // Writes `contents` to `name` in the directory and gives its path.
    std::string write(const std::string& name, const std::string& contents) const;

private:
    std::string dir_;
};

std::string read_file(const std::string& path);
bool file_exists(const std::string& path);
// The names in a folder, sorted.
std::vector<std::string> entries_of(const std::string& folder);
std::vector<std::string> lines_of(const std::string& text);
