// The quick palette: the two-pass layout of quick panels and radio groups,
// titles, inheriting layout values, the focus rule, the palette window, and
// a column of mixed controls in a window, with real input too.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glow/widgets/GlowCheckBoxWidget.h"
#include "glow/widgets/GlowDismissPushButtonWidget.h"
#include "glow/widgets/GlowLabelWidget.h"
#include "glow/widgets/GlowLabeledHiddenTextFieldWidget.h"
#include "glow/widgets/GlowLabeledTextFieldWidget.h"
#include "glow/widgets/GlowPushButtonWidget.h"
#include "glow/widgets/GlowQuickPaletteSubwindow.h"
#include "glow/widgets/GlowQuickPaletteWindow.h"
#include "glow/widgets/GlowQuickPanelWidget.h"
#include "glow/widgets/GlowQuickRadioGroupWidget.h"
#include "glow/widgets/GlowRadioButtonWidget.h"
#include "glow/widgets/GlowSeparatorWidget.h"
#include "tests/glow/widgets/GlowTextFieldTestFixture.h"

namespace {

using glow::GlowQuickPalette;
using glow::GlowQuickPaletteSubwindow;
using glow::GlowQuickPanelWidget;
using glow::GlowWidget;

// The labels below are this width plus 2, titles plus 6, and push buttons plus 20.
int TextWidth(const char* s) {
    return glow::GlowWidget::StringWidth(glow::GlowFont(), s);
}

class QuickPaletteTest : public fieldtest::WidgetWindowTest {
protected:
    // The subwindow is 300 wide at 0,0, with -1 for its height, which the first test shows becomes
    // the window's height. The defaults are a vertical arrangement, near alignment, spacing 8 and
    // margins of 10.
    GlowQuickPaletteSubwindow* MakePalette(int arrangement = GlowQuickPalette::vertical,
                                           int alignment = GlowQuickPalette::alignNear,
                                           int spacing = 8, int hMargin = 10, int vMargin = 10) {
        auto* palette = new GlowQuickPaletteSubwindow(window, 0, 0, 300, -1, arrangement, alignment,
                                                      spacing, hMargin, vMargin);
        End();
        return palette;
    }
    // Positions are relative to the parent widget, as the nested panels below show.
    static void ExpectBox(const GlowWidget* w, int x, int y, int width, int height) {
        EXPECT_EQ(w->PositionX(), x);
        EXPECT_EQ(w->PositionY(), y);
        EXPECT_EQ(w->Width(), width);
        EXPECT_EQ(w->Height(), height);
    }
};

// Vertical stacking with spacing 8 and margins 10 puts a at y 10, b at 10 + 20 + 8 = 38 and c at
// 38 + 24 + 8 = 70. The panel is 205 + 2 * 10 = 225 wide and 70 + 25 + 10 = 105 high.
TEST_F(QuickPaletteTest, StacksChildrenAndTakesThePreferredSize) {
    GlowQuickPaletteSubwindow* palette = MakePalette();
    GlowWidget* a = palette->AddPanel(150, 20, 1);
    GlowWidget* b = palette->AddPanel(205, 24, 1);
    GlowWidget* c = palette->AddPanel(100, 25, 1);
    glowtest::Pump(50);
    // The subwindow is not mapped until Pack, so an unpacked layout is never shown.
    EXPECT_FALSE(glowtest::IsMapped(palette));  // hidden until packed
    palette->Pack(false);
    End();
    ExpectBox(palette->QuickPanel(), 0, 0, 225, 105);
    ExpectBox(a, 10, 10, 150, 20);
    ExpectBox(b, 10, 38, 205, 24);
    ExpectBox(c, 10, 70, 100, 25);
    EXPECT_TRUE(glowtest::WaitUntilMapped(palette));
    // Pack sizes the quick panel inside the subwindow, not the subwindow itself.
    EXPECT_EQ(palette->Width(), 300);  // the subwindow keeps its own size
    EXPECT_EQ(palette->Height(), windowHeight);
}

TEST_F(QuickPaletteTest, HorizontalArrangement) {
    GlowQuickPaletteSubwindow* palette = MakePalette(GlowQuickPalette::horizontal);
    GlowWidget* a = palette->AddPanel(50, 20, 1);
    GlowWidget* b = palette->AddPanel(30, 34, 1);
    palette->Pack(false);
    End();
    // Across the window, b starts at 10 + 50 + 8 = 68, and the height is the taller child, 34,
    // plus both margins.
    ExpectBox(palette->QuickPanel(), 0, 0, 10 + 50 + 8 + 30 + 10, 34 + 20);
    ExpectBox(a, 10, 10, 50, 20);
    ExpectBox(b, 68, 10, 30, 34);
}

// Each palette holds only a hidden, empty radio group, so its panel packs with nothing to lay out.
// The expected sizes stay at zero or above, even where the spacing, 30, is larger than both
// margins together. With no spacing and no margins the panel is 0 by 0.
TEST_F(QuickPaletteTest, EmptyPanelsAndGroupsHaveNoNegativeSize) {
    struct {
        int arrangement, spacing, hMargin, vMargin, width, height;
    } cases[] = {
        {GlowQuickPalette::vertical, 8, 10, 10, 20, 12},
        {GlowQuickPalette::horizontal, 8, 10, 10, 12, 20},
        {GlowQuickPalette::vertical, 30, 10, 10, 20, 0},
        {GlowQuickPalette::horizontal, 30, 10, 10, 10, 20},
        {GlowQuickPalette::vertical, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The trace is the arrangement times 100 plus the spacing, which tells the cases apart.
        SCOPED_TRACE(c.arrangement * 100 + c.spacing);
        GlowQuickPaletteSubwindow* palette =
            MakePalette(c.arrangement, 0, c.spacing, c.hMargin, c.vMargin);
        glow::GlowQuickRadioGroupWidget* group = palette->AddRadioGroup(c.arrangement, 3, nullptr);
        group->Hide();
        palette->Pack(false);
        End();
        EXPECT_EQ(palette->QuickPanel()->Width(), c.width);
        EXPECT_EQ(palette->QuickPanel()->Height(), c.height);
        // Shown again, a group with no buttons packs to 0 by 0 and reports done.
        group->Show();
        EXPECT_EQ(group->AutoPackDefault(), glow::packDone);
        EXPECT_EQ(group->Width(), 0);
        EXPECT_EQ(group->Height(), 0);
        delete palette;
        End();
    }
}

TEST_F(QuickPaletteTest, HiddenChildTakesNoSpaceAndComesBackInPlace) {
    GlowQuickPaletteSubwindow* palette = MakePalette();
    GlowWidget* a = palette->AddPanel(150, 20, 1);
    GlowWidget* b = palette->AddPanel(205, 24, 1);
    GlowWidget* c = palette->AddPanel(100, 25, 1);
    // b is hidden before packing, so it keeps its place at 0,0 and c moves up to 38, where b would
    // have been. The panel is 150 + 20 wide, since b's 205 is not counted, and 38 + 25 + 10 = 73
    // high.
    b->Hide();
    palette->Pack(false);
    End();
    ExpectBox(a, 10, 10, 150, 20);
    ExpectBox(b, 0, 0, 205, 24);  // not moved
    ExpectBox(c, 10, 38, 100, 25);
    ExpectBox(palette->QuickPanel(), 0, 0, 170, 73);
    b->Show();
    // Shown and packed again, b and c return to the places they had in the first test.
    palette->Pack(false);
    End();
    ExpectBox(b, 10, 38, 205, 24);
    ExpectBox(c, 10, 70, 100, 25);
}

TEST_F(QuickPaletteTest, AlignmentAcrossTheAxis) {
    const char* texts[] = {"short", "a much longer label", "mid sized"};
    // The column is as wide as the widest label, which is its text's width plus 2.
    const int widest = TextWidth(texts[1]) + 2;
    struct {
        int alignment;
        const char* name;
    } cases[] = {
        {GlowQuickPalette::alignNear, "near"},     {GlowQuickPalette::alignCenter, "centre"},
        {GlowQuickPalette::alignFar, "far"},       {GlowQuickPalette::alignFar | 1, "3 is far"},
        {GlowQuickPalette::alignExpand, "expand"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GlowQuickPaletteSubwindow* palette = MakePalette(GlowQuickPalette::vertical, c.alignment);
        std::vector<GlowWidget*> labels;
        for (const char* t : texts) labels.push_back(palette->AddLabel(t));
        palette->Pack(false);
        End();
        // Every alignment gives the panel the same width: the widest label plus the two margins.
        EXPECT_EQ(palette->QuickPanel()->Width(), widest + 20);
        for (size_t i = 0; i < labels.size(); ++i) {
            const int w = TextWidth(texts[i]) + 2;
            GlowWidget* label = labels[i];
            switch (c.alignment) {
                case GlowQuickPalette::alignNear:
                    EXPECT_EQ(label->PositionX(), 10);
                    EXPECT_EQ(label->Width(), w);
                    break;
                case GlowQuickPalette::alignCenter:
                    // Centring halves the spare width, rounded toward zero by integer division.
                    EXPECT_EQ(label->PositionX(), 10 + (widest - w) / 2);
                    EXPECT_EQ(label->Width(), w);
                    break;
                case GlowQuickPalette::alignExpand:
                    EXPECT_EQ(label->PositionX(), 10);
                    EXPECT_EQ(label->Width(), widest);
                    break;
                // Far alignment, and the case that adds a low bit to it (named 3), both end every
                // label at the column's right edge.
                default:
                    EXPECT_EQ(label->PositionX() + label->Width(), 10 + widest);
                    EXPECT_EQ(label->Width(), w);
            }
        }
        delete palette;
        End();
    }
}

TEST_F(QuickPaletteTest, TitlesOnAndAboveTheTopEdge) {
    GlowQuickPaletteSubwindow* palette = MakePalette();
    // Style 2 with -1 for everything else inherits every layout value from the palette. Its title
    // is 6 wider than its text.
    GlowQuickPanelWidget* etched = palette->AddArrangingPanel(2, "Etched", -1, -1, -1, -1, -1);
    GlowWidget* inEtched = etched->AddPanel(40, 20, 1);
    GlowQuickPanelWidget* plain =
        palette->AddArrangingPanel(1, "A title wider than the content", -1, -1, -1, -1, -1);
    GlowWidget* inPlain = plain->AddPanel(40, 20, 1);
    palette->Pack(false);
    End();
    glow::GlowLabelWidget* t1 = etched->TitleLabel();
    glow::GlowLabelWidget* t2 = plain->TitleLabel();
    ASSERT_NE(t1, nullptr);
    ASSERT_NE(t2, nullptr);
    EXPECT_EQ(t1->Width(), TextWidth("Etched") + 6);
    const int h1 = t1->Height();
    const int h2 = t2->Height();
    // Etched: the title straddles the top edge and moves the content down.
    EXPECT_EQ(t1->PositionX(), 10);
    // Straddling the top edge, the title stands half its height above it, with the odd pixel going
    // up: for a height of 15 that is -7 - 1 = -8.
    EXPECT_EQ(t1->PositionY(), -h1 / 2 - (h1 % 2));
    // The content starts at the margin plus half the title's height below the panel's top. The
    // panel itself is pushed down by the same half inside the palette.
    EXPECT_EQ(inEtched->PositionY(), 10 + h1 / 2);
    EXPECT_EQ(etched->PositionY(), 10 + h1 / 2);
    EXPECT_EQ(etched->Height(), 10 + h1 / 2 + 20 + 10);
    // Plain: the title sits wholly above and the parent makes room for it.
    EXPECT_EQ(t2->PositionY(), -h2);
    // The plain panel starts below the etched one, after the spacing of 8 and the whole title's
    // height; its title, at -h2, fills that room.
    const int plainTop = 10 + h1 / 2 + etched->Height() + 8 + h2;
    EXPECT_EQ(plain->PositionY(), plainTop);
    EXPECT_EQ(inPlain->PositionY(), 10);
    // The title is wider than the 40-wide content, so the panel's width is the title's width plus
    // both margins.
    EXPECT_EQ(plain->Width(), t2->Width() + 20);
    EXPECT_EQ(palette->QuickPanel()->Height(), plainTop + plain->Height() + 10);
}

TEST_F(QuickPaletteTest, LayoutValuesInheritOrFallBack) {
    GlowQuickPaletteSubwindow* palette =
        MakePalette(GlowQuickPalette::horizontal, GlowQuickPalette::alignCenter, 4, 6, 7);
    // -1 for every value takes it from the palette, which here means horizontal, centre, 4, 6 and
    // 7.
    GlowQuickPanelWidget* inherit = palette->AddArrangingPanel(1, nullptr, -1, -1, -1, -1, -1);
    EXPECT_EQ(inherit->GetArrangement(), GlowQuickPalette::horizontal);
    EXPECT_EQ(inherit->GetAlignment(), GlowQuickPalette::alignCenter);
    EXPECT_EQ(inherit->GetSpacing(), 4);
    EXPECT_EQ(inherit->GetHMargin(), 6);
    EXPECT_EQ(inherit->GetVMargin(), 7);
    EXPECT_EQ(inherit->TitleLabel(), nullptr);
    GlowQuickPanelWidget* own = palette->AddArrangingPanel(1, "", 0, 2, 1, 2, 3);
    EXPECT_EQ(own->GetArrangement(), 0);
    EXPECT_EQ(own->GetAlignment(), 2);
    EXPECT_EQ(own->GetSpacing(), 1);
    EXPECT_EQ(own->GetHMargin(), 2);
    EXPECT_EQ(own->GetVMargin(), 3);
    EXPECT_EQ(own->TitleLabel(), nullptr);  // an empty title makes no label
    // Nothing to inherit from: the fixed defaults.
    auto* orphan = new GlowQuickPanelWidget(sub, nullptr, 1, nullptr, -1, -1, -1, -1, -1);
    // The fallbacks match MakePalette's defaults: vertical, near, 8, 10 and 10.
    EXPECT_EQ(orphan->GetArrangement(), GlowQuickPalette::vertical);
    EXPECT_EQ(orphan->GetAlignment(), GlowQuickPalette::alignNear);
    EXPECT_EQ(orphan->GetSpacing(), 8);
    EXPECT_EQ(orphan->GetHMargin(), 10);
    EXPECT_EQ(orphan->GetVMargin(), 10);
    End();
}

TEST_F(QuickPaletteTest, SizeRulesWithoutASize) {
    GlowQuickPaletteSubwindow* palette = MakePalette();
    // A titled plain panel around one 40 by 20 child prefers 40 + 2 * 10 = 60 in width and 20 + 2
    // * 10 = 40 in height.
    GlowQuickPanelWidget* titled = palette->AddArrangingPanel(1, "Title", -1, -1, -1, -1, -1);
    titled->AddPanel(40, 20, 1);
    const int u = glow::unspecifiedPos;
    // Expand without a size acts as preferred; the title's margin is not
    // taken off a size that is not there.
    EXPECT_EQ(
        titled->AutoPackWith(u, u, u, u, glow::expandPreferredSize, glow::expandPreferredSize),
        glow::packDone);
    EXPECT_EQ(titled->Width(), 60);
    EXPECT_EQ(titled->Height(), 40);
    // A forced size with no size given fails on that axis alone.
    EXPECT_EQ(titled->AutoPackWith(u, u, u, u, glow::forcedSize, glow::preferredSize),
              glow::packWidthFailed);
    EXPECT_EQ(titled->AutoPackWith(u, u, u, u, glow::preferredSize, glow::forcedSize),
              glow::packHeightFailed);
    // Given sizes: too small fails, larger is taken (less the title's room).
    const int th = titled->TitleLabel()->Height();
    // 59 is one pixel short of the 60 needed. A width of 80 is taken whole, while the given height
    // of 100 loses the title's height.
    EXPECT_EQ(titled->AutoPackWith(0, 59, 0, 100, glow::forcedSize, glow::forcedSize),
              glow::packWidthFailed);
    EXPECT_EQ(titled->AutoPackWith(0, 80, 0, 100, glow::forcedSize, glow::forcedSize),
              glow::packDone);
    EXPECT_EQ(titled->Width(), 80);
    EXPECT_EQ(titled->Height(), 100 - th);
    // 39 + th leaves 39 for the content, one pixel short of 40.
    EXPECT_EQ(titled->AutoPackWith(0, 80, 0, 39 + th, glow::forcedSize, glow::forcedSize),
              glow::packHeightFailed);
}

TEST_F(QuickPaletteTest, RadioGroupStacksItsButtons) {
    for (int arrangement : {GlowQuickPalette::vertical, GlowQuickPalette::horizontal}) {
        SCOPED_TRACE(arrangement);
        GlowQuickPaletteSubwindow* palette = MakePalette();
        // A group's buttons start at the group's own 0,0 and follow each other 3 apart. Along the
        // axis, the group spans the run of buttons less the last spacing; across it, the group is
        // as large as its largest button.
        glow::GlowQuickRadioGroupWidget* group = palette->AddRadioGroup(arrangement, 3, nullptr);
        std::vector<glow::GlowRadioButtonWidget*> buttons;
        for (const char* t : {"One", "Two and more", "Three"})
            buttons.push_back(group->AddRadioButton(t));
        EXPECT_EQ(group->GetCurrentButton(), buttons[0]);
        palette->Pack(false);
        End();
        int pos = 0, cross = 0;
        for (glow::GlowRadioButtonWidget* b : buttons) {
            if (arrangement == GlowQuickPalette::vertical) {
                EXPECT_EQ(b->PositionX(), 0);
                EXPECT_EQ(b->PositionY(), pos);
                pos += b->Height() + 3;
                cross = std::max(cross, b->Width());
            } else {
                EXPECT_EQ(b->PositionY(), 0);
                EXPECT_EQ(b->PositionX(), pos);
                pos += b->Width() + 3;
                cross = std::max(cross, b->Height());
            }
        }
        if (arrangement == GlowQuickPalette::vertical) {
            EXPECT_EQ(group->Width(), cross);
            EXPECT_EQ(group->Height(), pos - 3);
        } else {
            EXPECT_EQ(group->Width(), pos - 3);
            EXPECT_EQ(group->Height(), cross);
        }
        EXPECT_EQ(group->PositionX(), 10);
        EXPECT_EQ(group->PositionY(), 10);
        const int u = glow::unspecifiedPos;
        // Packing with a size one pixel smaller than the group's own fails on that axis.
        EXPECT_EQ(group->AutoPackWith(0, group->Width() - 1, u, u, 1, 1), glow::packWidthFailed);
        EXPECT_EQ(group->AutoPackWith(u, u, 0, group->Height() - 1, 1, 1), glow::packHeightFailed);
        delete palette;
        End();
    }
}

TEST_F(QuickPaletteTest, OnlyTheFirstTextFieldTakesTheFocus) {
    GlowQuickPaletteSubwindow* palette = MakePalette();
    // The first text field added takes the focus and starts its caret blinking; later fields do
    // not.
    auto* first = palette->AddTextField(100, "one", nullptr);
    auto* second = palette->AddTextField(100, "two", "Second:");
    auto* hidden = palette->AddHiddenTextField(100, "pw", '*', "Password:");
    End();
    EXPECT_TRUE(first->HasKeyboardFocus());
    EXPECT_FALSE(second->HasKeyboardFocus());
    EXPECT_FALSE(hidden->HasKeyboardFocus());
    EXPECT_TRUE(first->BlinkTask().IsPending());
    // The hidden field shows one '*' for each character of "pw".
    EXPECT_STREQ(hidden->GetText(), "**");
    EXPECT_STREQ(hidden->GetHiddenText(), "pw");
    palette->Pack(false);
    End();
    int lw, lh;
    second->Label()->GetPreferredSize(lw, lh);
    EXPECT_EQ(first->PositionX(), 10);
    // A labelled field starts after its label's preferred width plus a gap of 5.
    EXPECT_EQ(second->PositionX(), 10 + lw + 5);  // its label's room on the left

    // A palette in a root whose focus is taken already gives none away.
    GlowQuickPaletteSubwindow* other = MakePalette();
    // In this palette too, the first field added takes the focus and the one added after it does
    // not.
    auto* focused = other->AddTextField(50, "", nullptr);
    End();
    EXPECT_TRUE(focused->HasKeyboardFocus());
    auto* later = other->AddTextField(50, "", nullptr);
    End();
    EXPECT_FALSE(later->HasKeyboardFocus());
}

TEST_F(QuickPaletteTest, AddedControlsStartFromTheirDefaults) {
    GlowQuickPaletteSubwindow* palette = MakePalette();
    // A style 2 separator is 10 long by 4 thick across a vertical palette, and becomes 4 by 10 in
    // the horizontal row.
    glow::GlowSeparatorWidget* vSep = palette->AddSeparator(2);
    EXPECT_EQ(vSep->Width(), 10);
    EXPECT_EQ(vSep->Height(), 4);
    GlowQuickPanelWidget* row = palette->AddArrangingPanel(0, nullptr, 1, -1, -1, -1, -1);
    glow::GlowSeparatorWidget* hSep = row->AddSeparator(2);
    EXPECT_EQ(hSep->Width(), 4);
    EXPECT_EQ(hSep->Height(), 10);
    EXPECT_EQ(hSep->Parent(), row);
    glow::GlowCheckBoxWidget* box = palette->AddCheckBox("Check", 1, nullptr);
    EXPECT_STREQ(box->GetText(), "Check");
    glow::GlowPushButtonWidget* push = palette->AddPushButton("Push", nullptr);
    EXPECT_STREQ(push->GetText(), "Push");
    glow::GlowDismissPushButtonWidget* dismiss = palette->AddDismissButton("Close", row, nullptr);
    EXPECT_EQ(dismiss->ToDismiss(), row);
    // Before Pack, every control stands at 0,0 under the quick panel; the separator added to the
    // row sits under the row instead.
    for (GlowWidget* w : std::vector<GlowWidget*>{vSep, row, box, push, dismiss}) {
        EXPECT_EQ(w->PositionX(), 0);
        EXPECT_EQ(w->PositionY(), 0);
        EXPECT_EQ(w->Parent(), palette->QuickPanel());
    }
}

TEST_F(QuickPaletteTest, PaletteWindowTakesThePanelsSize) {
    auto* palette = new glow::GlowQuickPaletteWindow("Palette", 50, 50, GlowQuickPalette::vertical,
                                                     GlowQuickPalette::alignNear, 8, 10, 10);
    const int id = palette->WindowId();
    palette->AddPanel(150, 20, 1);
    palette->AddPanel(205, 24, 1);
    palette->AddPanel(100, 25, 1);
    End();
    palette->Pack();
    End();
    // Pack with no arguments gives the window the panel's size as its fixed size, 225 by 105, the
    // same numbers as in the stacking test.
    EXPECT_EQ(palette->FixedWidth(), 225);
    EXPECT_EQ(palette->FixedHeight(), 105);
    EXPECT_TRUE(glowtest::WaitUntilMapped(palette));
    // The window system can take a while to apply that size, so the test waits for it.
    EXPECT_TRUE(glowtest::PumpUntil([&] { return palette->Width() == 225; }));
    delete palette;
    End();
    // Deleting the window also frees its id, so the id no longer finds a window.
    EXPECT_EQ(glow::Glow::WindowForId(id), nullptr);
}

// A column of mixed controls, as an application lays out its settings: its
// own labels, fields, check box, radio group and buttons, with spacing and
// margins of its own, in a window of its own.
class QuickPaletteColumnTest : public ::testing::Test {
protected:
    static constexpr int kWindowWidth = 420;
    static constexpr int kWindowHeight = 360;
    static constexpr int kPaletteWidth = 160;
    static constexpr int kSpacing = 6;
    static constexpr int kHMargin = 12;
    static constexpr int kVMargin = 8;
    static constexpr int kGroupSpacing = 2;

    // The controls go into one vertical column with spacing 6 and margins of 12 and 8, one row
    // each, in the order of rows. Pack lays the column out, and EndEvent lets the layout and the
    // focus settle before the tests look.
    void SetUp() override {
        glowtest::InitGlut();
        window = new glow::GlowWindow("column of controls", -1, -1, kWindowWidth, kWindowHeight,
                                      glow::GlowDisplayMode(), glow::GlowEventMask());
        palette = new GlowQuickPaletteSubwindow(
            window, 0, 0, kPaletteWidth, -1, GlowQuickPalette::vertical,
            GlowQuickPalette::alignNear, kSpacing, kHMargin, kVMargin);
        // Each field under a label of its own row, as a field without a
        // label of its own.
        auto field = [this](const char* label, int width, const char* value) {
            rows.push_back(palette->AddLabel(label));
            // The field is made with empty text and no label, and its value is set afterwards;
            // SetText leaves the caret at 0, as a later test checks.
            glow::GlowTextFieldWidget* f = palette->AddTextField(width, "", nullptr);
            f->SetText(value);
            rows.push_back(f);
            fields.push_back(f);
            return f;
        };
        field("Name:", 90, "ada");
        field("Port:", 60, "8080");
        field("Host:", 120, "localhost");
        rows.push_back(palette->AddCheckBox("Verbose", 0, nullptr));
        group = palette->AddRadioGroup(GlowQuickPalette::vertical, kGroupSpacing, nullptr);
        rows.push_back(group);
        for (const char* name : {"Red", "Green", "Blue"})
            colours.push_back(group->AddRadioButton(name));
        rows.push_back(apply = palette->AddPushButton("Apply", nullptr));
        rows.push_back(palette->AddPushButton("Close", nullptr));
        palette->Pack(false);
        glow::Glow::EndEvent();
    }
    void TearDown() override {
        delete window;
        glow::Glow::EndEvent();
        glowtest::Pump(5);
    }

    glow::GlowWindow* window = nullptr;
    GlowQuickPaletteSubwindow* palette = nullptr;
    // Every control added, top down; the text fields among them.
    std::vector<GlowWidget*> rows;
    std::vector<glow::GlowTextFieldWidget*> fields;
    glow::GlowPushButtonWidget* apply = nullptr;
    glow::GlowQuickRadioGroupWidget* group = nullptr;
    std::vector<glow::GlowRadioButtonWidget*> colours;
};

TEST_F(QuickPaletteColumnTest, RowsStackFromTheTopDown) {
    // The panel's children are the controls, in the order added.
    std::vector<GlowWidget*> children;
    for (glow::GlowComponent* c = palette->QuickPanel()->FirstChild(); c != nullptr; c = c->Next())
        children.push_back(static_cast<GlowWidget*>(c));
    EXPECT_EQ(children, rows);
    // Rows follow each other 6 apart, starting at the top margin of 8. The panel ends 8 below the
    // last row, with the spacing after that row taken back.
    int y = kVMargin;
    int widest = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(rows[i]->PositionX(), kHMargin);
        EXPECT_EQ(rows[i]->PositionY(), y);
        y += rows[i]->Height() + kSpacing;
        widest = std::max(widest, rows[i]->Width());
    }
    EXPECT_EQ(palette->QuickPanel()->Height(), y - kSpacing + kVMargin);
    // The panel is the widest row plus 2 * 12.
    EXPECT_EQ(palette->QuickPanel()->Width(), widest + 2 * kHMargin);
    EXPECT_EQ(palette->QuickPanel()->PositionX(), 0);
    EXPECT_EQ(palette->QuickPanel()->PositionY(), 0);

    // The sizes the controls take.
    const auto* label = static_cast<glow::GlowLabelWidget*>(rows[0]);
    EXPECT_EQ(label->Width(), TextWidth("Name:") + 2);
    // 14, 24 and 26 are the heights these controls take in the default font.
    EXPECT_EQ(label->Height(), 14);
    const int widths[] = {90, 60, 120};
    for (size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(fields[i]->GetText());
        EXPECT_EQ(fields[i]->Width(), widths[i]);
        EXPECT_EQ(fields[i]->Height(), 24);
    }
    EXPECT_EQ(apply->Width(), TextWidth("Apply") + 20);
    EXPECT_EQ(apply->Height(), 26);
    // The group stacks its buttons from its own top, its spacing apart.
    int by = 0;
    int groupWidth = 0;
    // Radio buttons follow each other 2 apart, the group's own spacing, not the column's 6.
    for (glow::GlowRadioButtonWidget* b : colours) {
        EXPECT_EQ(b->PositionX(), 0);
        EXPECT_EQ(b->PositionY(), by);
        by += b->Height() + kGroupSpacing;
        groupWidth = std::max(groupWidth, b->Width());
    }
    EXPECT_EQ(group->Height(), by - kGroupSpacing);
    EXPECT_EQ(group->Width(), groupWidth);
    EXPECT_EQ(group->GetCurrentButton(), colours[0]);
}

TEST_F(QuickPaletteColumnTest, FieldsHaveNoLabelOfTheirOwn) {
    // The field's label is empty: it exists as the labelled field's part,
    // takes no room and draws nothing.
    for (glow::GlowTextFieldWidget* field : fields) {
        // Each field the palette made is a labelled field whose label is empty.
        auto* f = static_cast<glow::GlowLabeledTextFieldWidget*>(field);
        SCOPED_TRACE(f->GetText());
        ASSERT_NE(f->Label(), nullptr);
        EXPECT_STREQ(f->Label()->GetText(), "");
        EXPECT_EQ(f->Label()->TextWidth(), 0);
        EXPECT_EQ(f->PositionX(), kHMargin);
    }
    EXPECT_STREQ(fields[0]->GetText(), "ada");
    EXPECT_EQ(fields[0]->Caret(), 0);
    EXPECT_STREQ(fields[1]->GetText(), "8080");
}

TEST_F(QuickPaletteColumnTest, WindowLayoutAndFocus) {
    ASSERT_TRUE(glowtest::WaitUntilMapped(palette));
    EXPECT_EQ(palette->Width(), kPaletteWidth);
    // The subwindow takes the window's whole height, 360, and the width it was asked for.
    EXPECT_EQ(palette->Height(), kWindowHeight);
    EXPECT_EQ(window->Width(), kWindowWidth);
    EXPECT_TRUE(fields[0]->HasKeyboardFocus());
    EXPECT_EQ(palette->GetKeyboardFocus(), fields[0]);
    for (size_t i = 1; i < fields.size(); ++i) EXPECT_FALSE(fields[i]->HasKeyboardFocus());

    // Without the automatic swap, the frame stays in the back buffer for the read.
    palette->SetAutoSwapBuffers(false);
    glowtest::SendDisplay(palette);
    glutSetWindow(palette->WindowId());
    const glowtest::Pixels p = glowtest::ReadBackBuffer(0, 0, kPaletteWidth, kWindowHeight);
    glowtest::SavePicture("quick_palette_column", p);
    auto at = [&p](int x, int y) {
        // The read rows run from the bottom, so y is flipped to count from the top.
        const std::uint8_t* c = p.At(x, kWindowHeight - 1 - y);
        return fieldtest::Rgb{c[0], c[1], c[2]};
    };
    // The focused field shows its blue caret at its text's start, the
    // others the grey one; the column's left margin holds no drawing.
    EXPECT_EQ(at(kHMargin + 5, fields[0]->PositionY() + 10), (fieldtest::Rgb{0, 0, 255}));
    EXPECT_EQ(at(kHMargin + 5, fields[1]->PositionY() + 10), (fieldtest::Rgb{102, 102, 102}));
    // Every pixel of the 12 left-margin columns, in all 360 rows, must be the 204 grey background.
    for (int y = 0; y < kWindowHeight; ++y)
        for (int x = 0; x < kHMargin; ++x)
            ASSERT_EQ(at(x, y), (fieldtest::Rgb{204, 204, 204})) << x << "," << y;
    // Typing reaches the focused field.
    palette->WidgetKeyboard('2', 0, 0, 0);
    glow::Glow::EndEvent();
    EXPECT_STREQ(fields[0]->GetText(), "2ada");
}

}  // namespace

namespace {

// The same column with real X input: GLUT itself sees the clicks and keys.
TEST_F(QuickPaletteColumnTest, RealClicksAndKeysReachTheFields) {
    ASSERT_TRUE(glowtest::WaitUntilMapped(palette));
    glow::GlowTextFieldWidget* port = fields[1];
    // xdotool addresses the palette's own X window by its id.
    const std::string xid = std::to_string(glowtest::XWindowOf(palette));
    // Ten pixels in from the right edge is past the end of "8080", so the click puts the caret at
    // 4.
    const int x = port->PositionX() + port->Width() - 10;  // right of "8080"
    const int y = port->PositionY() + 12;
    ASSERT_TRUE(glowtest::Xdotool("mousemove --window " + xid + " " + std::to_string(x) + " " +
                                  std::to_string(y) + " click 1"));
    // Real input arrives through the X server, so the test pumps events until the focus has moved.
    ASSERT_TRUE(glowtest::PumpUntil([port] { return port->HasKeyboardFocus(); }));
    EXPECT_FALSE(fields[0]->HasKeyboardFocus());
    // Losing the focus stops the first field's caret from blinking.
    EXPECT_FALSE(fields[0]->BlinkTask().IsPending());
    EXPECT_EQ(port->Caret(), 4);
    // '5' makes "80805" with the caret at 5. Two shift+Left keys move the caret back to 3 while
    // the anchor stays at 5, so the selection holds "05".
    ASSERT_TRUE(glowtest::Xdotool("key 5 shift+Left shift+Left"));
    ASSERT_TRUE(glowtest::PumpUntil([port] { return port->Anchor() == 5 && port->Caret() == 3; }));
    EXPECT_STREQ(port->GetText(), "80805");
    // BackSpace removes the selected "05", leaving "808", and Tab passes the focus on to the Host
    // field.
    ASSERT_TRUE(glowtest::Xdotool("key BackSpace Tab"));
    ASSERT_TRUE(glowtest::PumpUntil([port] { return !port->HasKeyboardFocus(); }));
    EXPECT_STREQ(port->GetText(), "808");
    EXPECT_TRUE(fields[2]->HasKeyboardFocus());  // the next field in the ring
}

}  // namespace
