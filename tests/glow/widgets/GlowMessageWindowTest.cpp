// The message window: its layout, the labels string, Enter and Escape, the
// mouse, one message and then its own deletion, and the modal stack.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glow/widgets/GlowLabelWidget.h"
#include "glow/widgets/GlowMessageWindow.h"
#include "glow/widgets/GlowPushButtonWidget.h"
#include "glow/widgets/GlowTextFieldWidget.h"
#include "glow/widgets/Glow_FitText.h"
#include "glow/widgets/Glow_MessageWindowButton.h"
#include "tests/glow/widgets/GlowTextFieldTestFixture.h"

namespace {

using glow::Glow;
using glow::GlowMessageWindow;
using glow::GlowMessageWindowLayout;
using glow::GlowMessageWindowMessage;

// The table traces the layout in pixels. In the first case the spacing is 10 and the text is 200
// by 16, so the window is 200 + 2 * 10 = 220 wide. The row of two 60-wide buttons is 60 + 10 + 60
// = 130 wide and starts at (220 - 130) / 2 = 45, with the second button at 45 + 60 + 10 = 115. The
// row stands at 10 + 16 + 20 = 46, and the height is 46 + 25 + 10 = 81. With a 121-wide window and
// one 40-wide button, the room halves to 40.5 and the expected x is 40.
TEST(MessageWindowLayout, Table) {
    struct {
        const char* name;
        int textW, textH;
        std::vector<int> buttonW;
        int buttonH, spacing;
        int width, height;
        std::vector<int> buttonX;
        int buttonY;
    } cases[] = {
        {"text wider than the row", 200, 16, {60, 60}, 25, 10, 220, 81, {45, 115}, 46},
        {"row wider than the text", 50, 16, {60, 60, 60}, 25, 10, 220, 81, {10, 80, 150}, 46},
        {"one button", 100, 14, {40}, 26, 10, 120, 80, {40}, 44},
        {"odd room rounds toward zero", 101, 14, {40}, 26, 10, 121, 80, {40}, 44},
        {"spacing 4", 30, 10, {20, 20}, 20, 4, 52, 52, {4, 28}, 28},
        {"no buttons: no row", 200, 16, {}, 25, 10, 220, 36, {}, 46},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compute works from the measured sizes alone, so no window is needed here, and in every
        // case the text's corner is expected at the spacing on both axes.
        const GlowMessageWindowLayout layout =
            GlowMessageWindowLayout::Compute(c.textW, c.textH, c.buttonW, c.buttonH, c.spacing);
        EXPECT_EQ(layout.windowWidth, c.width);
        EXPECT_EQ(layout.windowHeight, c.height);
        EXPECT_EQ(layout.textX, c.spacing);
        EXPECT_EQ(layout.textY, c.spacing);
        EXPECT_EQ(layout.buttonX, c.buttonX);
        // The row's y is compared only where there is a row. In the case without buttons, buttonX
        // is empty and the height, 36, is the text's 16 plus two spacings.
        if (!c.buttonW.empty()) {
            EXPECT_EQ(layout.buttonY, c.buttonY);
        }
    }
}

// In the 8 x 13 font every character is 8 pixels wide.
TEST(MessageWindowText, FitsWidthAndLines) {
    // At 8 pixels a character, a width of 32 holds four characters and a width of 64 holds eight.
    // "aaa bbb ccc" is eleven characters, so it breaks at the space that leaves "aaa bbb", seven
    // characters, on the first line. When the lines run out, the last line keeps only what leaves
    // room for the dots, so "abcd\ne..." has four characters on each line. A limit of 0 lines acts
    // as 1, and a width below one character still puts one character on each line.
    const struct {
        const char* name;
        std::string text;
        int maxWidth, maxLines;
        std::string fitted;
    } cases[] = {
        {"fits: given back with its line ends", "ab\r\ncd", 80, 5, "ab\r\ncd"},
        {"a full line stays whole", "abcd", 32, 1, "abcd"},
        {"broken after its last space", "aaa bbb ccc", 64, 5, "aaa bbb\nccc"},
        {"a word wider than the line is broken between characters", "abcdefghij", 32, 5,
         "abcd\nefgh\nij"},
        {"each given line broken on its own", "aaaa aa\nb", 40, 5, "aaaa\naa\nb"},
        {"past the lines, cut and ending in dots", "abcdefghij", 32, 2, "abcd\ne..."},
        {"given lines past the lines, cut too", "ab\ncd\nef", 80, 2, "ab\ncd..."},
        {"no line counts as one", "ab\ncd", 80, 0, "ab..."},
        {"narrower than a character: one a line", "abc", 1, 5, "a\nb\nc"},
        {"an empty text", "", 10, 1, ""},
    };
    // SCOPED_TRACE names the failing case, since all the cases run under one test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(glow::Glow_FitText(c.text, glow::GlowFont::fixed8x13, c.maxWidth, c.maxLines),
                  c.fitted);
    }
}

