#pragma once

// The lines that outputrelay_probe gives and outputrelay_test.cpp expects.

#include <cstdio>
#include <string>

namespace relaylines {

// Left in stdio's buffer before the relay starts.
constexpr const char* kBeforeTheRelay = "before the relay";
// Each run line is this long, without its newline.
constexpr int kRunLineLength = 99;

inline std::string numbered(const char* what, int i) {
    char number[16];
    std::snprintf(number, sizeof number, "%06d", i);
    return std::string(what) + " " + number;
}

inline std::string run(int i) {
    std::string line = numbered("run line", i) + " ";
    line.resize(kRunLineLength, 'r');
    return line;
}

inline std::string window(int i) {
    return numbered("window line", i);
}

inline std::string after(int i) {
    return numbered("given after the end", i);
}

}  // namespace relaylines
