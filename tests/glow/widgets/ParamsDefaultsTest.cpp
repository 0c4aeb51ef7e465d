// The default parameter records: every value, and ready for records that
// other files build during start-up.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "glow/widgets/GlowCheckBoxWidget.h"
#include "glow/widgets/GlowFixedSizeWidgetWindow.h"
#include "glow/widgets/GlowLabelWidget.h"
#include "glow/widgets/GlowLabeledPopupMenuWidget.h"
#include "glow/widgets/GlowLabeledSliderWidget.h"
#include "glow/widgets/GlowLabeledTextFieldWidget.h"
#include "glow/widgets/GlowMenuButtonWidget.h"
#include "glow/widgets/GlowMessageWindow.h"
#include "glow/widgets/GlowPanelWidget.h"
#include "glow/widgets/GlowPushButtonWidget.h"
#include "glow/widgets/GlowRadioButtonWidget.h"
#include "glow/widgets/GlowRadioGroupWidget.h"
#include "glow/widgets/GlowScrollBarWidget.h"
#include "glow/widgets/GlowSeparatorWidget.h"
#include "glow/widgets/GlowSliderWidget.h"
#include "glow/widgets/GlowTextFieldWidget.h"
#include "glow/widgets/GlowTextFieldWindow.h"
#include "glow/widgets/GlowWidgetSubwindow.h"

using glow::GlowColor;

namespace {

// Built by this file's start-up code, which may run before the library's:
// the defaults they copy must already be there.
const glow::GlowPushButtonParams startupButton;
// Each of these start-up records copies its class's defaults when it is constructed. Static
// storage is zero-filled before dynamic initialisation, so a record built ahead of the library's
// defaults would hold zeros, null pointers and black colours, which the checks in ReadyAtStartUp
// would reject.
const glow::GlowRadioGroupParams startupGroup;
const glow::GlowWidgetSubwindowParams startupSubwindow;
const glow::GlowLabeledSliderParams startupSlider;
const glow::GlowLabeledPopupMenuParams startupPopup;

::testing::AssertionResult Bytes(GlowColor c, int r, int g, int b, int a = 255) {
    // All four channels must match. Alpha defaults to 255, so callers that give only three bytes
    // are also requiring an opaque colour.
    if (c[0] == r && c[1] == g && c[2] == b && c[3] == a) return ::testing::AssertionSuccess();
    // On a mismatch the message shows the actual channels, each cast to int so they print as
    // numbers. The test's own streamed text is appended after this.
    return ::testing::AssertionFailure() << "(" << int(c[0]) << ", " << int(c[1]) << ", "
                                         << int(c[2]) << ", " << int(c[3]) << ")";
}

}  // namespace

// Each value checked here is non-zero, non-null or non-empty in a way a zero-filled record could
// not give. Examples are height 25, the "> " mark and a box colour of 178, so a record copied
// before its defaults were filled would fail at least one check.
TEST(ParamsDefaults, ReadyAtStartUp) {
    EXPECT_EQ(startupButton.height, 25);
    EXPECT_STREQ(startupButton.text, "");
    EXPECT_TRUE(Bytes(startupButton.boxColor, 178, 178, 178));
    // The radio group's default style is the panel's transparent style, not the plain style that
    // GlowPanelParams itself defaults to (see the GlowPanelParams row below).
    EXPECT_EQ(startupGroup.style, glow::GlowPanelParams::transparentStyle);
    EXPECT_FALSE(startupGroup.clipping);
    EXPECT_TRUE(Bytes(startupGroup.darkBevelColor, 102, 102, 102));
    // A subwindow record's default width is -1, where the labelled slider below defaults to 130. A
    // zeroed record would give 0 for both.
    EXPECT_EQ(startupSubwindow.width, -1);
    EXPECT_TRUE(Bytes(startupSubwindow.backColor, 204, 204, 204));
    EXPECT_EQ(startupSlider.width, 130);
    EXPECT_TRUE(Bytes(startupSlider.pressedThumbColor, 204, 153, 153));
    EXPECT_EQ(startupSlider.labelHeight, 15);
    EXPECT_EQ(startupPopup.width, 200);
    EXPECT_STREQ(startupPopup.mark, "> ");
    EXPECT_TRUE(Bytes(startupPopup.hiliteLabelTextColor, 204, 0, 0));
}