// Labels come from splitting at tabs with empty pieces dropped. Doubled, leading and trailing tabs
// add no button, and an empty or all-tab string gives none. Only a null string gives the lone
// "OK".
TEST(MessageWindowLabels, SplitAtTabs) {
    using V = std::vector<std::string>;
    EXPECT_EQ(glow::Glow_Dialog::ButtonLabels("OK"), V({"OK"}));
    EXPECT_EQ(glow::Glow_Dialog::ButtonLabels("Yes\tNo"), V({"Yes", "No"}));
    EXPECT_EQ(glow::Glow_Dialog::ButtonLabels("Yes\t\tNo"), V({"Yes", "No"}));
    EXPECT_EQ(glow::Glow_Dialog::ButtonLabels("\tA b\t"), V({"A b"}));
    EXPECT_EQ(glow::Glow_Dialog::ButtonLabels(""), V());
    EXPECT_EQ(glow::Glow_Dialog::ButtonLabels("\t\t"), V());
    EXPECT_EQ(glow::Glow_Dialog::ButtonLabels(nullptr), V({"OK"}));
}

// Records each message, and also what the window still reports at the moment of delivery, so the
// tests can tell that the window goes only after its receiver returns.
class Receiver : public glow::TReceiver<const GlowMessageWindowMessage&> {
public:
    void OnMessage(const GlowMessageWindowMessage& m) override {
        messages.push_back(m);
        // The window is still whole while its message is delivered.
        buttonsSeen = m.window->NumButtons();
        titleSeen = m.window->Title();
        // Read during delivery, to show that the window is still on the modal stack at that point.
        modalSeen = Glow::ModalCount();
    }
    std::vector<GlowMessageWindowMessage> messages;
    // -1 marks that no message came.
    int buttonsSeen = -1;
    std::string titleSeen;
    int modalSeen = -1;
};

class MessageWindowTest : public fieldtest::WidgetWindowTest {
protected:
    // The id is kept because the window deletes itself after its one message; after that the
    // returned pointer dangles, and Gone asks by id instead. End closes the event, and that is
    // where the deletion happens.
    GlowMessageWindow* Make(const char* buttons, const char* text = "Something happened") {
        auto* w = new GlowMessageWindow("Error Message", 100, 100, text, buttons, &receiver);
        id = w->WindowId();
        End();
        return w;
    }
    // Looks the window up by id, since the pointer may already be freed.
    bool Gone() const { return Glow::WindowForId(id) == nullptr; }
    // Sends the key straight to the window's widget keyboard handler, at 0,0 with no modifiers. It
    // then ends the event, so any deletion the key triggers is done before the test checks.
    void WindowKey(GlowMessageWindow* w, int key) {
        w->WidgetKeyboard(key, 0, 0, 0);
        End();
    }
    // Centre of a button, window pixels.
    static void Centre(glow::GlowWidget* b, int& x, int& y) {
        // RootPositionX and RootPositionY put the point in the window's own pixels, which is what
        // the mouse handlers take.
        x = b->RootPositionX() + b->Width() / 2;
        y = b->RootPositionY() + b->Height() / 2;
    }
    // A window left up, or a modal left pushed, would carry over into the next test, so both are
    // cleared before the base fixture tears down.
    void TearDown() override {
        if (!Gone()) delete Glow::WindowForId(id);
        while (Glow::ModalCount() > 0) Glow::PopModal();
        fieldtest::WidgetWindowTest::TearDown();
    }

    Receiver receiver;
    int id = 0;
};

