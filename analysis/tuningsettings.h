#pragma once

#include <string>

#include "analysis/analysissettings.h"
#include "analysis/analysisstatus.h"

// The user's tuning settings, each with everything a user meets of it: its
// name (the command-line option without its dash, and the word of every
// message about it), the window's label, its default, how its text is read
// and how its value is checked. The command line, the window's fields, the
// MPI processes' agreement and the defaults all come from this table.
//
// Each kind has one builder of its rows (tuningsettings.cpp): a whole
// number's reading, check and default come from its field and bounds, a
// real number's from its field and a check of its own. The window gives
// every setting but the model a text field of its own, and stops at start-up
// when one has none. A new field and its label need more of the window's
// settings column than it has left (docs/architecture.md, the window's
// layout).
struct TuningSetting {
    enum class Kind { real, model, whole };

    // "conscience_learning_rate": the option is "-" and the name.
    const char* name;
    Kind kind;
    // The field of a real-number setting; null for the others.
    double AnalysisSettings::*real;
    // The field of a whole-number setting and the values it may take, from
    // the lowest to the highest; null and unused for the others.
    int AnalysisSettings::*whole;
    int lowest;
    int highest;
    // The label of the window's text field; null for the distance model,
    // which the window offers as a radio group (distancemodels.h).
    const char* label;
    // Reads `text` into `settings`: a real number as atof reads it, a whole
    // number as atoi does but by its true value, a model by its name.
    // Refuses a text that gives no value a run could take (an unknown
    // model, a whole number out of range), showing the text as given.
    AnalysisStatus (*read)(const char* text, AnalysisSettings* settings);
    // Refuses a value that no run can work with.
    AnalysisStatus (*check)(const AnalysisSettings& settings);
    // The default as the window's field shows it first.
    std::string (*default_text)();

    std::string option() const { return std::string("-") + name; }
};

// The number of tuning settings.
constexpr int kTuningSettingCount = 5;

// The settings, in the order in which the command line and the window read
// and apply them. Reading stops at the first refusal; the checks come
// afterwards, in the same order. The build fails when the count is not the
// table's rows or two rows share a name.
extern const TuningSetting kTuningSettings[kTuningSettingCount];

// The entry of the setting called `name`; null for any other name.
const TuningSetting* find_tuning_setting(const std::string& name);

// Every check of the table, in its order: the first refusal, or success.
AnalysisStatus check_tuning(const AnalysisSettings& settings);

// Reads the whole number at the start of `text` as atoi does (leading white
// space, a sign, the digits that follow; whatever comes after is ignored,
// and a text without digits gives 0), but by its true value: false when
// that value does not fit an int, where atoi would wrap it.
bool read_leading_int(const char* text, int* value);
