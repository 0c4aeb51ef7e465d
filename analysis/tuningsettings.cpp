#include "analysis/tuningsettings.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "analysis/charstring.h"
#include "analysis/check.h"
#include "analysis/exitcodes.h"
#include "analysis/showntext.h"

namespace {

std::string number_text(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string refusal_start(const char* name) {
    return std::string("Error: ") + name + " must be ";
}

// The real-number settings: read as atof reads them; what no run can take
// is refused by the check, which shows the value read.
template <double AnalysisSettings::*field>
AnalysisStatus read_real(const char* text, AnalysisSettings* settings) {
    settings->*field = std::atof(text);
    return AnalysisStatus::success();
}

template <double AnalysisSettings::*field>
std::string real_default() {
    return number_text(AnalysisSettings().*field);
}

AnalysisStatus check_conscience(const AnalysisSettings& settings) {
    const double rate = settings.conscience_learning_rate;
    if (std::isfinite(rate) && rate >= 0.0 && rate < 1.0) return AnalysisStatus::success();
    return AnalysisStatus::failure(refusal_start("conscience_learning_rate") +
                                   "at least 0 and below 1, not " + number_text(rate));
}

AnalysisStatus check_kohonen(const AnalysisSettings& settings) {
    const double rate = settings.kohonen_learning_rate;
    if (std::isfinite(rate) && rate >= 0.0) return AnalysisStatus::success();
    return AnalysisStatus::failure(refusal_start("kohonen_learning_rate") +
                                   "a finite number of at least 0, not " + number_text(rate));
}

AnalysisStatus check_threshold(const AnalysisSettings& settings) {
    const double threshold = settings.convergence_threshold;
    if (std::isfinite(threshold)) return AnalysisStatus::success();
    return AnalysisStatus::failure(refusal_start("convergence_threshold") +
                                   "a finite number, not " + number_text(threshold));
}

AnalysisStatus read_model(const char* text, AnalysisSettings* settings) {
    const DistanceFunction model = find_distance_model(CharString(text));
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
    return distance_model_of(AnalysisSettings().distance_metric)->name;
}

// Epochs from 1 to the largest int; the refusal shows the setting as given.
AnalysisStatus epochs_refusal(const std::string& shown) {
    return AnalysisStatus::failure(refusal_start("epochs") + "a whole number from 1 to " +
                                   std::to_string(INT_MAX) + ", not " + shown);
}

AnalysisStatus read_epochs(const char* text, AnalysisSettings* settings) {
    int value = 0;
    if (!read_leading_int(text, &value) || value < 1) return epochs_refusal(shown_text(text));
    settings->epochs = value;
    return AnalysisStatus::success();
}

AnalysisStatus check_epochs(const AnalysisSettings& settings) {
    if (settings.epochs >= 1) return AnalysisStatus::success();
    return epochs_refusal(std::to_string(settings.epochs));
}

std::string epochs_default() {
    return std::to_string(AnalysisSettings().epochs);
}

}  // namespace

// clang-format off
const TuningSetting kTuningSettings[kTuningSettingCount] = {
    {"conscience_learning_rate", TuningSetting::Kind::real,
     &AnalysisSettings::conscience_learning_rate, "Conscience Learning Rate:",
     read_real<&AnalysisSettings::conscience_learning_rate>, check_conscience,
     real_default<&AnalysisSettings::conscience_learning_rate>},
    {"kohonen_learning_rate", TuningSetting::Kind::real,
     &AnalysisSettings::kohonen_learning_rate, "Kohonen Learning Rate:",
     read_real<&AnalysisSettings::kohonen_learning_rate>, check_kohonen,
     real_default<&AnalysisSettings::kohonen_learning_rate>},
    {"convergence_threshold", TuningSetting::Kind::real,
     &AnalysisSettings::convergence_threshold, "Convergence Threshold:",
     read_real<&AnalysisSettings::convergence_threshold>, check_threshold,
     real_default<&AnalysisSettings::convergence_threshold>},
    {"distance_metric", TuningSetting::Kind::model, nullptr, nullptr, read_model, check_model,
     model_default},
    {"epochs", TuningSetting::Kind::whole, nullptr, "Starting Epochs:", read_epochs,
     check_epochs, epochs_default},
};
// clang-format on

const TuningSetting& tuning_setting_of_kind(TuningSetting::Kind kind) {
    const TuningSetting* found = nullptr;
    for (const TuningSetting& setting : kTuningSettings) {
        if (setting.kind == kind && found == nullptr) found = &setting;
    }
    tavrel_assert(found != nullptr);
    return *found;
}

const TuningSetting* find_tuning_setting(const std::string& name) {
    for (const TuningSetting& setting : kTuningSettings) {
        if (name == setting.name) return &setting;
    }
    return nullptr;
}

AnalysisStatus check_tuning(const AnalysisSettings& settings) {
    for (const TuningSetting& setting : kTuningSettings) {
        const AnalysisStatus status = setting.check(settings);
        if (!status.ok()) return status;
    }
    return AnalysisStatus::success();
}

bool read_leading_int(const char* text, int* value) {
    errno = 0;
    const long long read = std::strtoll(text, nullptr, 10);
    if (errno == ERANGE || read < INT_MIN || read > INT_MAX) return false;
    *value = static_cast<int>(read);
    return true;
}