// The menus', scroll bars', sliders' and text-entry window's colours, each
// the float colour of its record's table as GlowColor's float constructor
// makes it.
TEST(ParamsDefaults, ColoursOfTheFurtherControlsAreTheirFloatColours) {
    using F = GlowColor;
    // These records are built inside the test, long after start-up, so they read the defaults in
    // their final state.
    const glow::GlowMenuButtonParams m;
    const glow::GlowPopupMenuParams pm;
    const glow::GlowLabeledPopupMenuParams lp;
    const glow::GlowScrollBarParams sb;
    const glow::GlowSliderParams sl;
    const glow::GlowLabeledSliderParams ls;
    const glow::GlowTextFieldWindowParams tw;
    // Each case names a colour field, its actual default and the colour the float constructor
    // makes from the table's floats. The comparison then needs no byte values restated by hand.
    const struct {
        const char* name;
        GlowColor actual;
        GlowColor expected;
    } cases[] = {
        {"menu box", m.boxColor, F(0.7f, 0.7f, 0.7f)},
        {"menu text", m.textColor, F(0.0f, 0.0f, 0.0f)},
        {"menu icon", m.iconColor, F(0.0f, 0.0f, 1.0f)},
        {"menu pressed box", m.pressedBoxColor, F(0.5f, 0.5f, 0.5f)},
        {"menu pressed text", m.pressedTextColor, F(1.0f, 0.7f, 0.7f)},
        {"menu pressed icon", m.pressedIconColor, F(1.0f, 0.7f, 0.7f)},
        {"menu inactive box", m.inactiveBoxColor, F(0.7f, 0.7f, 0.7f)},
        {"menu inactive text", m.inactiveTextColor, F(0.3f, 0.3f, 0.3f)},
        {"menu inactive icon", m.inactiveIconColor, F(0.3f, 0.3f, 0.3f)},
        {"menu inactive border", m.inactiveBorderColor, F(0.3f, 0.3f, 0.3f)},
        {"menu light bevel", m.lightBevelColor, F(1.0f, 1.0f, 1.0f)},
        {"menu dark bevel", m.darkBevelColor, F(0.2f, 0.2f, 0.2f)},
        {"pop-up pressed box", pm.pressedBoxColor, F(0.5f, 0.5f, 0.5f)},
        {"pop-up dark bevel", pm.darkBevelColor, F(0.2f, 0.2f, 0.2f)},
        {"labelled pop-up label", lp.labelTextColor, F(0.0f, 0.0f, 0.0f)},
        {"labelled pop-up highlight", lp.hiliteLabelTextColor, F(0.8f, 0.0f, 0.0f)},
        {"labelled pop-up inactive", lp.inactiveLabelTextColor, F(0.3f, 0.3f, 0.3f)},
        {"bar trough", sb.troughColor, F(0.5f, 0.5f, 0.5f)},
        {"bar thumb", sb.thumbColor, F(0.7f, 0.7f, 0.7f)},
        {"bar drag origin", sb.dragOriginColor, F(0.5f, 0.5f, 0.5f)},
        {"bar arrow box", sb.arrowBoxColor, F(0.7f, 0.7f, 0.7f)},
        {"bar arrow", sb.arrowColor, F(0.0f, 0.0f, 1.0f)},
        {"bar pressed trough", sb.pressedTroughColor, F(0.6f, 0.5f, 0.5f)},
        {"bar pressed thumb", sb.pressedThumbColor, F(0.8f, 0.6f, 0.6f)},
        {"bar pressed arrow box", sb.pressedArrowBoxColor, F(0.8f, 0.6f, 0.6f)},
        {"bar pressed arrow", sb.pressedArrowColor, F(1.0f, 0.0f, 0.0f)},
        {"bar inactive trough", sb.inactiveTroughColor, F(0.8f, 0.8f, 0.8f)},
        {"bar inactive thumb", sb.inactiveThumbColor, F(0.7f, 0.7f, 0.7f)},
        {"bar inactive arrow box", sb.inactiveArrowBoxColor, F(0.7f, 0.7f, 0.7f)},
        {"bar inactive arrow", sb.inactiveArrowColor, F(0.3f, 0.3f, 0.3f)},
        {"bar inactive border", sb.inactiveBorderColor, F(0.3f, 0.3f, 0.3f)},
        {"bar light bevel", sb.lightBevelColor, F(1.0f, 1.0f, 1.0f)},
        {"bar dark bevel", sb.darkBevelColor, F(0.3f, 0.3f, 0.3f)},
        {"slider trough", sl.troughColor, F(0.5f, 0.5f, 0.5f)},
        {"slider thumb", sl.thumbColor, F(0.7f, 0.7f, 0.7f)},
        {"slider tick", sl.tickColor, F(0.0f, 0.0f, 0.0f)},
        {"slider pressed thumb", sl.pressedThumbColor, F(0.8f, 0.6f, 0.6f)},
        {"slider inactive trough", sl.inactiveTroughColor, F(0.7f, 0.7f, 0.7f)},
        {"slider inactive thumb", sl.inactiveThumbColor, F(0.7f, 0.7f, 0.7f)},
        {"slider inactive tick", sl.inactiveTickColor, F(0.3f, 0.3f, 0.3f)},
        {"slider inactive border", sl.inactiveBorderColor, F(0.3f, 0.3f, 0.3f)},
        {"slider light bevel", sl.lightBevelColor, F(1.0f, 1.0f, 1.0f)},
        {"slider dark bevel", sl.darkBevelColor, F(0.3f, 0.3f, 0.3f)},
        {"slider label", ls.labelTextColor, F(0.0f, 0.0f, 0.0f)},
        {"slider inactive label", ls.labelInactiveTextColor, F(0.3f, 0.3f, 0.3f)},
        {"slider end labels", ls.minMaxTextColor, F(0.0f, 0.0f, 0.0f)},
        {"slider inactive end labels", ls.minMaxInactiveTextColor, F(0.3f, 0.3f, 0.3f)},
        {"entry back", tw.backColor, F(0.8f, 0.8f, 0.8f)},
        {"entry label", tw.labelColor, F(0.0f, 0.0f, 0.0f)},
        {"entry field back", tw.fieldBackColor, F(1.0f, 1.0f, 1.0f)},
        {"entry selection", tw.selectionColor, F(0.9f, 0.9f, 0.7f)},
        {"entry field text", tw.fieldTextColor, F(0.0f, 0.0f, 0.0f)},
        {"entry caret", tw.caretColor, F(0.4f, 0.4f, 0.5f)},
    };
    // Every case is checked even after one fails, and each failure is labelled with its case name.
    for (const auto& c : cases) {
        // The expected alpha is passed through as well, so the float constructor's alpha must also
        // match the record's alpha.
        EXPECT_TRUE(Bytes(c.actual, c.expected[0], c.expected[1], c.expected[2], c.expected[3]))
            << c.name;
    }
}