// Each layout is recomputed from the widgets' own measured sizes with spacing 10 and compared with
// where the window put them, so the test follows the font and button sizes rather than fixed
// pixels. The buttons stand at 10 plus the label's height plus 20, and are indexed in label order.
TEST_F(MessageWindowTest, SizesItselfToItsContents) {
    for (const char* buttons : {"OK", "Yes\tNo", "Abort\tRetry\tIgnore everything now"}) {
        SCOPED_TRACE(buttons);
        GlowMessageWindow* w = Make(buttons);
        glow::GlowWidget* label = w->TextLabel();
        std::vector<int> widths;
        for (int i = 0; i < w->NumButtons(); ++i) widths.push_back(w->Button(i)->Width());
        const GlowMessageWindowLayout layout = GlowMessageWindowLayout::Compute(
            label->Width(), label->Height(), widths, w->Button(0)->Height(), 10);
        EXPECT_EQ(label->PositionX(), 10);
        EXPECT_EQ(label->PositionY(), 10);
        EXPECT_EQ(w->FixedWidth(), layout.windowWidth);
        EXPECT_EQ(w->FixedHeight(), layout.windowHeight);
        for (int i = 0; i < w->NumButtons(); ++i) {
            EXPECT_EQ(w->Button(i)->PositionX(), layout.buttonX[static_cast<size_t>(i)]);
            EXPECT_EQ(w->Button(i)->PositionY(), label->Height() + 30);
            EXPECT_EQ(w->Button(i)->Index(), i);
        }
        const std::vector<std::string> labels = glow::Glow_Dialog::ButtonLabels(buttons);
        ASSERT_EQ(w->NumButtons(), static_cast<int>(labels.size()));
        for (int i = 0; i < w->NumButtons(); ++i)
            EXPECT_EQ(w->Button(i)->GetText(), labels[static_cast<size_t>(i)]);
        // Deleted directly here, since this test sends no message that would delete the window.
        delete w;
        End();
    }
}

TEST_F(MessageWindowTest, PaintsTheTextAndTheButtonRow) {
    GlowMessageWindow* w = Make("Yes\tNo", "File Opened");
    // Without the automatic swap, the drawn frame stays in the back buffer, which is where
    // ReadBackBuffer reads.
    w->SetAutoSwapBuffers(false);
    ASSERT_TRUE(glowtest::WaitUntilMapped(w));
    // The fixed size is requested from the window system, and reading before the window takes it
    // would read a buffer of another size.
    ASSERT_TRUE(glowtest::PumpUntil(
        [w] { return w->Width() == w->FixedWidth() && w->Height() == w->FixedHeight(); }));
    glowtest::Pump(300);
    // Mesa sizes the back buffer to the resized window at a swap.
    glowtest::SendDisplay(w);
    glutSwapBuffers();
    // This second display draws into the back buffer as resized by the swap before it.
    glowtest::SendDisplay(w);
    // The window's context must be current for the read.
    glutSetWindow(w->WindowId());
    const glowtest::Pixels p = glowtest::ReadBackBuffer(0, 0, w->FixedWidth(), w->FixedHeight());
    Save(p, "message_window");
    const fieldtest::Rgb back{204, 204, 204};
    const int labelBottom = w->TextLabel()->Height() + 10;
    // More than 10 black pixels inside the label's box show that the text was drawn.
    EXPECT_GT(Count(p, 10, 10, w->FixedWidth() - 10, labelBottom, {0, 0, 0}), 10);
    // The margins are background.
    EXPECT_EQ(Count(p, 0, 0, w->FixedWidth(), 9, back), w->FixedWidth() * 9);
    EXPECT_EQ(Count(p, 0, w->FixedHeight() - 9, w->FixedWidth(), w->FixedHeight(), back),
              w->FixedWidth() * 9);
}

TEST_F(MessageWindowTest, EnterPressesTheOnlyButtonAndTheWindowGoes) {
    GlowMessageWindow* w = Make("OK");
    // With one button, Escape names the second button, which does not exist, so nothing happens. A
    // key that names no button does nothing either.
    WindowKey(w, 27);  // Escape: index 1 names no button
    EXPECT_TRUE(receiver.messages.empty());
    EXPECT_FALSE(Gone());
    WindowKey(w, 'x');
    EXPECT_FALSE(Gone());
    // 13 is Enter. A key reports mouse button 0 and modifiers 0.
    WindowKey(w, 13);
    ASSERT_EQ(receiver.messages.size(), 1u);
    EXPECT_EQ(receiver.messages[0].window, w);
    EXPECT_EQ(receiver.messages[0].buttonIndex, 0);
    EXPECT_EQ(receiver.messages[0].mouseButton, 0);
    EXPECT_EQ(receiver.messages[0].modifiers, 0);
    // Both were read during delivery: the window still had its button and its title.
    EXPECT_EQ(receiver.buttonsSeen, 1);
    EXPECT_EQ(receiver.titleSeen, "Error Message");
    EXPECT_TRUE(Gone());  // deleted at the end of that event
}

