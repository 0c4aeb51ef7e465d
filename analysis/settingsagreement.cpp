/*
 * Packs this process's refusal exit code, its front-end flag and every tuning setting into an int
 * array, each setting value beside its bitwise complement, and reduces the array with one
 * elementwise maximum over the group. After that reduction, a value's word holds the largest value
 * and its complement word holds the complement of the smallest. smallest() and same() can then
 * judge agreement without a second collective. differences() walks the same layout as the
 * constructor to name the first setting that differs.
 */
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

// The order of the comparison: the epochs' difference is shown before the
// model's and the rates'.
constexpr TuningSetting::Kind kKindsInOrder[] = {
    TuningSetting::Kind::whole, TuningSetting::Kind::model, TuningSetting::Kind::real};

const DistanceModelRecord& model_of(const AnalysisSettings& settings) {
    const DistanceModelRecord* model = distance_model_of(settings.distance_metric);
    tavrel_assert(model != nullptr);
    return *model;
}

}  // namespace

int SettingsAgreement::words_of(TuningSetting::Kind kind) {
    switch (kind) {
        case TuningSetting::Kind::whole:
        case TuningSetting::Kind::model:
            return kWordsPerInt;
        case TuningSetting::Kind::real:
            return kWordsPerDouble;
    }
    // Reached only for a value outside the three enumerators that the switch covers.
    return kWordsPerInt;
}

template <typename Visit>
int SettingsAgreement::lay_out(const Visit& visit) {
    // Each kind's settings are laid out one after another in kKindsInOrder's order, so the
    // constructor, word_count and differences see the same offsets. For example, two whole
    // settings, one model and one real would take words 2 to 5, 6 to 7 and 8 to 11, and lay_out
    // would return 12.
    int at = kSettings;
    int laid = 0;
    for (const TuningSetting::Kind kind : kKindsInOrder) {
        for (const TuningSetting& setting : kTuningSettings) {
            if (setting.kind != kind) continue;
            tavrel_assert(at + words_of(kind) <= kMostWords);
            visit(setting, at);
            at += words_of(kind);
            ++laid;
        }
    }
    // Every kind has its place in the order.
    tavrel_assert(laid == kTuningSettingCount);
    return at;
}

int SettingsAgreement::word_count() {
    // Only the words in use go into the collective, never the rest of the kMostWords array.
    return lay_out([](const TuningSetting&, int) {});
}

SettingsAgreement::SettingsAgreement(const AnalysisSettings& settings, bool front_end) {
    // A process with settings brings refusal 0, so the reduced refusal stays 0 unless some process
    // refused.
    words_[kRefusal] = 0;
    words_[kFrontEnd] = front_end ? 1 : 0;
    lay_out([&](const TuningSetting& setting, int at) {
        switch (setting.kind) {
            case TuningSetting::Kind::whole:
                put(at, settings.*setting.whole);
                break;
            case TuningSetting::Kind::model:
                put(at, static_cast<int>(model_of(settings).model));
                break;
            case TuningSetting::Kind::real:
                put_double(at, settings.*setting.real);
                break;
        }
    });
}

SettingsAgreement::SettingsAgreement(int refusal_exit_code) {
    // INT_MIN in a word and in its complement's place changes neither the
    // largest nor the smallest value of the others.
    for (int& word : words_) word = INT_MIN;
    words_[kRefusal] = refusal_exit_code;
    words_[kFrontEnd] = 0;
}

// After the maximum, words_[at + 1] holds the largest complement, which is the complement of the
// smallest value: with values 3 and 7, words_[at] becomes 7 and words_[at + 1] becomes ~3.
void SettingsAgreement::put(int at, int value) {
    words_[at] = value;
    words_[at + 1] = ~value;
}

// The double is compared by its bit pattern, high 32 bits then low, each as its own int pair, so
// two values count as the same only when all 64 bits agree.
void SettingsAgreement::put_double(int at, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    put(at, static_cast<int>(static_cast<std::uint32_t>(bits >> 32)));
    put(at + kWordsPerInt, static_cast<int>(static_cast<std::uint32_t>(bits)));
}

void SettingsAgreement::agree(ProcessGroup* group) {
    group->largest(words_, word_count());
}

bool SettingsAgreement::same(int at) const {
    return words_[at] == smallest(at);
}

AnalysisStatus SettingsAgreement::differences(int rank) const {
    std::string line;
    lay_out([&](const TuningSetting& setting, int at) {
        // Only the first difference in the comparison order is reported; every later setting is
        // skipped once line is set.
        if (!line.empty()) return;
        switch (setting.kind) {
            case TuningSetting::Kind::whole:
                if (same(at)) return;
                line = must_be_the_same(setting.name) + ", not from " +
                       std::to_string(smallest(at)) + " to " + std::to_string(words_[at]);
                return;
            case TuningSetting::Kind::model:
                if (same(at)) return;
                line = must_be_the_same(setting.name) + ", not from " +
                       distance_model_name(static_cast<DistanceModel>(smallest(at))) + " to " +
                       distance_model_name(static_cast<DistanceModel>(words_[at]));
                return;
            case TuningSetting::Kind::real:
                // A real setting is named without values, since its words carry bit halves rather
                // than a readable number.
                if (!same(at) || !same(at + kWordsPerInt)) line = must_be_the_same(setting.name);
                return;
        }
    });
    if (line.empty()) return AnalysisStatus::success();
    // Process 0 shows the line; the others end with it, silently.
    if (rank != 0) return AnalysisStatus::silent_failure(kExitError);
    return AnalysisStatus::failure(line);
}