namespace {

// The defaults of each parameter record of the toolkit's widgets and widget
// windows, by the record's name.
struct RecordDefaults {
    // This must equal the class name that the header scan in EveryRecordOfTheWidgetsHasItsRow
    // captures, or that test reports a missing row and an unknown row.
    const char* record;
    // A captureless lambda, which converts to this plain function pointer. It builds one default
    // record and checks its fields with EXPECT macros, so one failing field does not stop the
    // rest.
    void (*check)();
};

// clang-format off
const RecordDefaults kRecords[] = {
    {"GlowLabelParams", [] {
         // A label clips by default, while the push button, radio group, text field and slider
         // rows below all expect clipping off.
         const glow::GlowLabelParams label;
         EXPECT_TRUE(label.clipping);
         EXPECT_EQ(label.width, 100);
         EXPECT_EQ(label.hMargin, 1);
         EXPECT_EQ(label.vMargin, 0);
         EXPECT_FALSE(label.opaque);
         // Fonts are compared with ==, which here goes through GlowFont's own comparison.
         EXPECT_TRUE(label.font == glow::GlowFont::helvetica12);
         EXPECT_TRUE(Bytes(label.backColor, 204, 204, 204));
         EXPECT_TRUE(Bytes(label.inactiveTextColor, 0, 0, 0));
     }},
    {"GlowPushButtonParams", [] {
         const glow::GlowPushButtonParams b;
         EXPECT_FALSE(b.clipping);
         // Both behavior and receiver default to zero or null, so a new button has no receiver
         // until one is given.
         EXPECT_EQ(b.behavior, 0);
         EXPECT_EQ(b.receiver, nullptr);
         EXPECT_TRUE(Bytes(b.downBoxColor, 127, 127, 127));
         EXPECT_TRUE(Bytes(b.downTextColor, 204, 204, 255));
         EXPECT_TRUE(Bytes(b.pressedTextColor, 255, 178, 178));
         EXPECT_TRUE(Bytes(b.inactiveDownBoxColor, 178, 178, 178));
         EXPECT_TRUE(Bytes(b.inactiveBorderColor, 76, 76, 76));
         EXPECT_TRUE(Bytes(b.darkBevelColor, 51, 51, 51));
     }},
    {"GlowCheckBoxParams", [] {
         const glow::GlowCheckBoxParams c;
         // Check boxes default to height 16, as radio buttons do below, rather than the push
         // button's 25.
         EXPECT_EQ(c.height, 16);
         EXPECT_EQ(c.spacing, 5);
         EXPECT_TRUE(Bytes(c.markColor, 0, 0, 255));
         EXPECT_TRUE(Bytes(c.pressedBoxColor, 102, 102, 102));
         EXPECT_TRUE(Bytes(c.pressedTextColor, 204, 0, 0));
     }},
    {"GlowRadioButtonParams", [] {
         const glow::GlowRadioButtonParams r;
         EXPECT_EQ(r.height, 16);
         EXPECT_TRUE(Bytes(r.pressedBoxColor, 127, 127, 127));
         EXPECT_TRUE(Bytes(r.pressedSpotColor, 255, 178, 178));
         EXPECT_TRUE(Bytes(r.inactiveSpotColor, 76, 76, 76));
     }},
    {"GlowRadioGroupParams", [] {
         const glow::GlowRadioGroupParams g;
         EXPECT_FALSE(g.clipping);
         EXPECT_EQ(g.width, 100);
         EXPECT_EQ(g.height, 100);
         // The same transparent style that ReadyAtStartUp checks on a start-up record, checked
         // here on one built at test time.
         EXPECT_EQ(g.style, glow::GlowPanelParams::transparentStyle);
         EXPECT_EQ(g.receiver, nullptr);
     }},
    {"GlowPanelParams", [] {
         const glow::GlowPanelParams p;
         EXPECT_TRUE(p.clipping);
         // The panel's own default style differs from the radio group's.
         EXPECT_EQ(p.style, glow::GlowPanelParams::plainStyle);
         EXPECT_TRUE(Bytes(p.lightBevelColor, 255, 255, 255));
     }},
    {"GlowSeparatorParams", [] {
         const glow::GlowSeparatorParams s;
         EXPECT_EQ(s.height, 4);
         EXPECT_TRUE(Bytes(s.darkColor, 76, 76, 76));
     }},
    {"GlowTextFieldParams", [] {
         const glow::GlowTextFieldParams f;
         EXPECT_FALSE(f.clipping);
         EXPECT_EQ(f.width, 100);
         EXPECT_EQ(f.height, 24);
         // The style is compared as a raw number, and the labelled text field row expects the same
         // value.
         EXPECT_EQ(f.style, 4);
         EXPECT_STREQ(f.text, "");
         EXPECT_TRUE(f.font == glow::GlowFont::helvetica12);
         // An empty selection at offset 0 matches the empty default text.
         EXPECT_EQ(f.selectionStart, 0);
         EXPECT_EQ(f.selectionEnd, 0);
         // The blink and auto-scroll intervals are checked as plain integers, 500 and 50.
         EXPECT_EQ(f.blinkInterval, 500);
         EXPECT_EQ(f.autoScrollInterval, 50);
         EXPECT_EQ(f.textMargin, 5);
         EXPECT_EQ(f.caretMargin, 2);
         EXPECT_TRUE(Bytes(f.backColor, 255, 255, 255));
         EXPECT_TRUE(Bytes(f.caretColor, 102, 102, 102));
         EXPECT_TRUE(Bytes(f.focusCaretColor, 0, 0, 255));
         EXPECT_TRUE(Bytes(f.selectionColor, 255, 204, 204));
         EXPECT_TRUE(Bytes(f.inactiveBackColor, 204, 204, 204));
         EXPECT_TRUE(Bytes(f.inactiveBorderColor, 76, 76, 76));
         EXPECT_TRUE(Bytes(f.darkBevelColor, 76, 76, 76));
     }},
    {"GlowLabeledTextFieldParams", [] {
         const glow::GlowLabeledTextFieldParams f;
         // The labelled text field repeats the plain text field's height 24 and style 4, and adds
         // its own label geometry.
         EXPECT_EQ(f.height, 24);
         EXPECT_EQ(f.style, 4);
         EXPECT_STREQ(f.labelText, "");
         EXPECT_TRUE(f.labelFont == glow::GlowFont::helvetica12);
         EXPECT_EQ(f.labelPosition, 0);
         EXPECT_EQ(f.labelWidth, 100);
         EXPECT_EQ(f.labelHeight, 20);
         EXPECT_EQ(f.labelSpacing, 5);
         EXPECT_TRUE(Bytes(f.labelColor, 0, 0, 0));
         EXPECT_TRUE(Bytes(f.inactiveLabelColor, 76, 76, 76));
     }},
    {"GlowMenuButtonParams", [] {
         const glow::GlowMenuButtonParams m;
         EXPECT_EQ(m.width, 100);
         EXPECT_EQ(m.height, 25);
         EXPECT_EQ(m.menu, nullptr);
         EXPECT_STREQ(m.text, "");
         // The default icon is the menu icon, which is also what the palette test's kAdds row
         // passes explicitly.
         EXPECT_EQ(m.iconType, glow::GlowMenuButtonWidget::menuIcon);
         EXPECT_EQ(m.spacing, 10);
     }},
    {"GlowPopupMenuParams", [] {
         const glow::GlowPopupMenuParams p;
         EXPECT_EQ(p.width, 200);
         EXPECT_EQ(p.height, 24);
         EXPECT_EQ(p.items, nullptr);
         // The initial item defaults to -1, not 0, for both the plain and the labelled pop-up.
         EXPECT_EQ(p.initial, -1);
         EXPECT_STREQ(p.mark, "> ");
         EXPECT_EQ(p.spacing, 10);
         EXPECT_EQ(p.receiver, nullptr);
     }},
    {"GlowLabeledPopupMenuParams", [] {
         const glow::GlowLabeledPopupMenuParams p;
         EXPECT_EQ(p.height, 24);
         EXPECT_EQ(p.items, nullptr);
         EXPECT_EQ(p.initial, -1);
         EXPECT_EQ(p.labelWidth, 100);
         EXPECT_EQ(p.labelHeight, 20);
         EXPECT_EQ(p.labelSpacing, 5);
     }},
    {"GlowScrollBarParams", [] {
         const glow::GlowScrollBarParams sb;
         // These width and height defaults, 120 by 20, are the starting size the palette test
         // expects of a scroll bar in a vertical palette. In a horizontal palette they are
         // swapped.
         EXPECT_EQ(sb.width, 120);
         EXPECT_EQ(sb.height, 20);
         EXPECT_EQ(sb.maximum, 1);
         EXPECT_EQ(sb.span, 1);
         EXPECT_EQ(sb.firstDelay, 400);
         EXPECT_EQ(sb.repeatInterval, 50);
         // The page step defaults to -1, not a positive step.
         EXPECT_EQ(sb.pageStep, -1);
     }},
    {"GlowSliderParams", [] {
         const glow::GlowSliderParams sl;
         EXPECT_FALSE(sl.clipping);
         // These width and height defaults, 130 by 30, are the palette slider's starting size in a
         // column. In a row they are swapped.
         EXPECT_EQ(sl.width, 130);
         EXPECT_EQ(sl.height, 30);
         EXPECT_EQ(sl.options, glow::noSliderOptions);
         EXPECT_EQ(sl.minimum, 0.0);
         EXPECT_EQ(sl.maximum, 1.0);
         EXPECT_EQ(sl.value, 0.0);
         EXPECT_EQ(sl.numTicks, 0);
         EXPECT_EQ(sl.receiver, nullptr);
     }},
    {"GlowLabeledSliderParams", [] {
         const glow::GlowLabeledSliderParams ls;
         EXPECT_EQ(ls.height, 30);
         EXPECT_EQ(ls.options, glow::noSliderOptions);
         EXPECT_EQ(ls.maximum, 1.0);
         // The label format defaults to null, so a labelled slider built from defaults has no
         // format string.
         EXPECT_EQ(ls.labelFormat, nullptr);
         EXPECT_EQ(ls.labelWidth, 100);
         EXPECT_EQ(ls.minMaxSize, 15);
     }},
    {"GlowWidgetWindowParams", [] {
         const glow::GlowWidgetWindowParams w;
         EXPECT_EQ(w.width, 100);
         EXPECT_EQ(w.x, -1);
         // The event masks and display mode are compared through Bits() as raw integers.
         EXPECT_EQ(w.eventMask.Bits(), 7u);
         EXPECT_EQ(w.inactiveEventMask.Bits(), 0u);
         EXPECT_EQ(w.displayMode.Bits(), 2u);
         EXPECT_STREQ(w.title, "");
         // The title defaults to an empty string, but the icon title defaults to null. The two are
         // checked with different macros for that reason.
         EXPECT_EQ(w.iconTitle, nullptr);
         EXPECT_TRUE(Bytes(w.backColor, 204, 204, 204));
     }},
    {"GlowWidgetSubwindowParams", [] {
         const glow::GlowWidgetSubwindowParams w;
         EXPECT_EQ(w.x, 0);
         EXPECT_EQ(w.y, 0);
         // A subwindow's width and height default to -1. Its position defaults to 0, unlike the
         // top-level window's x of -1.
         EXPECT_EQ(w.width, -1);
         EXPECT_EQ(w.height, -1);
         EXPECT_EQ(w.eventMask.Bits(), 7u);
         EXPECT_EQ(w.inactiveEventMask.Bits(), 0u);
         EXPECT_EQ(w.displayMode.Bits(), 2u);
         EXPECT_TRUE(Bytes(w.backColor, 204, 204, 204));
     }},
    {"GlowMessageWindowParams", [] {
         const glow::GlowMessageWindowParams m;
         // The message and text-field windows default to their own titles and a single "OK"
         // button, with the escape button index 1.
         EXPECT_STREQ(m.title, "Note");
         EXPECT_EQ(m.x, -1);
         EXPECT_EQ(m.y, -1);
         EXPECT_STREQ(m.text, "");
         EXPECT_STREQ(m.buttons, "OK");
         EXPECT_EQ(m.spacing, 10);
         EXPECT_EQ(m.enterButton, 0);
         EXPECT_EQ(m.escapeButton, 1);
         EXPECT_EQ(m.receiver, nullptr);
         EXPECT_TRUE(Bytes(m.backColor, 204, 204, 204));
         EXPECT_TRUE(Bytes(m.textColor, 0, 0, 0));
     }},
    {"GlowTextFieldWindowParams", [] {
         const glow::GlowTextFieldWindowParams tw;
         EXPECT_STREQ(tw.title, "Enter text");
         EXPECT_STREQ(tw.buttons, "OK");
         EXPECT_EQ(tw.fieldWidth, 100);
         // A mask character of 0 is the default here, whereas the palette's hidden text field
         // passes '*' explicitly.
         EXPECT_EQ(tw.maskChar, 0);
         EXPECT_EQ(tw.escapeButton, 1);
     }},
};
// clang-format on

}  // namespace

