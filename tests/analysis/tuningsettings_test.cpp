// The table of the tuning settings: how each setting's text is read and
// checked, its defaults, and the documentation's tables of options beside it.

#include "analysis/tuningsettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/distancemodels.h"

TEST(TuningSettings, LeadingWholeNumberByItsTrueValue) {
    struct Case {
        const char* text;
        bool fits;
        int value;  // when it fits
    };
    const Case cases[] = {
        {"100", true, 100},
        {" 7 epochs", true, 7},
        {"+5", true, 5},
        {"-5", true, -5},
        {"abc", true, 0},
        {"", true, 0},
        {"0012", true, 12},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        // What atoi would wrap to 1, -2147483648 and -1294967296.
        {"4294967297", false, 0},
        {"2147483648", false, 0},
        {"3000000000", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999999999", false, 0},
        {"2147483648abc", false, 0},
    };
    for (const Case& c : cases) {
        int value = 12345;
        EXPECT_EQ(read_leading_int(c.text, &value), c.fits) << c.text;
        EXPECT_EQ(value, c.fits ? c.value : 12345) << c.text;
    }
}

TEST(TuningSettings, EpochsFromOneToTheLargestIntShowingWhatWasGiven) {
    const TuningSetting* epochs = find_tuning_setting("epochs");
    ASSERT_NE(epochs, nullptr);
    struct Case {
        const char* text;
        std::string refusal;  // empty: accepted
        int epochs;
    };
    const std::string refused = "Error: epochs must be a whole number from 1 to 2147483647, not ";
    const Case cases[] = {
        {"1", "", 1},
        {" 7 epochs", "", 7},
        {"2147483647", "", 2147483647},
        {"0", refused + "0", 0},
        {"-3", refused + "-3", 0},
        {"none", refused + "none", 0},
        {"4294967297", refused + "4294967297", 0},
        {"3000000000", refused + "3000000000", 0},
        {"0\x1b[2J", refused + "0\\x1b[2J", 0},
    };
    for (const Case& c : cases) {
        AnalysisSettings settings;
        settings.epochs = -1;
        const AnalysisStatus status = epochs->read(c.text, &settings);
        EXPECT_EQ(status.message(), c.refusal) << c.text;
        if (c.refusal.empty()) {
            EXPECT_TRUE(status.ok());
            EXPECT_EQ(settings.epochs, c.epochs) << c.text;
        } else {
            EXPECT_EQ(status.exit_code(), 1);
            EXPECT_EQ(settings.epochs, -1) << c.text;
        }
    }
}

// Each setting's text as the command line and the window give it, read into
// the settings, and the checks of what no run can take.
TEST(TuningSettings, ReadAndChecked) {
    struct Case {
        const char* name;
        const char* text;
        const char* refusal;  // of the reading or, after it, of the checks; empty: none
    };
    const Case cases[] = {
        {"conscience_learning_rate", "0.5", ""},
        {"conscience_learning_rate", "1",
         "Error: conscience_learning_rate must be at least 0 and below 1, not 1"},
        {"conscience_learning_rate", "x", ""},
        {"kohonen_learning_rate", "-2",
         "Error: kohonen_learning_rate must be a finite number of at least 0, not -2"},
        {"kohonen_learning_rate", "1e999",
         "Error: kohonen_learning_rate must be a finite number of at least 0, not inf"},
        {"convergence_threshold", "-1", ""},
        {"convergence_threshold", "nan",
         "Error: convergence_threshold must be a finite number, not nan"},
        {"distance_metric", "K2P", ""},
        {"distance_metric", "k2p", "Unknown distance metric (model)"},
        {"distance_metric", "Euclidean", "Unknown distance metric (model)"},
        {"epochs", "12", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.text);
        const TuningSetting* setting = find_tuning_setting(c.name);
        ASSERT_NE(setting, nullptr);
        AnalysisSettings settings;
        AnalysisStatus status = setting->read(c.text, &settings);
        if (status.ok()) status = check_tuning(settings);
        EXPECT_EQ(status.message(), c.refusal);
        EXPECT_EQ(status.exit_code(), std::string(c.refusal).empty() ? 0 : 1);
    }
    AnalysisSettings settings;
    ASSERT_TRUE(find_tuning_setting("distance_metric")->read("K2P", &settings).ok());
    EXPECT_EQ(settings.distance_metric, k2p_distance);
    ASSERT_TRUE(find_tuning_setting("conscience_learning_rate")->read(" 0.5x", &settings).ok());
    EXPECT_EQ(settings.conscience_learning_rate, 0.5);
    EXPECT_EQ(find_tuning_setting("-epochs"), nullptr);
}

// The order of application, the options, the window's labels and the
// defaults as the window's fields show them.
TEST(TuningSettings, TheTable) {
    struct Row {
        const char* option;
        const char* label;  // null: no text field
        const char* default_text;
    };
    const Row rows[] = {
        {"-conscience_learning_rate", "Conscience Learning Rate:", "0.001"},
        {"-kohonen_learning_rate", "Kohonen Learning Rate:", "0.04"},
        {"-convergence_threshold", "Convergence Threshold:", "0.25"},
        {"-distance_metric", nullptr, "Euclidian"},
        {"-epochs", "Starting Epochs:", "100"},
    };
    ASSERT_EQ(std::size(rows), std::size(kTuningSettings));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const TuningSetting& setting = kTuningSettings[i];
        EXPECT_EQ(setting.option(), rows[i].option);
        EXPECT_EQ(setting.label == nullptr, rows[i].label == nullptr) << rows[i].option;
        if (setting.label != nullptr && rows[i].label != nullptr) {
            EXPECT_STREQ(setting.label, rows[i].label);
        }
        EXPECT_EQ(setting.default_text(), rows[i].default_text);
    }
    // The defaults pass the checks.
    EXPECT_TRUE(check_tuning(AnalysisSettings()).ok());
}

