// Check boxes, radio buttons and radio groups.

#include <GL/freeglut.h>

#include "glow/widgets/GlowCheckBoxWidget.h"
#include "glow/widgets/GlowRadioButtonWidget.h"
#include "glow/widgets/GlowRadioGroupWidget.h"
#include "tests/glow/widgets/WidgetFixture.h"

using glow::GlowCheckBoxMessage;
using glow::GlowCheckBoxParams;
using glow::GlowCheckBoxWidget;
using glow::GlowColor;
using glow::GlowFont;
using glow::GlowRadioButtonMessage;
using glow::GlowRadioButtonParams;
using glow::GlowRadioButtonWidget;
using glow::GlowRadioGroupParams;
using glow::GlowRadioGroupWidget;
using glow::GlowWidget;
using widgettest::Recorder;

namespace {

// Shorthand for an unspecified size. The AutoPack tables pass it as a size limit, and also as the
// matching position whenever that limit is unspecified.
const int U = glow::unspecifiedSize;
// Pixel colours the paint checks compare against: the box face, the blue mark, the light and dark
// bevel edges, and kDim, the 0.3 grey that the inactive checks name.
const GlowColor kBox(178, 178, 178, 255), kBlue(0, 0, 255, 255), kDim(76, 76, 76, 255),
    kWhite(255, 255, 255, 255), kDark(51, 51, 51, 255);

// Builds a 100 x 15 box labelled "Verbose". The receiver may be null, as in the AutoPack and marks
// tests, where no messages are checked. With the box at (20, 20), clicks at (25, 25) land on it,
// and the drag test counts the far corner (120, 35) as inside.
GlowCheckBoxParams CheckAt(int x, int y, int state, int behavior,
                           Recorder<GlowCheckBoxMessage>* r) {
    GlowCheckBoxParams p;
    p.text = "Verbose";
    p.x = x;
    p.y = y;
    p.width = 100;
    p.height = 15;
    p.state = state;
    p.behavior = behavior;
    p.receiver = r;
    return p;
}

// The position is relative to the parent. MakeGroup puts the group at (10, 10), so x 5 and y 5
// give window position (15, 15). There is no receiver here because the group reports the changes.
GlowRadioButtonParams RadioAt(const char* text, int y) {
    GlowRadioButtonParams p;
    p.text = text;
    p.x = 5;
    p.y = y;
    p.width = 100;
    p.height = 15;
    return p;
}

}  // namespace

class CheckBoxes : public widgettest::WidgetFixture {};

// Each click must send exactly the next state of the behaviour's cycle, starting from the initial
// state. The table gives one row per behaviour code, with the states in the order the clicks send
// them.
TEST_F(CheckBoxes, StateCycle) {
    struct {
        int behavior, initial;
        std::vector<int> states;  // sent by successive clicks
    } cases[] = {
        {0, 0, {1, 0, 1}},  // off and on
        {0, 2, {1, 0}},     // half goes to on
        {1, 0, {2, 1, 0}},  // off, half, on
        {6, 0, {1, 2, 0}},  // off, on, half
        {7, 0, {2, 0, 2}},  // on is never reached
        {3, 0, {2, 1, 2}},  // half and on alternate
        {4, 5, {0}},        // an unknown state counts as half
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behavior);
        Recorder<GlowCheckBoxMessage> rec;
        // Each case gets a fresh box and deletes it at the end of the case, so the next case's
        // clicks at (25, 25) reach only its own box.
        auto* box = new GlowCheckBoxWidget(Root(), CheckAt(20, 20, c.initial, c.behavior, &rec));
        for (std::size_t i = 0; i < c.states.size(); ++i) {
            // The press uses button 1 with ALT and the release has no modifiers. The messages must
            // still report ALT and button 1, so they carry the press's button and modifiers.
            Press(25, 25, 1, GLUT_ACTIVE_ALT);
            Release(25, 25, 1, 0);
        }
        // One message per click and none for a press alone.
        ASSERT_EQ(rec.messages.size(), c.states.size());
        for (std::size_t i = 0; i < c.states.size(); ++i) {
            EXPECT_EQ(rec.messages[i].state, c.states[i]) << "click " << i;
            EXPECT_EQ(rec.messages[i].widget, box);
            EXPECT_EQ(rec.messages[i].mouseButton, 1);
            EXPECT_EQ(rec.messages[i].modifiers, GLUT_ACTIVE_ALT);
        }
        delete box;
    }
}

