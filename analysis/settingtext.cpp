/*
 * Turns a whole-number setting's text into an int without atoi's wraparound, and words the refusal
 * of an epochs setting.
 */
#include "analysis/settingtext.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "analysis/showntext.h"

bool read_leading_int(const char* text, int* value) {
    // strtoll sets errno only on failure, so it is cleared first. The bounds check catches values
    // such as 3000000000 that fit a long long but not an int.
    errno = 0;
    const long long read = std::strtoll(text, nullptr, 10);
    if (errno == ERANGE || read < INT_MIN || read > INT_MAX) return false;
    *value = static_cast<int>(read);
    return true;
}

AnalysisStatus read_epochs(const char* text, int* epochs) {
    int value = 0;
    // Text without leading digits reads as 0, so "abc" is refused just as "0" and negatives are.
    if (!read_leading_int(text, &value) || value < 1) {
        return AnalysisStatus::failure(epochs_refusal(shown_text(text)));
    }
    *epochs = value;
    return AnalysisStatus::success();
}

std::string epochs_refusal(const std::string& shown) {
    return "Error: epochs must be a whole number from 1 to " + std::to_string(INT_MAX) + ", not " +
           shown;
}
