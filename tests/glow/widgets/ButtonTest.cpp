// Push buttons, dismiss buttons and the key-to-button filter.

#include <GL/freeglut.h>

#include "glow/widgets/GlowDismissPushButtonWidget.h"
#include "glow/widgets/GlowPanelWidget.h"
#include "glow/widgets/GlowPushButtonWidget.h"
#include "glow/widgets/GlowWidgetMapToPushButtonFilter.h"
#include "tests/glow/widgets/WidgetFixture.h"

using glow::GlowColor;
using glow::GlowFont;
using glow::GlowPushButtonMessage;
using glow::GlowPushButtonParams;
using glow::GlowPushButtonWidget;
using glow::GlowWidget;
using widgettest::Log;
using widgettest::Recorder;

namespace {

// Stands for a size the caller leaves open; in the AutoPack cases it marks a dimension given no
// limit.
const int U = glow::unspecifiedSize;

// Builds the 80 by 30 "Run Analysis" button used throughout, at (x, y); the cases below use
// behavior 0 as normal, 1 as toggle and 2 as latch, and pass a null receiver where no message is
// checked.
GlowPushButtonParams ButtonAt(int x, int y, int behavior, Recorder<GlowPushButtonMessage>* r) {
    GlowPushButtonParams p;
    p.text = "Run Analysis";
    p.x = x;
    p.y = y;
    p.width = 80;
    p.height = 30;
    p.behavior = behavior;
    p.receiver = r;
    return p;
}

}  // namespace

// Adds nothing to WidgetFixture, which supplies Root, the synthetic mouse and key events, Paint
// and the colour checks used here.
class PushButtons : public widgettest::WidgetFixture {};