// Whether the last drag position is inside decides the click. First the drag leaves the box, so a
// release back inside sends nothing. Then the drag ends inside, so a release far outside still
// toggles the box from 0 to 1.
TEST_F(CheckBoxes, ReleaseOutsideChangesNothing) {
    Recorder<GlowCheckBoxMessage> rec;
    new GlowCheckBoxWidget(Root(), CheckAt(20, 20, 0, 0, &rec));
    Press(25, 25);
    Drag(25, 60);
    Release(25, 25);  // the last drag decides, not the release's position
    EXPECT_TRUE(rec.messages.empty());
    Press(25, 25);
    Drag(120, 35);  // the far corner is inside
    Release(300, 200);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].state, 1);
}

// Hiding or deactivating the box while the button is down must end the gesture. The later release
// sends nothing even after Show or Activate, and the box must not keep its pressed look.
TEST_F(CheckBoxes, GestureEndsWhenTheBoxIsHidden) {
    Recorder<GlowCheckBoxMessage> rec;
    auto* box = new GlowCheckBoxWidget(Root(), CheckAt(20, 20, 0, 0, &rec));
    Press(25, 25);
    box->Hide();
    EndEvent();
    box->Show();
    Release(25, 25);
    EXPECT_TRUE(rec.messages.empty());
    Press(25, 25);
    box->Deactivate();
    EndEvent();
    box->Activate();
    EndEvent();
    Paint();
    // (27, 27) lies inside the box face, so the normal face colour means the pressed look was
    // dropped.
    EXPECT_COLOR(Color(27, 27), kBox) << "not left in the pressed look";
    Release(25, 25);
    EXPECT_TRUE(rec.messages.empty());
}

