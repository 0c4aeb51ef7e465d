#include "analysis/settingsagreement.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "analysis/check.h"
#include "analysis/processgroup.h"
#include "analysis/tuningsettings.h"

namespace {

std::string must_be_the_same(const char* name) {
    return std::string("Error: ") + name + " must be the same on every MPI process";
}

}  // namespace

SettingsAgreement::SettingsAgreement(const AnalysisSettings& settings, bool front_end) {
    words_[kRefusal] = 0;
    words_[kFrontEnd] = front_end ? 1 : 0;
    put(kEpochs, settings.epochs);
    const DistanceModelRecord* model = distance_model_of(settings.distance_metric);
    tavrel_assert(model != nullptr);
    put(kModel, static_cast<int>(model->model));
    int at = kRates;
    for (const TuningSetting& setting : kTuningSettings) {
        if (setting.kind != TuningSetting::Kind::real) continue;
        tavrel_assert(at < kWords);
        put_double(at, settings.*setting.real);
        at += kWordsPerDouble;
    }
    tavrel_assert(at == kWords);
}

SettingsAgreement::SettingsAgreement(int refusal_exit_code) {
    // INT_MIN in a word and in its complement's place changes neither the
    // largest nor the smallest value of the others.
    for (int& word : words_) word = INT_MIN;
    words_[kRefusal] = refusal_exit_code;
    words_[kFrontEnd] = 0;
}

void SettingsAgreement::put(int at, int value) {
    words_[at] = value;
    words_[at + 1] = ~value;
}

void SettingsAgreement::put_double(int at, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    put(at, static_cast<int>(static_cast<std::uint32_t>(bits >> 32)));
    put(at + 2, static_cast<int>(static_cast<std::uint32_t>(bits)));
}

void SettingsAgreement::agree(ProcessGroup* group) {
    group->largest(words_, kWords);
}

bool SettingsAgreement::same(int at) const {
    return words_[at] == smallest(at);
}

AnalysisStatus SettingsAgreement::differences(int rank) const {
    std::string line;
    if (!same(kEpochs)) {
        line = must_be_the_same(tuning_setting_of_kind(TuningSetting::Kind::whole).name) +
               ", not from " + std::to_string(smallest(kEpochs)) + " to " +
               std::to_string(words_[kEpochs]);
    } else if (!same(kModel)) {
        line = must_be_the_same(tuning_setting_of_kind(TuningSetting::Kind::model).name) +
               ", not from " + distance_model_name(static_cast<DistanceModel>(smallest(kModel))) +
               " to " + distance_model_name(static_cast<DistanceModel>(words_[kModel]));
    } else {
        int at = kRates;
        for (const TuningSetting& setting : kTuningSettings) {
            if (setting.kind != TuningSetting::Kind::real) continue;
            if (line.empty() && (!same(at) || !same(at + 2))) line = must_be_the_same(setting.name);
            at += kWordsPerDouble;
        }
    }
    if (line.empty()) return AnalysisStatus::success();
    // Process 0 shows the line; the others end with it, silently.
    if (rank != 0) return AnalysisStatus::silent_failure(kExitError);
    return AnalysisStatus::failure(line);
}