TEST_F(MessageWindowTest, EnterAndEscapeNameTheFirstAndSecondButtons) {
    // Enter names index 0 and Escape index 1. The doubled tab makes no empty middle button, so
    // "No" is index 1.
    for (int key : {13, 27}) {
        receiver.messages.clear();
        GlowMessageWindow* w = Make("Yes\t\tNo");
        ASSERT_EQ(w->NumButtons(), 2);
        WindowKey(w, key);
        ASSERT_EQ(receiver.messages.size(), 1u);
        EXPECT_EQ(receiver.messages[0].buttonIndex, key == 13 ? 0 : 1);
        EXPECT_TRUE(Gone());
    }
}

TEST_F(MessageWindowTest, MouseHitsOnlyOnAReleaseInside) {
    GlowMessageWindow* w = Make("Yes\tNo");
    int x, y;
    Centre(w->Button(1), x, y);
    // A press on the second button, dragged off it and released outside, is no hit: no message is
    // sent and the window stays.
    w->WidgetMouseDown(0, x, y, 0);
    End();
    w->WidgetMouseDrag(x, y + 100);  // out of the button
    End();
    w->WidgetMouseUp(0, x, y + 100, 0);
    End();
    EXPECT_TRUE(receiver.messages.empty());
    ASSERT_FALSE(Gone());
    // Mouse button 2 with modifier bits 1 is carried into the message as given.
    w->WidgetMouseDown(2, x, y, 1);
    End();
    w->WidgetMouseUp(2, x, y, 1);
    End();
    ASSERT_EQ(receiver.messages.size(), 1u);
    EXPECT_EQ(receiver.messages[0].buttonIndex, 1);
    EXPECT_EQ(receiver.messages[0].mouseButton, 2);
    EXPECT_EQ(receiver.messages[0].modifiers, 1);
    EXPECT_TRUE(Gone());
}

TEST_F(MessageWindowTest, ModalWindowLeavesTheStackWhenItGoes) {
    GlowMessageWindow* w = Make("OK");
    // Pushing the message window modal makes the fixture's window inactive.
    Glow::PushModal(w);
    End();
    EXPECT_EQ(Glow::ModalCount(), 1);
    EXPECT_FALSE(window->IsActive());
    WindowKey(w, 13);
    // The receiver saw a count of 1, so the window leaves the stack only when it is deleted after
    // delivery.
    EXPECT_EQ(receiver.modalSeen, 1);
    EXPECT_TRUE(Gone());
    EXPECT_EQ(Glow::ModalCount(), 0);
    // The fixture's window turns active again only after the next event ends.
    End();
    EXPECT_TRUE(window->IsActive());
}

// The window below a dialog takes the very next event after the dialog
// goes: a click that comes before any repaint reaches its button.
TEST_F(MessageWindowTest, TheFirstClickAfterTheDialogGoesReachesTheWindowBelow) {
    struct Hits : glow::TReceiver<const glow::GlowPushButtonMessage&> {
        void OnMessage(const glow::GlowPushButtonMessage&) override { ++count; }
        int count = 0;
    } hits;
    // An 80 by 30 button at 20,20 in the subwindow, so the point 40,30 falls inside it.
    glow::GlowPushButtonParams params;
    params.x = 20;
    params.y = 20;
    params.width = 80;
    params.height = 30;
    params.text = "Open";
    params.receiver = &hits;
    new glow::GlowPushButtonWidget(sub, params);
    End();
    GlowMessageWindow* w = Make("OK");
    Glow::PushModal(w);
    End();
    WindowKey(w, 13);
    ASSERT_TRUE(Gone());
    // Sent right after the dialog goes, with no paint in between.
    Press(40, 30);
    Release(40, 30);
    EXPECT_EQ(hits.count, 1);
}

