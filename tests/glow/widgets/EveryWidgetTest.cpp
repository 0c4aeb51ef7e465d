// The tests' list of every widget (EveryWidget.h) against the toolkit's
// headers: a widget class or a quick palette Add that the list leaves out
// fails here by name, so that the tables checked against the list hear of
// it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/glow/widgets/EveryWidget.h"

namespace {

const std::string kWidgetsDir = std::string(TAVREL_SOURCE_DIR) + "/glow/widgets";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each match of the first group of `pattern` in `text`.
std::set<std::string> Matches(const std::string& text, const std::regex& pattern) {
    std::set<std::string> found;
    for (std::sregex_iterator m(text.begin(), text.end(), pattern), end; m != end; ++m)
        found.insert((*m)[1]);
    return found;
}

}  // namespace

TEST(EveryWidget, TheListHoldsEveryWidgetClassOfTheHeaders) {
    // "class GlowFooWidget : public GlowBar", but for the subwindow laid
    // over a widget, which is none.
    const std::regex declared(R"(\nclass (Glow[A-Za-z]*Widget) : public (?!GlowSubwindow\b))");
    std::set<std::string> classes;
    for (const auto& entry : std::filesystem::directory_iterator(kWidgetsDir)) {
        if (entry.path().extension() != ".h") continue;
        for (const std::string& c : Matches(ReadFile(entry.path().string()), declared))
            classes.insert(c);
    }
    classes.insert("GlowWidget");
    ASSERT_GT(classes.size(), 10u) << "no widget classes found in " << kWidgetsDir;
    std::set<std::string> listed;
    for (const widgettest::WidgetKind& kind : widgettest::kEveryWidget) {
        EXPECT_TRUE(listed.insert(kind.name).second) << kind.name << " is listed twice";
    }
    for (const std::string& c : classes) {
        EXPECT_EQ(listed.count(c), 1u) << c << " is a widget of glow/widgets that "
                                       << "tests/glow/widgets/EveryWidget.h does not list";
    }
    for (const std::string& l : listed) {
        EXPECT_EQ(classes.count(l), 1u) << l << " is listed but no header of glow/widgets "
                                        << "declares it";
    }
}

TEST(EveryWidget, EachAddOfTheQuickPaletteMakesAListedWidget) {
    // "GlowFooWidget* AddFoo(" in the palette's header.
    const std::string header = ReadFile(kWidgetsDir + "/GlowQuickPalette.h");
    const std::regex add(R"(\n    (Glow[A-Za-z]*Widget)\* (Add[A-Za-z]*)\()");
    std::set<std::string> declared;
    for (std::sregex_iterator m(header.begin(), header.end(), add), end; m != end; ++m) {
        declared.insert((*m)[2]);
        bool listed = false;
        for (const widgettest::WidgetKind& kind : widgettest::kEveryWidget) {
            listed = listed || (kind.name == (*m)[1] && kind.paletteAdd != nullptr &&
                                kind.paletteAdd == (*m)[2]);
        }
        EXPECT_TRUE(listed) << (*m)[2] << " makes a " << (*m)[1]
                            << ", which tests/glow/widgets/EveryWidget.h does not give it";
    }
    ASSERT_GT(declared.size(), 10u) << "no Add operations found in GlowQuickPalette.h";
    for (const widgettest::WidgetKind& kind : widgettest::kEveryWidget) {
        if (kind.paletteAdd != nullptr) {
            EXPECT_EQ(declared.count(kind.paletteAdd), 1u)
                << kind.name << "'s " << kind.paletteAdd << " is no Add of GlowQuickPalette.h";
        }
    }
}
