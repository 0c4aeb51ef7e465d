#pragma once

#include "analysis/analysissettings.h"
#include "analysis/analysisstatus.h"
#include "analysis/tuningsettings.h"

class ProcessGroup;

// What the processes of an MPI group agree on before the first epoch, in
// one collective: whether a process refused its own settings (then every
// process ends with the largest exit code), whether a front end is attached
// anywhere, and that every process runs with the same settings. The
// exchange after every epoch needs the same epochs everywhere, and a split
// must not depend on which process classifies which taxa.
//
// Each setting travels as int words, each beside its complement, so that
// the largest of both gives the largest and the smallest word over all
// processes: they are equal exactly when every process has the same value.
// The words follow the table of tuning settings (tuningsettings.h): a whole
// number or the model in one word, a real number in two.
class SettingsAgreement {
public:
    // A process that takes part with its tuning settings and its front end.
    SettingsAgreement(const AnalysisSettings& settings, bool front_end);
    // A process that refused its own settings: it brings its exit code and
    // takes no part in the comparison.
    explicit SettingsAgreement(int refusal_exit_code);

    // The collective; every process of the group calls it once.
    void agree(ProcessGroup* group);

    // After agree(): the largest refusal exit code, 0 when none refused.
    int refusal() const { return words_[kRefusal]; }
    // After agree(): whether any process has a front end attached.
    bool front_end() const { return words_[kFrontEnd] != 0; }
    // After agree(): the first setting that differs between processes, as
    // the line process 0 shows (other processes end silently); success
    // when all agree. The whole numbers come first, then the model, then
    // the real numbers, each kind in the table's order.
    AnalysisStatus differences(int rank) const;

private:
    static constexpr int kRefusal = 0;
    static constexpr int kFrontEnd = 1;
    // The first word of the settings.
    static constexpr int kSettings = 2;
    // A word beside its complement; a double in two such pairs.
    static constexpr int kWordsPerInt = 2;
    static constexpr int kWordsPerDouble = 2 * kWordsPerInt;
    // Room for every setting, were each a double; the words in use are
    // those of the settings the table holds.
    static constexpr int kMostWords = kSettings + kTuningSettingCount * kWordsPerDouble;

    // The words of a setting of `kind`.
    static int words_of(TuningSetting::Kind kind);
    // Calls visit(setting, at) for each setting with its first word, in the
    // order of the comparison, and gives the number of words in use.
    template <typename Visit>
    static int lay_out(const Visit& visit);
    static int word_count();

    void put(int at, int value);
    void put_double(int at, double value);
    bool same(int at) const;
    int smallest(int at) const { return ~words_[at + 1]; }

    int words_[kMostWords];
};