namespace {

// The rows of the options table of a Markdown file: the lines that begin
// with "| `-".
std::vector<std::string> option_rows(const std::string& file) {
    std::ifstream in(std::string(TAVREL_SOURCE_DIR) + "/" + file);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| `-", 0) == 0) rows.push_back(line);
    }
    return rows;
}

// The cells of a table row, without their blanks.
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> result;
    std::istringstream in(row.substr(1));
    for (std::string cell; std::getline(in, cell, '|');) {
        const std::size_t first = cell.find_first_not_of(' ');
        const std::size_t last = cell.find_last_not_of(' ');
        result.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    return result;
}

bool accepts(const TuningSetting& setting, double value) {
    AnalysisSettings settings;
    settings.*setting.real = value;
    return setting.check(settings).ok();
}

// A real number's value as the option tables give it: "real number", the
// bounds a run takes (", at least L", " and below U"), then prose after a
// colon. The check must take what the bounds say and refuse what they
// leave out, and, a real number being finite, refuse nan and the
// infinities.
void expect_real_bounds(const TuningSetting& setting, const std::string& value) {
    static const std::regex shape(
        "real number(?:, at least ([^ :,]+))?(?:(?:,| and) below ([^ :,]+))?(?:: .*)?");
    std::smatch bounds;
    ASSERT_TRUE(std::regex_match(value, bounds, shape)) << value;
    const double infinity = std::numeric_limits<double>::infinity();
    const double largest = std::numeric_limits<double>::max();
    if (bounds[1].matched) {
        const double lowest = std::stod(bounds[1]);
        EXPECT_TRUE(accepts(setting, lowest)) << lowest;
        EXPECT_FALSE(accepts(setting, std::nextafter(lowest, -infinity))) << lowest;
    } else {
        EXPECT_TRUE(accepts(setting, -largest));
    }
    if (bounds[2].matched) {
        const double below = std::stod(bounds[2]);
        EXPECT_FALSE(accepts(setting, below)) << below;
        EXPECT_TRUE(accepts(setting, std::nextafter(below, -infinity))) << below;
    } else {
        EXPECT_TRUE(accepts(setting, largest));
    }
    for (const double not_finite : {std::nan(""), infinity, -infinity}) {
        EXPECT_FALSE(accepts(setting, not_finite)) << not_finite;
    }
}

bool reads(const TuningSetting& setting, long long value) {
    AnalysisSettings settings;
    return setting.read(std::to_string(value).c_str(), &settings).ok();
}

// A whole number's value: "whole number from L to H", the table's bounds,
// which its text is read within, then prose after a colon.
void expect_whole_bounds(const TuningSetting& setting, const std::string& value) {
    static const std::regex shape("whole number from (-?[0-9]+) to (-?[0-9]+)(?:: .*)?");
    std::smatch bounds;
    ASSERT_TRUE(std::regex_match(value, bounds, shape)) << value;
    const long long lowest = std::stoll(bounds[1]);
    const long long highest = std::stoll(bounds[2]);
    EXPECT_EQ(lowest, setting.lowest);
    EXPECT_EQ(highest, setting.highest);
    EXPECT_TRUE(reads(setting, lowest) && reads(setting, highest));
    EXPECT_FALSE(reads(setting, lowest - 1));
    EXPECT_FALSE(reads(setting, highest + 1));
}

}  // namespace

// The README and the reference list the same options with the same words,
// and each tuning setting has one row there: its option, its kind of value
// with the bounds a run takes, and its default. (The names of the model's
// value are the next test's; the prose after a value's colon is for the
// reader alone.)
TEST(TuningSettings, TheDocumentsTablesAgreeWithTheTable) {
    EXPECT_EQ(option_rows("README.md"), option_rows("docs/usage.md"));
    for (const char* file : {"README.md", "docs/usage.md"}) {
        for (const TuningSetting& setting : kTuningSettings) {
            SCOPED_TRACE(std::string(file) + " " + setting.option());
            int found = 0;
            for (const std::string& row : option_rows(file)) {
                const std::vector<std::string> c = cells(row);
                ASSERT_EQ(c.size(), 3u) << row;
                if (c[0] != "`" + setting.option() + "`") continue;
                ++found;
                switch (setting.kind) {
                    case TuningSetting::Kind::real:
                        expect_real_bounds(setting, c[1]);
                        break;
                    case TuningSetting::Kind::whole:
                        expect_whole_bounds(setting, c[1]);
                        break;
                    case TuningSetting::Kind::model:
                        break;
                }
                const std::string shown = setting.kind == TuningSetting::Kind::model
                                              ? "`" + setting.default_text() + "`"
                                              : setting.default_text();
                EXPECT_EQ(c[2], shown);
            }
            EXPECT_EQ(found, 1);
        }
    }
}

namespace {

// The words in backquotes of `text`, in sorted order.
std::vector<std::string> quoted_words(const std::string& text) {
    std::vector<std::string> words;
    for (std::size_t open = text.find('`'); open != std::string::npos;) {
        const std::size_t close = text.find('`', open + 1);
        if (close == std::string::npos) break;
        words.push_back(text.substr(open + 1, close - open - 1));
        open = text.find('`', close + 1);
    }
    std::sort(words.begin(), words.end());
    return words;
}