// Presses with mouse button 2 and shift but releases with ctrl, so the checks at the end prove
// that a message carries the press's button and modifiers, not the release's.
TEST_F(PushButtons, GestureInEachBehavior) {
    struct Step {
        char what;  // p press, d drag, r release (window pixels)
        int x, y;
    };
    struct Case {
        const char* name;
        int behavior;
        bool initiallyDown;
        // Each inner list is one gesture; downAfterEach needs one entry per gesture, since it is
        // read with the gesture's index.
        std::vector<std::vector<Step>> clicks;
        int messages;
        std::vector<bool> downAfterEach;
    };
    // The button covers (20, 20) to (100, 50); both far edges count as inside.
    const std::vector<Step> click = {{'p', 30, 30}, {'r', 30, 30}};
    const std::vector<Step> outAndBack = {
        {'p', 30, 30}, {'d', 150, 30}, {'d', 40, 40}, {'r', 40, 40}};
    const std::vector<Step> out = {{'p', 30, 30}, {'d', 150, 30}, {'r', 150, 30}};
    // The last drag lands exactly on the far corner, so the button is still pressed when released
    // at (200, 200) and the hit counts: the outcome follows where the last drag left the button,
    // not where the release happens.
    const std::vector<Step> onEdge = {{'p', 30, 30}, {'d', 100, 50}, {'r', 200, 200}};
    // The drag to x 19 leaves the button, and the release back inside at (30, 30) does not press
    // it again, so nothing is sent.
    const std::vector<Step> justOutside = {{'p', 30, 30}, {'d', 19, 30}, {'r', 30, 30}};
    // Toggle flips down on each hit (true, then false), and its third, dragged-out gesture sends
    // nothing and keeps it up; latch stays down yet still reports both clicks; a normal button
    // created down is left down by its hits.
    const Case cases[] = {
        {"normal click", 0, false, {click}, 1, {false}},
        {"normal, created down, stays down", 0, true, {click, click}, 2, {true, true}},
        {"drag out and release outside", 0, false, {out}, 0, {false}},
        {"drag out and back in", 0, false, {outAndBack}, 1, {false}},
        {"the far edges are inside", 0, false, {onEdge}, 1, {false}},
        {"one pixel left is outside, whatever the release", 0, false, {justOutside}, 0, {false}},
        {"toggle", 1, false, {click, click, out}, 2, {true, false, false}},
        {"latch", 2, false, {click, click}, 2, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder<GlowPushButtonMessage> rec;
        GlowPushButtonParams p = ButtonAt(20, 20, c.behavior, &rec);
        p.down = c.initiallyDown;
        // Parented to Root but deleted at the end of each case, so only one button covers the area
        // at a time.
        auto* button = new GlowPushButtonWidget(Root(), p);
        for (std::size_t i = 0; i < c.clicks.size(); ++i) {
            for (const Step& s : c.clicks[i]) {
                if (s.what == 'p') Press(s.x, s.y, 2, GLUT_ACTIVE_SHIFT);
                if (s.what == 'd') Drag(s.x, s.y);
                if (s.what == 'r') Release(s.x, s.y, 2, GLUT_ACTIVE_CTRL);
            }
            // Every gesture ends in a release, so no case may leave the button pressed, whatever
            // its down state.
            EXPECT_FALSE(button->IsPressed());
            EXPECT_EQ(button->IsDown(), c.downAfterEach[i]) << "after gesture " << i;
        }
        // ASSERT stops the case on a wrong count before the loop reads the messages.
        ASSERT_EQ(static_cast<int>(rec.messages.size()), c.messages);
        for (const auto& m : rec.messages) {
            EXPECT_EQ(m.widget, button);
            EXPECT_EQ(m.mouseButton, 2) << "the button of the press";
            EXPECT_EQ(m.modifiers, GLUT_ACTIVE_SHIFT) << "the modifiers of the press";
        }
        delete button;
    }
}

// (99, 49) is the last pixel of the 80 by 30 button at (20, 20), 20 + 80 - 1 and 20 + 30 - 1;
// dragging back onto it presses the button again.
TEST_F(PushButtons, PressedOnlyWhileInside) {
    auto* button = new GlowPushButtonWidget(Root(), ButtonAt(20, 20, 0, nullptr));
    Press(30, 30);
    EXPECT_TRUE(button->IsPressed());
    Drag(150, 30);
    EXPECT_FALSE(button->IsPressed());
    Drag(99, 49);
    EXPECT_TRUE(button->IsPressed());
    Release(99, 49);
    EXPECT_FALSE(button->IsPressed());
}

// Deactivating or hiding mid-gesture ends the press: the release that follows, even after
// reactivation or Show, sends nothing, while a fresh click afterwards sends exactly one message.
TEST_F(PushButtons, GestureEndsWhenTheButtonLeavesTheMouseList) {
    Recorder<GlowPushButtonMessage> rec;
    auto* button = new GlowPushButtonWidget(Root(), ButtonAt(20, 20, 0, &rec));
    Press(30, 30);
    button->Deactivate();
    // The pressed state is only checked once the event that deactivated the button has ended.
    EndEvent();
    EXPECT_FALSE(button->IsPressed()) << "an inactive button does not stay pressed";
    button->Activate();
    EndEvent();
    Release(30, 30);
    EXPECT_TRUE(rec.messages.empty());

    Press(30, 30);
    button->Hide();
    EndEvent();
    button->Show();
    EXPECT_FALSE(button->IsPressed());
    Release(30, 30);
    EXPECT_TRUE(rec.messages.empty());
    Click(30, 30);
    EXPECT_EQ(rec.messages.size(), 1u);
}

// The focused probe logs any key that no filter consumes; a filter consumes its key only when the
// key matches and every one of its own modifiers is held, and then hits its button with mouse
// button 0 and no modifiers, whatever was held.
TEST_F(PushButtons, KeyFilter) {
    Recorder<GlowPushButtonMessage> okRec, ctrlRec;
    auto* ok = new GlowPushButtonWidget(Root(), ButtonAt(20, 20, 0, &okRec));
    auto* ctrl = new GlowPushButtonWidget(Root(), ButtonAt(20, 80, 0, &ctrlRec));
    widgettest::Probe focused(Root(), nullptr, "f", &log, 200, 20, 20, 20);
    focused.RegisterKeyboardEvents();
    focused.GrabKeyboardFocus();
    glow::GlowWidgetMapToPushButtonFilter enter(ok, 13, 0);
    glow::GlowWidgetMapToPushButtonFilter ctrlX(ctrl, 'x', GLUT_ACTIVE_CTRL);
    // Has no button, so it consumes nothing, not even its own key 'n'.
    glow::GlowWidgetMapToPushButtonFilter none(nullptr, 'n', 0);
    Root()->AddKeyboardFilter(&none);
    Root()->AddKeyboardFilter(&enter);
    Root()->AddKeyboardFilter(&ctrlX);
    // Ending the event and clearing the log keeps anything from the setup out of the first case's
    // check.
    EndEvent();
    log.clear();
    struct {
        int key, modifiers;
        int okHits, ctrlHits;
        bool reachesWidget;
    } cases[] = {
        {13, 0, 1, 0, false},
        {13, GLUT_ACTIVE_SHIFT | GLUT_ACTIVE_ALT, 1, 0, false},  // extra modifiers do not matter
        {'x', 0, 0, 0, true},                                    // the filter's modifier is missing
        {'x', GLUT_ACTIVE_CTRL | GLUT_ACTIVE_SHIFT, 0, 1, false},
        {'n', 0, 0, 0, true},  // a filter without a button lets every key pass
        {27, 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        SCOPED_TRACE(c.modifiers);
        okRec.messages.clear();
        ctrlRec.messages.clear();
        log.clear();
        // 13 is the carriage return the Enter key sends and 27 is Escape, which no filter names.
        Key(static_cast<unsigned char>(c.key), c.modifiers);
        EXPECT_EQ(static_cast<int>(okRec.messages.size()), c.okHits);
        EXPECT_EQ(static_cast<int>(ctrlRec.messages.size()), c.ctrlHits);
        // The probe logging anything means the key got past every filter.
        EXPECT_EQ(!log.empty(), c.reachesWidget);
        for (const auto& m : okRec.messages) {
            EXPECT_EQ(m.mouseButton, 0);
            EXPECT_EQ(m.modifiers, 0);
        }
    }
    delete ok;
    delete ctrl;
}

// Three cases: a dismiss button with a target, one without, and one whose receiver deletes the
// button before the close can happen.
TEST_F(PushButtons, DismissButtonClosesItsTargetAfterTheMessage) {
    struct ClosingProbe : Recorder<GlowPushButtonMessage> {
        glow::GlowComponent* target = nullptr;
        // Starts true, so the check below passes only if OnMessage ran and saw the panel not yet
        // closing.
        bool closingAtMessage = true;
        void OnMessage(const GlowPushButtonMessage& m) override {
            Recorder::OnMessage(m);
            closingAtMessage = target->IsClosing();
        }
    } rec;
    auto* panel = new glow::GlowPanelWidget(Root(), glow::GlowPanelParams());
    rec.target = panel;
    GlowPushButtonParams p = ButtonAt(10, 10, 0, &rec);
    auto* dismiss = new glow::GlowDismissPushButtonWidget(panel, p, panel);
    EXPECT_EQ(dismiss->ToDismiss(), panel);
    Click(20, 20);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_FALSE(rec.closingAtMessage) << "the message comes before the close";
    // The panel, and the dismiss button it holds, are gone from the subwindow once the click's
    // event ends, and neither is left in the mouse list.
    EXPECT_EQ(subwindow->FirstChild(), nullptr) << "deleted at the end of the event";
    EXPECT_TRUE(Root()->MouseWidgets().empty());

    auto* holder = new glow::GlowPanelWidget(Root(), glow::GlowPanelParams());
    Recorder<GlowPushButtonMessage> plain;
    auto* noTarget =
        new glow::GlowDismissPushButtonWidget(holder, ButtonAt(10, 10, 1, &plain), nullptr);
    Click(20, 20);
    EXPECT_EQ(plain.messages.size(), 1u);
    EXPECT_TRUE(noTarget->IsDown());
    EXPECT_EQ(subwindow->FirstChild(), holder);
    delete holder;

    // A receiver that deletes the button takes the close with it.
    struct Deleter : Recorder<GlowPushButtonMessage> {
        // Records nothing; deleting the sender inside the message must stop the dismiss from
        // closing its panel.
        void OnMessage(const GlowPushButtonMessage& m) override { delete m.widget; }
    } deleter;
    auto* kept = new glow::GlowPanelWidget(Root(), glow::GlowPanelParams());
    // Owned by the panel; the receiver deletes it, so no pointer is kept.
    new glow::GlowDismissPushButtonWidget(kept, ButtonAt(10, 10, 0, &deleter), kept);
    Click(20, 20);
    EXPECT_EQ(subwindow->FirstChild(), kept);
    EXPECT_FALSE(kept->IsClosing());
    EXPECT_EQ(kept->FirstChild(), nullptr);
}

// tw is the label's width in the default font; a packed button is tw + 20 by 26, and every failing
// case keeps the 80 by 30 it was built with.
TEST_F(PushButtons, AutoPack) {
    const int tw = GlowWidget::StringWidth(GlowFont(), "Run Analysis");
    // A width limit of tw + 9 fails while tw + 10 passes, yet the pack still sets tw + 20; a
    // height limit of 21 fails; expand widens to 300 but keeps height 26; forced needs both sizes
    // and fails on whichever is missing.
    struct {
        const char* name;
        int hSize, vSize, hOption, vOption;
        int result, width, height;
    } cases[] = {
        {"preferred", U, U, glow::preferredSize, glow::preferredSize, glow::packDone, tw + 20, 26},
        {"too narrow", tw + 9, U, glow::preferredSize, glow::preferredSize, glow::packWidthFailed,
         80, 30},
        {"narrow but enough", tw + 10, U, glow::preferredSize, glow::preferredSize, glow::packDone,
         tw + 20, 26},
        {"too low", U, 21, glow::preferredSize, glow::preferredSize, glow::packHeightFailed, 80,
         30},
        {"expand widens but keeps the preferred height", 300, 60, glow::expandPreferredSize,
         glow::expandPreferredSize, glow::packDone, 300, 26},
        {"expand without a size", U, U, glow::expandPreferredSize, glow::expandPreferredSize,
         glow::packDone, tw + 20, 26},
        {"forced", 120, 40, glow::forcedSize, glow::forcedSize, glow::packDone, 120, 40},
        {"forced without a width", U, 40, glow::forcedSize, glow::forcedSize, glow::packWidthFailed,
         80, 30},
        {"forced without a height", 120, U, glow::forcedSize, glow::forcedSize,
         glow::packHeightFailed, 80, 30},
        {"keep", U, U, glow::noReshape, glow::noReshape, glow::packDone, 80, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* b = new GlowPushButtonWidget(Root(), ButtonAt(0, 0, 0, nullptr));
        // The first and third arguments are U when the matching size is U and 0 otherwise.
        EXPECT_EQ(b->AutoPackWith(c.hSize == U ? U : 0, c.hSize, c.vSize == U ? U : 0, c.vSize,
                                  c.hOption, c.vOption),
                  c.result);
        EXPECT_EQ(b->Width(), c.width);
        EXPECT_EQ(b->Height(), c.height);
        delete b;
    }
    GlowPushButtonParams p;
    // A null text reads back as the empty string, can be set to itself, and packs to 20 wide, the
    // tw + 20 margin with no text.
    p.text = nullptr;
    auto* empty = new GlowPushButtonWidget(Root(), p);
    EXPECT_STREQ(empty->GetText(), "");
    empty->SetText(empty->GetText());
    EXPECT_EQ(empty->AutoPackDefault(), glow::packDone);
    EXPECT_EQ(empty->Width(), 20);
}

// The raised bevel is two pixels wide, white on the left and top and dark on the right and bottom,
// with the face from the third pixel in; pressing swaps the bevel colours over the pressed face.
TEST_F(PushButtons, BevelsAndTheInactiveOutline) {
    const GlowColor white(255, 255, 255, 255), dark(51, 51, 51, 255), face(178, 178, 178, 255),
        pressedFace(127, 127, 127, 255), outline(76, 76, 76, 255);
    // Behavior 1 toggles, so the release below leaves it down, drawn raised with the pressed face.
    auto* button = new GlowPushButtonWidget(Root(), ButtonAt(20, 20, 1, nullptr));
    // At (20, 80) this button spans x 20 to 99 and y 80 to 109, so its corners and edge midpoints
    // are the pixels checked for the outline.
    auto* inactive = new GlowPushButtonWidget(Root(), ButtonAt(20, 80, 0, nullptr));
    inactive->Deactivate();
    // Ends the event so the deactivation applies before painting.
    EndEvent();
    Paint();
    Shot("buttons-raised");
    struct Probe {
        int x, y;
        GlowColor raised;
    } raisedEdges[] = {
        {20, 35, white}, {21, 35, white}, {22, 35, face}, {60, 20, white},
        {60, 21, white}, {60, 22, face},  {99, 35, dark}, {98, 35, dark},
        {97, 35, face},  {60, 49, dark},  {60, 48, dark}, {60, 47, face},
    };
    for (const auto& e : raisedEdges) EXPECT_COLOR(Color(e.x, e.y), e.raised) << e.x << "," << e.y;
    // Inactive: a one-pixel outline on the outermost pixels, every edge.
    for (auto [x, y] : {std::pair{20, 80},
                        {99, 80},
                        {20, 109},
                        {99, 109},
                        {60, 80},
                        {60, 109},
                        {20, 95},
                        {99, 95}}) {
        EXPECT_COLOR(Color(x, y), outline) << "outline at " << x << "," << y;
    }
    for (auto [x, y] : {std::pair{21, 81}, {98, 108}, {21, 95}, {98, 95}}) {
        EXPECT_COLOR(Color(x, y), face) << "inside at " << x << "," << y;
    }

    Press(30, 30);  // pressed: sunken bevel, pressed face
    Paint();
    Shot("buttons-pressed");
    EXPECT_COLOR(Color(20, 35), dark);
    EXPECT_COLOR(Color(22, 35), pressedFace);
    EXPECT_COLOR(Color(99, 35), white);
    EXPECT_COLOR(Color(60, 49), white);
    Release(30, 30);  // toggled down: raised bevel, down face
    Paint();
    EXPECT_TRUE(button->IsDown());
    EXPECT_COLOR(Color(20, 35), white);
    EXPECT_COLOR(Color(22, 35), pressedFace) << "the down face is 0.5 grey as well";
    EXPECT_COLOR(Color(99, 35), dark);
}

// GLUT numbers the right mouse button 2, which X calls button 3; wheel clicks 4 and 5 arrive while
// it is held, and only the right-button press, with shift, may give a hit.
TEST_F(PushButtons, RealWheelDuringARightClick) {
    // Real X input: freeglut itself turns the wheel into buttons 3 and 4.
    Recorder<GlowPushButtonMessage> rec;
    new GlowPushButtonWidget(Root(), ButtonAt(20, 20, 0, &rec));
    nextModifiers = -1;
    // Targets the fixture's subwindow through its X window; (40, 35) lies inside the button at
    // (20, 20).
    const std::string win = std::to_string(glowtest::XWindowOf(subwindow));
    ASSERT_TRUE(glowtest::Xdotool("mousemove --window " + win + " 40 35"));
    // Lets the pointer move arrive before the buttons go down.
    glowtest::Pump(50);
    ASSERT_TRUE(
        glowtest::Xdotool("keydown shift mousedown 3 click 4 click 5 mouseup 3 keyup shift"));
    // Waits for the first message, then pumps longer so any message the wheel would add has time
    // to arrive.
    ASSERT_TRUE(glowtest::PumpUntil([&] { return !rec.messages.empty(); }));
    glowtest::Pump(100);
    ASSERT_EQ(rec.messages.size(), 1u) << "the wheel makes no hit of its own";
    EXPECT_EQ(rec.messages[0].mouseButton, 2);
    EXPECT_EQ(rec.messages[0].modifiers, GLUT_ACTIVE_SHIFT);
    // After the release no widget keeps any of the three GLUT mouse buttons.
    for (int button = 0; button < 3; ++button) EXPECT_EQ(Root()->ButtonWidget(button), nullptr);
}