// The preferred width is the text width plus 21, the same 5 + 15 + 1 that the radio AutoPack test
// spells out. A height of 15 is needed, so 14 fails. Failed packs leave the 100 x 15 size from
// CheckAt unchanged, and forced sizing fails on whichever dimension is unspecified.
TEST_F(CheckBoxes, AutoPack) {
    const int tw = GlowWidget::StringWidth(GlowFont(), "Verbose");
    struct {
        const char* name;
        int hSize, vSize, hOption, vOption;
        int result, width, height;
    } cases[] = {
        {"preferred", U, U, glow::preferredSize, glow::preferredSize, glow::packDone, tw + 21, 15},
        {"expand does not grow", 400, 40, glow::expandPreferredSize, glow::expandPreferredSize,
         glow::packDone, tw + 21, 15},
        {"height 14 fails", U, 14, glow::preferredSize, glow::preferredSize, glow::packHeightFailed,
         100, 15},
        {"width short", tw + 20, U, glow::preferredSize, glow::preferredSize, glow::packWidthFailed,
         100, 15},
        {"forced", 200, 20, glow::forcedSize, glow::forcedSize, glow::packDone, 200, 20},
        {"forced without a height", 200, U, glow::forcedSize, glow::forcedSize,
         glow::packHeightFailed, 100, 15},
        {"forced without a width", U, 20, glow::forcedSize, glow::forcedSize, glow::packWidthFailed,
         100, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = new GlowCheckBoxWidget(Root(), CheckAt(0, 0, 0, 0, nullptr));
        // The position is 0 when a size limit is given, and U when it is not.
        EXPECT_EQ(box->AutoPackWith(c.hSize == U ? U : 0, c.hSize, c.vSize == U ? U : 0, c.vSize,
                                    c.hOption, c.vOption),
                  c.result);
        EXPECT_EQ(box->Width(), c.width);
        EXPECT_EQ(box->Height(), c.height);
        box->TrimWidth();
        // TrimWidth may shrink the box but never widens it past both its packed width and text + 5
        // + height + 1.
        EXPECT_LE(box->Width(), std::max(c.width, tw + 5 + box->Height() + 1));
        delete box;
    }
}

// Each box spans x 20 to 49. The on box spans y 50 to 79, so its cross meets at (35, 65), and the
// half mark is a bar over the middle half of the width.
TEST_F(CheckBoxes, MarksAndTheInactiveLook) {
    // Boxes of 30 x 30 so that the marks have room.
    auto make = [&](int y, int state) {
        GlowCheckBoxParams p = CheckAt(20, y, state, 0, nullptr);
        p.height = 30;
        return new GlowCheckBoxWidget(Root(), p);
    };
    make(10, 0);
    make(50, 1);
    make(90, 2);
    auto* inactive = make(130, 1);
    inactive->Deactivate();
    EndEvent();
    Paint();
    Shot("check-boxes");
    EXPECT_COLOR(Color(35, 25), kBox) << "off: no mark";
    EXPECT_COLOR(Color(35, 65), kBlue) << "on: the cross meets in the middle";
    EXPECT_COLOR(Color(28, 58), kBlue) << "on: the bar from the top left";
    EXPECT_COLOR(Color(42, 58), kBlue) << "on: the bar from the top right";
    EXPECT_COLOR(Color(35, 58), kBox) << "between the bars";
    EXPECT_COLOR(Color(35, 105), kBlue) << "half: the middle bar";
    EXPECT_COLOR(Color(35, 98), kBox);
    // x 24 lies left of the middle half of 20..49, so this pixel shows the face, not the bar.
    EXPECT_COLOR(Color(24, 105), kBox) << "the bar is the middle half of the box";
    EXPECT_COLOR(Color(20, 60), kWhite) << "raised: light left edge";
    EXPECT_COLOR(Color(49, 60), kDark) << "raised: dark right edge of the box";
    EXPECT_COLOR(Color(35, 145), kDim) << "inactive: a grey cross";
    // The corners and the top middle of the inactive box at y 130 to 159 must be dim, while (21,
    // 131), just inside the outline, shows the face.
    for (auto [x, y] : {std::pair{20, 130}, {49, 130}, {20, 159}, {49, 159}, {35, 130}}) {
        EXPECT_COLOR(Color(x, y), kDim) << "inactive outline at " << x << "," << y;
    }
    EXPECT_COLOR(Color(21, 131), kBox);
    // Counts dim pixels in the label area right of the box; more than 10 means the text is drawn
    // in the dim grey.
    int dimText = 0;
    for (int y = 130; y < 160; ++y)
        for (int x = 52; x < 120; ++x) dimText += widgettest::SameColor(Color(x, y), kDim);
    EXPECT_GT(dimText, 10) << "inactive text in 0.3 grey";
}

class RadioGroups : public widgettest::WidgetFixture {
protected:
    // Receivers see the new state already in force.
    struct Checker : Recorder<GlowRadioButtonMessage> {
        // Stays true only while every message arrives after the group has already switched: the
        // group reports the new button as current, that button is on, and the old one, if any, is
        // off.
        bool consistent = true;
        void OnMessage(const GlowRadioButtonMessage& m) override {
            Recorder::OnMessage(m);
            consistent = consistent && m.group->GetCurrentButton() == m.newButton &&
                         m.newButton->GetState() &&
                         (m.oldButton == nullptr || !m.oldButton->GetState());
        }
    };

    // The group sits at (10, 10) and its buttons at relative y 5, 25 and 45, which is window y 15,
    // 35 and 55. The first button created becomes current.
    void MakeGroup() {
        GlowRadioGroupParams p;
        p.x = 10;
        p.y = 10;
        p.width = 150;
        p.height = 80;
        p.receiver = &checker;
        group = new GlowRadioGroupWidget(Root(), p);
        jc = new GlowRadioButtonWidget(group, RadioAt("Jukes Cantor", 5));
        f81 = new GlowRadioButtonWidget(group, RadioAt("F81", 25));
        k2p = new GlowRadioButtonWidget(group, RadioAt("K2P", 45));
    }

    Checker checker;
    GlowRadioGroupWidget* group = nullptr;
    GlowRadioButtonWidget* jc = nullptr;
    GlowRadioButtonWidget* f81 = nullptr;
    GlowRadioButtonWidget* k2p = nullptr;
};

// Becoming current at creation sends no message. The group's defaults are a transparent style and
// no clipping.
TEST_F(RadioGroups, FirstButtonIsCurrentSilently) {
    MakeGroup();
    EXPECT_EQ(group->GetCurrentButton(), jc);
    EXPECT_TRUE(jc->GetState());
    EXPECT_FALSE(f81->GetState());
    EXPECT_FALSE(k2p->GetState());
    EXPECT_TRUE(checker.messages.empty());
    EXPECT_EQ(GlowRadioGroupParams().style, glow::GlowPanelParams::transparentStyle);
    EXPECT_FALSE(GlowRadioGroupParams().clipping);
}

TEST_F(RadioGroups, ClicksAndMessages) {
    MakeGroup();
    // Buttons at (15, 15), (15, 35), (15, 55) in the window, 100 x 15.
    struct {
        int y;
        bool dragOut;
        int expectedCurrent;  // 0 jc, 1 f81, 2 k2p
        int messages;
    } steps[] = {
        {20, false, 0, 0},  // the current button again: nothing
        {40, false, 1, 1},  // another: one message
        {60, true, 1, 1},   // dragged out before the release: nothing
        {60, false, 2, 2}, {20, false, 0, 3},
    };
    GlowRadioButtonWidget* previous = jc;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.y);
        // Button 2 with CTRL, which the message checks below expect to see.
        Press(20, s.y, 2, GLUT_ACTIVE_CTRL);
        // Dragging to (20, 200), below every button, cancels the click, so the current button and
        // the message count stay as they were.
        if (s.dragOut) Drag(20, 200);
        Release(20, s.y, 2);
        GlowRadioButtonWidget* const buttons[] = {jc, f81, k2p};
        GlowRadioButtonWidget* current = buttons[s.expectedCurrent];
        EXPECT_EQ(group->GetCurrentButton(), current);
        ASSERT_EQ(static_cast<int>(checker.messages.size()), s.messages);
        // Message contents are checked only when the current button changed. In the drag-out step
        // and the repeat click, no new message arrived.
        if (current != previous) {
            const auto& m = checker.messages.back();
            EXPECT_EQ(m.group, group);
            EXPECT_EQ(m.newButton, current);
            EXPECT_EQ(m.oldButton, previous);
            EXPECT_EQ(m.mouseButton, 2);
            EXPECT_EQ(m.modifiers, GLUT_ACTIVE_CTRL);
        }
        // GetState is summed as 0 or 1, so the total counts the buttons that are on.
        int on = 0;
        for (auto* b : {jc, f81, k2p}) on += b->GetState();
        EXPECT_EQ(on, 1) << "exactly one spot";
        previous = current;
    }
    EXPECT_TRUE(checker.consistent);
}