// Runs every row of kRecords. The trace attaches the record's name to any failing field inside its
// check.
TEST(ParamsDefaults, Values) {
    for (const RecordDefaults& r : kRecords) {
        SCOPED_TRACE(r.record);
        r.check();
    }
    // Changing a default changes the records made afterwards.
    glow::GlowLabelParams::defaults.hMargin = 4;
    // A temporary record built after the edit picks up the new margin of 4.
    EXPECT_EQ(glow::GlowLabelParams().hMargin, 4);
    // Restores the margin to 1, the value the GlowLabelParams row expects. Later tests in the same
    // process would otherwise see 4. This line still runs if the check above fails, since EXPECT
    // does not return.
    glow::GlowLabelParams::defaults.hMargin = 1;
}

// Every record of glow/widgets with defaults of its own ("static GlowFooParams
// defaults;" in a header) has its row above, and no row names another.
TEST(ParamsDefaults, EveryRecordOfTheWidgetsHasItsRow) {
    // Capture group 1 is the record's class name, for example GlowLabelParams when a header
    // contains "static GlowLabelParams defaults;".
    const std::regex declared(R"(static (Glow[A-Za-z]*Params) defaults;)");
    std::set<std::string> records;
    // Scans only the top level of glow/widgets under the source directory given by
    // TAVREL_SOURCE_DIR. Subdirectories are not searched.
    const std::string dir = std::string(TAVREL_SOURCE_DIR) + "/glow/widgets";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // Only headers are read. A defaults declaration in a .cpp file would not be counted.
        if (entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::ostringstream text;
        // Reads the whole header into one string so the regex can match anywhere in it.
        text << in.rdbuf();
        const std::string header = text.str();
        // Every match in every header goes into the set, so a record declared twice counts once.
        for (std::sregex_iterator m(header.begin(), header.end(), declared), end; m != end; ++m)
            records.insert((*m)[1]);
    }
    // If the path or the pattern stopped matching, the set would be nearly empty and the check
    // below would pass without testing anything. This stops the test instead.
    ASSERT_GT(records.size(), 10u) << "no parameter records found in " << dir;
    std::set<std::string> rows;
    for (const RecordDefaults& r : kRecords) rows.insert(r.record);
    // Each declared record must have exactly one row by that name.
    for (const std::string& record : records) {
        EXPECT_EQ(rows.count(record), 1u)
            << record << " has no row of its defaults in ParamsDefaultsTest.cpp";
    }
    // The reverse direction: a row whose record was renamed or removed from the headers is
    // reported.
    for (const std::string& row : rows) {
        EXPECT_EQ(records.count(row), 1u) << row << " is no record of glow/widgets";
    }
}
