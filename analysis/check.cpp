/*
 * Reports a failed consistency check on stderr as "Assertion failed: expression, file stem, line
 * n" and ends the process at once with kExitCheckFailed.
 */
#include "analysis/check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analysis/exitcodes.h"

namespace tavrel_detail {

namespace {
// "analysismodule" rather than ".../analysis/analysismodule.cpp".
void write_file_stem(const char* file) {
    const char* slash = std::strrchr(file, '/');
    const char* stem = slash ? slash + 1 : file;
    const char* dot = std::strrchr(stem, '.');
    // With no dot the whole name is the stem; with several, only the last is cut, so "x/b.c.cpp"
    // prints "b.c".
    const int length = dot ? static_cast<int>(dot - stem) : static_cast<int>(std::strlen(stem));
    std::fprintf(stderr, "%.*s", length, stem);
}
}  // namespace

void assertion_failed(const char* expression, const char* file, int line) {
    // std::_Exit runs no handlers and flushes no streams, so both streams are flushed by hand and
    // earlier output comes before the message.
    std::fflush(stdout);
    std::fprintf(stderr, "Assertion failed: %s, file ", expression);
    write_file_stem(file);
    std::fprintf(stderr, ", line %d\n", line);
    std::fflush(stderr);
    std::_Exit(kExitCheckFailed);
}

}  // namespace tavrel_detail