// The field that held the keyboard focus in the window that a message
// blocked holds it again once the message goes: its caret blinks, and keys
// typed over the window reach it (the window itself takes none), as Tab
// does; while the message is up they reach nothing.
TEST_F(MessageWindowTest, TheFieldThatHeldTheFocusHoldsItAgainOnceTheMessageGoes) {
    glow::GlowTextFieldParams params;
    params.x = 20;
    params.width = 100;
    params.y = 20;
    params.text = "100";
    auto* first = new glow::GlowTextFieldWidget(sub, params);
    params.y = 60;
    params.text = "0.5";
    auto* second = new glow::GlowTextFieldWidget(sub, params);
    End();
    // The second field holds the focus before the message is raised, so it is the one expected to
    // get it back.
    second->GrabKeyboardFocus();
    End();
    GlowMessageWindow* w = Make("OK");
    Glow::PushModal(w);
    End();
    // Focus changes are told at the end of the next event, a repaint say.
    Paint();
    // While the message is up, the field's caret stops blinking and a typed 'x' changes nothing.
    EXPECT_FALSE(second->BlinkTask().IsPending());
    glowtest::SendKey(window, 'x');
    EXPECT_STREQ(second->GetText(), "0.5");
    WindowKey(w, 13);
    ASSERT_TRUE(Gone());
    // Ends an event so that the return of the focus is told.
    Paint();
    EXPECT_TRUE(second->HasKeyboardFocus());
    EXPECT_TRUE(second->BlinkTask().IsPending());
    glowtest::SendKey(window, '7');
    // The caret stands at the start of the text, so '7' lands before "0.5".
    EXPECT_STREQ(second->GetText(), "70.5");
    // From the second field, Tab wraps around to the first.
    glowtest::SendKey(window, '\t');
    EXPECT_FALSE(second->HasKeyboardFocus());
    EXPECT_TRUE(first->HasKeyboardFocus());
}

TEST_F(MessageWindowTest, OnlyOneMessageEvenWhenTwoButtonsAreHitInOneEvent) {
    GlowMessageWindow* w = Make("Yes\tNo");
    // Two hits in one event: only the first, index 0, is delivered, and the window goes once.
    w->Button(0)->Hit(0, 0);
    w->Button(1)->Hit(0, 0);
    End();
    ASSERT_EQ(receiver.messages.size(), 1u);
    EXPECT_EQ(receiver.messages[0].buttonIndex, 0);
    EXPECT_TRUE(Gone());
}

TEST_F(MessageWindowTest, WithoutLabelsThereIsNoRow) {
    for (const char* buttons : {"", "\t\t"}) {
        SCOPED_TRACE(buttons);
        GlowMessageWindow* w = Make(buttons, "Nothing to press");
        EXPECT_EQ(w->NumButtons(), 0);
        EXPECT_EQ(w->Button(0), nullptr);
        // With no row, the window is the text plus 10 on each side.
        EXPECT_EQ(w->FixedHeight(), w->TextLabel()->Height() + 20);
        EXPECT_EQ(w->FixedWidth(), w->TextLabel()->Width() + 20);
        // Enter and Escape name no button, so the window stays and no one is told. It goes only on
        // Close followed by the end of an event.
        WindowKey(w, 13);
        WindowKey(w, 27);
        EXPECT_TRUE(receiver.messages.empty());
        EXPECT_FALSE(Gone());
        w->Close();
        End();
        EXPECT_TRUE(Gone());
    }
}

TEST_F(MessageWindowTest, NullButtonsAndTextAndNoReceiver) {
    // -1, -1 leaves the placement to the window system. Null buttons give the single "OK", null
    // text is accepted, and with no receiver Enter still closes the window.
    auto* w = new GlowMessageWindow("Note", -1, -1, nullptr, nullptr, nullptr);
    id = w->WindowId();
    End();
    ASSERT_EQ(w->NumButtons(), 1);
    EXPECT_STREQ(w->Button(0)->GetText(), "OK");
    WindowKey(w, 13);
    EXPECT_TRUE(Gone());  // closes without telling anybody
}

