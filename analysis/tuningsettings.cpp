/*
 * Builds the table of tuning settings, in which each row carries function pointers, made by one
 * builder per kind, that read a setting's text into AnalysisSettings, check its value and give its
 * default as text. A whole-number reader finds its own row by comparing field pointers, so its
 * name and bounds in messages always match the table. Two constexpr scans of the table feed
 * static_asserts. find_tuning_setting looks a row up by name, check_tuning runs the checks in
 * table order, and read_leading_int parses through strtoll so that a value beyond int is refused.
 */
#include "analysis/tuningsettings.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "analysis/charstring.h"
#include "analysis/check.h"
#include "analysis/exitcodes.h"
#include "analysis/showntext.h"

namespace {

// Uses the stream's default format of six significant digits, so 0.1234567 shows as "0.123457";
// refusals and defaults share this form.
std::string number_text(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Every refusal starts "Error: <name> must be " and the caller adds the condition and the value.
std::string refusal_start(const char* name) {
    return std::string("Error: ") + name + " must be ";
}

// The real-number settings: read as atof reads them; what no run can take
// is refused by the check, which shows the value read.
template <double AnalysisSettings::*field>
AnalysisStatus read_real(const char* text, AnalysisSettings* settings) {
    // This read never fails: atof gives 0 for text without a number and infinity or NaN for "inf",
    // "nan" or an overflowing value, and the check refuses these later.
    settings->*field = std::atof(text);
    return AnalysisStatus::success();
}

template <double AnalysisSettings::*field>
std::string real_default() {
    // The default is the field of a default-constructed AnalysisSettings, printed as number_text
    // prints it.
    return number_text(AnalysisSettings().*field);
}

AnalysisStatus check_conscience(const AnalysisSettings& settings) {
    const double rate = settings.conscience_learning_rate;
    // Both bounds are needed: 0.999 passes, while 1.0, -0.1, infinity and NaN are refused.
    if (std::isfinite(rate) && rate >= 0.0 && rate < 1.0) return AnalysisStatus::success();
    return AnalysisStatus::failure(refusal_start("conscience_learning_rate") +
                                   "at least 0 and below 1, not " + number_text(rate));
}

AnalysisStatus check_kohonen(const AnalysisSettings& settings) {
    const double rate = settings.kohonen_learning_rate;
    // There is no upper bound, only the finite test, so 5.0 passes and -0.01 is refused.
    if (std::isfinite(rate) && rate >= 0.0) return AnalysisStatus::success();
    return AnalysisStatus::failure(refusal_start("kohonen_learning_rate") +
                                   "a finite number of at least 0, not " + number_text(rate));
}

AnalysisStatus check_threshold(const AnalysisSettings& settings) {
    const double threshold = settings.convergence_threshold;
    // Any finite value passes, negative ones included.
    if (std::isfinite(threshold)) return AnalysisStatus::success();
    return AnalysisStatus::failure(refusal_start("convergence_threshold") +
                                   "a finite number, not " + number_text(threshold));
}

AnalysisStatus read_model(const char* text, AnalysisSettings* settings) {
    const DistanceFunction model = find_distance_model(CharString(text));
    // On an unknown name the settings keep their earlier model.
    if (model == nullptr) {
        return AnalysisStatus::failure("Unknown distance metric (model)", kExitError);
    }
    settings->distance_metric = model;
    return AnalysisStatus::success();
}

// Every model the table holds can run.
AnalysisStatus check_model(const AnalysisSettings&) {
    return AnalysisStatus::success();
}

std::string model_default() {
    // Looks up the table entry of the default metric's function and gives that entry's name.
    return distance_model_of(AnalysisSettings().distance_metric)->name;
}

// The row of the whole-number setting whose field is `field`: its name and
// bounds.
template <int AnalysisSettings::*field>
const TuningSetting& whole_setting() {
    // Rows of other kinds hold a null whole field, which never equals a real member pointer. The
    // scan keeps the last match, and the assert stops the program when no row has this field.
    const TuningSetting* found = nullptr;
    for (const TuningSetting& setting : kTuningSettings) {
        if (setting.whole == field) found = &setting;
    }
    tavrel_assert(found != nullptr);
    return *found;
}

// The refusal of a whole number outside its bounds shows the setting as
// given.
AnalysisStatus whole_refusal(const TuningSetting& setting, const std::string& shown) {
    // For epochs given "0" this reads "Error: epochs must be a whole number from 1 to 2147483647,
    // not 0".
    return AnalysisStatus::failure(refusal_start(setting.name) + "a whole number from " +
                                   std::to_string(setting.lowest) + " to " +
                                   std::to_string(setting.highest) + ", not " + shown);
}

bool within(const TuningSetting& setting, int value) {
    // Both bounds are inclusive.
    return value >= setting.lowest && value <= setting.highest;
}

// The whole-number settings: read by their true value, so that a text
// beyond the int range is refused rather than wrapped.
template <int AnalysisSettings::*field>
AnalysisStatus read_whole(const char* text, AnalysisSettings* settings) {
    const TuningSetting& setting = whole_setting<field>();
    int value = 0;
    // A text without digits reads as 0 and is judged by the bounds like any other value, so epochs
    // refuses it because its lowest is 1.
    if (!read_leading_int(text, &value) || !within(setting, value)) {
        return whole_refusal(setting, shown_text(text));
    }
    // The field is written only after both tests pass, so a refused text leaves the settings
    // unchanged.
    settings->*field = value;
    return AnalysisStatus::success();
}

template <int AnalysisSettings::*field>
AnalysisStatus check_whole(const AnalysisSettings& settings) {
    const TuningSetting& setting = whole_setting<field>();
    // At check time no text exists, for example when the value was set directly, so the refusal
    // shows the stored value.
    if (within(setting, settings.*field)) return AnalysisStatus::success();
    return whole_refusal(setting, std::to_string(settings.*field));
}

template <int AnalysisSettings::*field>
std::string whole_default() {
    return std::to_string(AnalysisSettings().*field);
}

// A row of each kind, with the functions of its kind made for its field.
// clang-format off
template <double AnalysisSettings::*field>
constexpr TuningSetting real_number(const char* name, const char* label,
                                    AnalysisStatus (*check)(const AnalysisSettings&)) {
    // A real row has no whole field and zero bounds, and takes its check from the caller.
    return {name, TuningSetting::Kind::real, field, nullptr, 0, 0, label,
            read_real<field>, check, real_default<field>};
}

template <int AnalysisSettings::*field>
constexpr TuningSetting whole_number(const char* name, const char* label, int lowest,
                                     int highest) {
    // A whole row has no real field, and its check is generated from its bounds.
    return {name, TuningSetting::Kind::whole, nullptr, field, lowest, highest, label,
            read_whole<field>, check_whole<field>, whole_default<field>};
}

constexpr TuningSetting distance_model(const char* name) {
    // The model row has no field and no label.
    return {name, TuningSetting::Kind::model, nullptr, nullptr, 0, 0, nullptr,
            read_model, check_model, model_default};
}
// clang-format on

}  // namespace

// clang-format off
constexpr TuningSetting kTuningSettings[kTuningSettingCount] = {
    real_number<&AnalysisSettings::conscience_learning_rate>(
        "conscience_learning_rate", "Conscience Learning Rate:", check_conscience),
    real_number<&AnalysisSettings::kohonen_learning_rate>(
        "kohonen_learning_rate", "Kohonen Learning Rate:", check_kohonen),
    real_number<&AnalysisSettings::convergence_threshold>(
        "convergence_threshold", "Convergence Threshold:", check_threshold),
    distance_model("distance_metric"),
    whole_number<&AnalysisSettings::epochs>("epochs", "Starting Epochs:", 1, INT_MAX),
};
// clang-format on

namespace {

// A row that the count has but the table does not write is all nulls.
constexpr bool every_row_written() {
    // Runs at compile time through the static_assert below.
    for (const TuningSetting& setting : kTuningSettings) {
        if (setting.name == nullptr || setting.read == nullptr || setting.check == nullptr ||
            setting.default_text == nullptr) {
            return false;
        }
    }
    return true;
}

// A second setting of one name could never be given, nor told from the
// first in a message.
constexpr bool every_name_its_own() {
    // Compares through string_view, because comparing the two char pointers would compare
    // addresses, not text.
    for (int i = 0; i < kTuningSettingCount; ++i) {
        for (int j = 0; j < i; ++j) {
            if (std::string_view(kTuningSettings[i].name) == kTuningSettings[j].name) return false;
        }
    }
    return true;
}

static_assert(every_row_written(), "kTuningSettingCount counts more settings than kTuningSettings");
static_assert(every_name_its_own(), "two settings of kTuningSettings share a name");

}  // namespace

const TuningSetting* find_tuning_setting(const std::string& name) {
    // The match is exact and case-sensitive; since names are unique, at most one row matches.
    for (const TuningSetting& setting : kTuningSettings) {
        if (name == setting.name) return &setting;
    }
    return nullptr;
}

AnalysisStatus check_tuning(const AnalysisSettings& settings) {
    // Returns at the first refusal, so only one message comes even when several values are bad.
    for (const TuningSetting& setting : kTuningSettings) {
        const AnalysisStatus status = setting.check(settings);
        if (!status.ok()) return status;
    }
    return AnalysisStatus::success();
}

bool read_leading_int(const char* text, int* value) {
    // strtoll sets errno only on failure, so a stale ERANGE left by an earlier call would refuse a
    // good number without this reset.
    errno = 0;
    const long long read = std::strtoll(text, nullptr, 10);
    // "3000000000" fits a long long but exceeds INT_MAX and is refused; "99999999999999999999"
    // sets ERANGE. In both cases *value is left untouched.
    if (errno == ERANGE || read < INT_MIN || read > INT_MAX) return false;
    *value = static_cast<int>(read);
    return true;
}