// Deleting the current button makes the first remaining child current, silently. Deleting the last
// one leaves no current button, and a button added to an empty group becomes current.
TEST_F(RadioGroups, DeletingButtons) {
    MakeGroup();
    Click(20, 60);  // k2p current
    checker.messages.clear();
    delete k2p;
    EXPECT_EQ(group->GetCurrentButton(), jc) << "the first remaining button in child order";
    EXPECT_TRUE(jc->GetState());
    delete f81;
    EXPECT_EQ(group->GetCurrentButton(), jc) << "deleting another button changes nothing";
    delete jc;
    EXPECT_EQ(group->GetCurrentButton(), nullptr);
    EXPECT_TRUE(checker.messages.empty()) << "deletions send nothing";
    auto* late = new GlowRadioButtonWidget(group, RadioAt("late", 5));
    EXPECT_EQ(group->GetCurrentButton(), late);
    // The group goes with its buttons; no button reaches a destroyed group.
    delete group;
    // Deleting the group also deletes its buttons, so none of them remain registered as mouse
    // widgets at the root.
    EXPECT_TRUE(Root()->MouseWidgets().empty());
}

// A radio button's preferred width is text + 5 + 15 + 1. Fitting into 10 pixels of width or 14 of
// height fails, as does forced width with no width given. A failed pack keeps the 100 pixel width.
TEST_F(RadioGroups, AutoPack) {
    MakeGroup();
    const int tw = GlowWidget::StringWidth(GlowFont(), "F81");
    EXPECT_EQ(f81->AutoPackWith(U, U, U, U, glow::preferredSize, glow::preferredSize),
              glow::packDone);
    EXPECT_EQ(f81->Width(), tw + 5 + 15 + 1);
    EXPECT_EQ(f81->Height(), 15);
    EXPECT_EQ(k2p->AutoPackWith(0, 300, 0, 14, glow::preferredSize, glow::preferredSize),
              glow::packHeightFailed);
    EXPECT_EQ(k2p->Width(), 100);
    EXPECT_EQ(k2p->AutoPackWith(0, 10, U, U, glow::preferredSize, glow::preferredSize),
              glow::packWidthFailed);
    EXPECT_EQ(k2p->AutoPackWith(U, U, U, U, glow::forcedSize, glow::preferredSize),
              glow::packWidthFailed);
    jc->TrimWidth();
    EXPECT_EQ(jc->Width(), GlowWidget::StringWidth(GlowFont(), "Jukes Cantor") + 5 + 15 + 1);
}