// A text too wide or too long for the screen is broken into lines and cut:
// the whole window, its "OK" too, stands on the screen, also where it
// would pass the screen's edge from the place asked for.
TEST_F(MessageWindowTest, ALongTextFitsTheScreen) {
    // The screen size comes from GLUT and is read once for all the cases.
    const int screenWidth = glutGet(GLUT_SCREEN_WIDTH);
    const int screenHeight = glutGet(GLUT_SCREEN_HEIGHT);
    const struct {
        const char* name;
        int x, y;
        size_t length;
        bool cut;
    } cases[] = {
        {"wider than the screen", 100, 100, 4000, false},
        {"where the window system puts it", -1, -1, 4000, false},
        {"longer than the screen: cut", 100, 100, 100000, true},
        {"asked for near the corner", screenWidth - 50, screenHeight - 50, 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        // Nine 'w's then a space, repeated, gives the fitter spaces to break at. The case flags
        // expect only the 100000-character text to be cut.
        for (size_t i = 0; i < c.length; ++i) text += i % 10 == 9 ? ' ' : 'w';
        auto* w = new GlowMessageWindow("Error Message", c.x, c.y, text.c_str(), "OK", &receiver);
        id = w->WindowId();
        End();
        ASSERT_TRUE(glowtest::WaitUntilMapped(w));
        ASSERT_TRUE(glowtest::PumpUntil(
            [w] { return w->GetGlutState(GLUT_WINDOW_WIDTH) == w->FixedWidth(); }));
        EXPECT_LE(w->FixedWidth(), screenWidth);
        EXPECT_LE(w->FixedHeight(), screenHeight);
        const std::string shown = static_cast<glow::GlowLabelWidget*>(w->TextLabel())->GetText();
        // cut is expected exactly when the shown text ends in "...".
        EXPECT_EQ(shown.size() >= 3 && shown.compare(shown.size() - 3, 3, "...") == 0, c.cut);
        // The position is checked only where a place was asked for, and the whole window must then
        // lie on the screen. With -1 the placement is left to the window system.
        if (c.x >= 0) {
            ASSERT_TRUE(glowtest::PumpUntil([&] {
                return w->GetGlutState(GLUT_WINDOW_X) + w->FixedWidth() <= screenWidth &&
                       w->GetGlutState(GLUT_WINDOW_Y) + w->FixedHeight() <= screenHeight;
            })) << w->GetGlutState(GLUT_WINDOW_X)
                << ", " << w->GetGlutState(GLUT_WINDOW_Y);
        }
        WindowKey(w, 13);
        EXPECT_TRUE(Gone());
    }
}

// A message asked for where it would pass an edge of the screen moves back
// onto the screen along that axis alone; one that fits stays where it was
// asked for.
TEST_F(MessageWindowTest, AMessagePastAnEdgeOfTheScreenMovesOntoIt) {
    const int screenWidth = glutGet(GLUT_SCREEN_WIDTH);
    const int screenHeight = glutGet(GLUT_SCREEN_HEIGHT);
    const struct {
        const char* name;
        int x, y;
        bool movesLeft, movesUp;
    } cases[] = {
        {"on the screen", 100, 100, false, false},
        {"its right edge off", screenWidth - 50, 100, true, false},
        {"its bottom edge off", 100, screenHeight - 30, false, true},
        {"both edges off", screenWidth - 50, screenHeight - 30, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* w =
            new GlowMessageWindow("Error Message", c.x, c.y, "Something happened", "OK", &receiver);
        id = w->WindowId();
        End();
        ASSERT_TRUE(glowtest::WaitUntilMapped(w));
        // Where it stands along one axis: moved back just far enough for
        // the window and a frame about it, or where it was asked for.
        const auto placed = [](int at, int asked, int size, int screen, bool moves) {
            return moves ? at < asked && at + size <= screen && at > screen / 2 : at == asked;
        };
        EXPECT_TRUE(glowtest::PumpUntil([&] {
            return placed(w->GetGlutState(GLUT_WINDOW_X), c.x, w->FixedWidth(), screenWidth,
                          c.movesLeft) &&
                   placed(w->GetGlutState(GLUT_WINDOW_Y), c.y, w->FixedHeight(), screenHeight,
                          c.movesUp);
        })) << w->GetGlutState(GLUT_WINDOW_X)
            << ", " << w->GetGlutState(GLUT_WINDOW_Y);
        WindowKey(w, 13);
        EXPECT_TRUE(Gone());
    }
}

TEST_F(MessageWindowTest, ParamsChooseKeysAndSpacing) {
    glow::GlowMessageWindowParams params;
    params.title = "Choose";
    params.text = "Pick one";
    params.buttons = "A\tB\tC";
    params.spacing = 4;
    params.enterButton = 2;
    params.escapeButton = -1;
    params.receiver = &receiver;
    auto* w = new GlowMessageWindow(params);
    id = w->WindowId();
    End();
    // With spacing 4, neighbouring buttons are their width plus 4 apart, and the text starts 4
    // pixels in.
    EXPECT_EQ(w->Button(1)->PositionX() - w->Button(0)->PositionX(), w->Button(0)->Width() + 4);
    EXPECT_EQ(w->TextLabel()->PositionX(), 4);
    // escapeButton -1 leaves Escape without a button, so the window stays, while enterButton 2
    // makes Enter name the third button.
    WindowKey(w, 27);
    EXPECT_FALSE(Gone());
    WindowKey(w, 13);
    ASSERT_EQ(receiver.messages.size(), 1u);
    EXPECT_EQ(receiver.messages[0].buttonIndex, 2);
}

}  // namespace