// The first setting of a kind; null when the table has none.
const TuningSetting* tuning_setting_of_kind(TuningSetting::Kind kind) {
    const auto found = std::find_if(std::begin(kTuningSettings), std::end(kTuningSettings),
                                    [kind](const TuningSetting& s) { return s.kind == kind; });
    return found != std::end(kTuningSettings) ? found : nullptr;
}

// The names of the distance models in the records, in sorted order.
std::vector<std::string> model_names() {
    std::vector<std::string> names;
    for (const DistanceModelRecord& model : kDistanceModels) names.push_back(model.name);
    std::sort(names.begin(), names.end());
    return names;
}

// The names that the entries of docs/method.md's "Distance models" list
// begin with ("- `K2P`, `F81`, `F84`: ...").
std::vector<std::string> method_model_names() {
    std::ifstream in(std::string(TAVREL_SOURCE_DIR) + "/docs/method.md");
    std::string described;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) inside = line == "## Distance models";
        if (inside && line.rfind("- `", 0) == 0) described += line.substr(0, line.find("`:") + 1);
    }
    return quoted_words(described);
}

}  // namespace

// The documents name every distance model of the records, and no other: the
// option tables' values of the model's option and the models of the method.
TEST(TuningSettings, TheDocumentsListEveryDistanceModel) {
    const TuningSetting* model = tuning_setting_of_kind(TuningSetting::Kind::model);
    ASSERT_NE(model, nullptr);
    const std::string option = model->option();
    for (const char* file : {"README.md", "docs/usage.md"}) {
        SCOPED_TRACE(file);
        int found = 0;
        for (const std::string& row : option_rows(file)) {
            const std::vector<std::string> c = cells(row);
            ASSERT_EQ(c.size(), 3u) << row;
            if (c[0] != "`" + option + "`") continue;
            ++found;
            EXPECT_EQ(quoted_words(c[1]), model_names());
        }
        EXPECT_EQ(found, 1);
    }
    EXPECT_EQ(method_model_names(), model_names());
}

// The window's radio buttons as docs/usage.md lists them, top down: each
// row a button's label in double quotes and the model's name in backquotes,
// in the records' order, which is the window's.
TEST(TuningSettings, TheUsageListsTheWindowsModelsInItsOrder) {
    std::ifstream in(std::string(TAVREL_SOURCE_DIR) + "/docs/usage.md");
    std::vector<std::string> listed;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| \"", 0) != 0) continue;
        const std::vector<std::string> c = cells(line);
        ASSERT_EQ(c.size(), 2u) << line;
        listed.push_back(c[0] + " " + c[1]);
    }
    std::vector<std::string> models;
    for (const DistanceModelRecord& model : kDistanceModels) {
        models.push_back(std::string("\"") + model.label + "\" `" + model.name + "`");
    }
    EXPECT_EQ(listed, models);
}