// Buttons span x 15 to 29, and the spot is the middle half. (12, 12) is inside the group but
// outside every button, so it shows the window background.
TEST_F(RadioGroups, SpotAndInactiveMembers) {
    MakeGroup();
    Paint();
    Shot("radio-active");
    // Boxes 15 x 15 at x 15 to 29; the spot is the middle half.
    EXPECT_COLOR(Color(22, 22), kBlue) << "spot of the current button";
    EXPECT_COLOR(Color(17, 22), kBox) << "box around the spot";
    EXPECT_COLOR(Color(22, 42), kBox) << "no spot on the others";
    EXPECT_COLOR(Color(15, 22), kWhite);
    EXPECT_COLOR(Color(29, 22), kDark);
    EXPECT_COLOR(Color(12, 12), GlowColor(204, 204, 204, 255)) << "the group itself draws nothing";
    group->Deactivate();
    EndEvent();
    Paint();
    Shot("radio-inactive");
    // Deactivating the group dims every member: the spot turns grey and the boxes become flat and
    // outlined.
    EXPECT_COLOR(Color(22, 22), kDim) << "inactive spot in 0.3 grey";
    for (auto [x, y] : {std::pair{15, 15}, {29, 15}, {15, 29}, {29, 29}, {15, 42}, {29, 42}}) {
        EXPECT_COLOR(Color(x, y), kDim) << "flat outlined box at " << x << "," << y;
    }
    // A click on f81 while the group is inactive must leave jc current.
    Press(20, 40);
    Release(20, 40);
    EXPECT_EQ(group->GetCurrentButton(), jc) << "inactive buttons take no clicks";
}
