/*
 * Finds options by exact match and refuses any option that needs a value but is the last argument.
 * check_values tests the path options first, then every tuning setting, and reports the first one
 * found.
 */
#include "analysis/commandline.h"

#include <cstring>
#include <string>

#include "analysis/exitcodes.h"
#include "analysis/tuningsettings.h"

namespace {

const char* const kPathOptions[] = {"-input_path", "-output_path"};

AnalysisStatus no_value(const std::string& option) {
    return AnalysisStatus::failure("Syntax Error: " + option + " requires a value", kExitUsage);
}

}  // namespace

int find_argument(int* argc, char** argv, const char* name) {
    // A later match overwrites an earlier one, so the last occurrence wins.
    int found = 0;
    for (int i = 1; i < *argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) found = i;
    }
    return found;
}

bool CommandLine::stands_last(const char* option) const {
    const int index = find(option);
    // Index 0 means absent. With argc 3, an option at index 2 has no value at index 3.
    return index != 0 && index == *argc_ - 1;
}

AnalysisStatus CommandLine::check_values() const {
    // The refusal carries kExitUsage, not the general error code.
    for (const char* option : kPathOptions) {
        if (stands_last(option)) return no_value(option);
    }
    for (const TuningSetting& setting : kTuningSettings) {
        if (stands_last(setting.option().c_str())) return no_value(setting.option());
    }
    return AnalysisStatus::success();
}
