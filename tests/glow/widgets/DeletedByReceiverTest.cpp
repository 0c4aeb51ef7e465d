// A receiver may delete the widget (or the window) whose message it hears:
// the sender touches nothing of itself after the message. Each case deletes
// it inside one message of a gesture; the sanitizer build reports any later
// touch of the freed memory, and every build checks what was heard, that
// nothing more came, and that the window still paints and repeats nothing.

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "glow/core/GlowMenu.h"
#include "glow/widgets/GlowCheckBoxWidget.h"
#include "glow/widgets/GlowDismissPushButtonWidget.h"
#include "glow/widgets/GlowLabeledPopupMenuWidget.h"
#include "glow/widgets/GlowLabeledSliderWidget.h"
#include "glow/widgets/GlowMessageWindow.h"
#include "glow/widgets/GlowPanelWidget.h"
#include "glow/widgets/GlowPopupMenuWidget.h"
#include "glow/widgets/GlowPushButtonWidget.h"
#include "glow/widgets/GlowRadioButtonWidget.h"
#include "glow/widgets/GlowRadioGroupWidget.h"
#include "glow/widgets/GlowScrollBarWidget.h"
#include "glow/widgets/GlowSliderWidget.h"
#include "glow/widgets/GlowTextFieldWindow.h"
#include "glow/widgets/Glow_MessageWindowButton.h"
#include "glow/widgets/Glow_ScrollBar_TimerFunc.h"
#include "glow/widgets/Glow_TextFieldWindowButton.h"
#include "tests/glow/widgets/EveryWidget.h"
#include "tests/glow/widgets/WidgetFixture.h"

namespace {

using glow::Glow;
using glow::GlowComponent;
using Messages = std::vector<std::string>;

// Hears messages as texts and deletes its victim inside the message
// numbered deleteAt (from 1).
struct Doom {
    void Hear(const std::string& text) {
        heard.push_back(text);
        if (static_cast<int>(heard.size()) != deleteAt) return;
        GlowComponent* doomed = victim;
        victim = nullptr;
        delete doomed;
    }
    // The receiver to bind; Doom keeps it.
    template <class Message>
    glow::TReceiver<const Message&>* Receiver(std::string (*describe)(const Message&)) {
        struct Hearing : glow::TReceiver<const Message&> {
            Hearing(Doom* d, std::string (*f)(const Message&)) : doom(d), describe(f) {}
            void OnMessage(const Message& m) override { doom->Hear(describe(m)); }
            Doom* doom;
            std::string (*describe)(const Message&);
        };
        auto* r = new Hearing(this, describe);
        receiver.reset(r);
        return r;
    }

    GlowComponent* victim = nullptr;
    int deleteAt = 0;
    Messages heard;
    std::unique_ptr<glow::Receiver_Base> receiver;
};

std::string Describe(const glow::GlowSliderMessage& m) {
    std::ostringstream s;
    s << m.value << (m.released ? " released" : "");
    return s.str();
}
std::string Describe(const glow::GlowScrollBarMessage& m) {
    std::ostringstream s;
    s << m.part << " " << m.topEntry << (m.released ? " released" : "");
    return s.str();
}
std::string Describe(const glow::GlowPushButtonMessage& m) {
    return "hit b" + std::to_string(m.mouseButton);
}
std::string Describe(const glow::GlowCheckBoxMessage& m) {
    return "state " + std::to_string(m.state);
}
std::string Describe(const glow::GlowRadioButtonMessage& m) {
    return m.newButton->GetText();
}
std::string Describe(const glow::GlowPopupMenuMessage& m) {
    return "item " + std::to_string(m.item);
}
std::string Describe(const glow::GlowMessageWindowMessage& m) {
    return "button " + std::to_string(m.buttonIndex);
}
std::string Describe(const glow::GlowTextFieldWindowMessage& m) {
    return "button " + std::to_string(m.buttonIndex) + " " + m.text;
}

class DeletedByReceiver;

// One event of a gesture, in the fixture's subwindow unless it says so.
struct Step {
    enum What {
        press,
        drag,
        release,
        repeat,       // the paint that starts the pending repeat, which then fires
        hide,         // the widget made, hidden (its notice at the end of the event)
        deactivate,   // the widget made, deactivated
        dialogClick,  // the dialog's first button, clicked through GLUT
        dialogEnter,  // Enter typed in the dialog
        choose,       // the pop-up menu's item x chosen, its menu used over its face
    } what;
    int x = 0;
    int y = 0;
};

struct Case {
    const char* name;
    // The widget class, or the dialog, whose message the receiver hears.
    const char* widget;
    // Makes the widget or window with doom's receiver bound to it; answers
    // what the receiver deletes.
    GlowComponent* (*make)(DeletedByReceiver& t, Doom& doom);
    std::vector<Step> gesture;
    int deleteAt;
    // Everything heard; the last message is the one that deletes.
    Messages heard;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class DeletedByReceiver : public widgettest::WidgetFixture,
                          public ::testing::WithParamInterface<Case> {
public:
    using WidgetFixture::Root;

    glow::GlowWidget* made = nullptr;
    // A message or text-entry window and its first button.
    glow::GlowSubwindow* dialog = nullptr;
    glow::GlowPushButtonWidget* dialogButton = nullptr;
    int dialogId = 0;

protected:
    void Run(const Step& step) {
        glow::Glow_ScrollBar_TimerFunc& timer = *glow::Glow_ScrollBar_TimerFunc::instance;
        switch (step.what) {
            case Step::press:
                Press(step.x, step.y);
                break;
            case Step::drag:
                Drag(step.x, step.y);
                break;
            case Step::release:
                Release(step.x, step.y);
                break;
            case Step::repeat:
                Paint();
                ASSERT_TRUE(timer.IsPending());
                Glow::OnGlutTimer(timer.TimerId());
                break;
            case Step::hide:
                made->Hide();
                EndEvent();
                break;
            case Step::deactivate:
                made->Deactivate();
                EndEvent();
                break;
            case Step::dialogClick: {
                const int x = dialogButton->RootPositionX() + dialogButton->Width() / 2;
                const int y = dialogButton->RootPositionY() + dialogButton->Height() / 2;
                glowtest::SendMouse(dialog, 0, GLUT_DOWN, x, y);
                glowtest::SendMouse(dialog, 0, GLUT_UP, x, y);
                break;
            }
            case Step::dialogEnter:
                glowtest::SendKey(dialog, '\r');
                break;
            case Step::choose: {
                auto* popup = static_cast<glow::GlowPopupMenuWidget*>(made);
                glutSetWindow(popup->Face()->WindowId());
                Glow::OnGlutMenuStatus(GLUT_MENU_IN_USE, 5, 5);
                Glow::OnGlutMenuStatus(GLUT_MENU_NOT_IN_USE, 5, 5);
                glutSetMenu(popup->Menu()->MenuId());
                Glow::OnGlutMenu(step.x);
                break;
            }
        }
    }
    void TearDown() override {
        // A dialog that was not deleted as expected goes with the test.
        if (dialogId != 0 && Glow::WindowForId(dialogId) != nullptr) {
            delete Glow::WindowForId(dialogId);
        }
        WidgetFixture::TearDown();
    }
};

// 160 x 20 at (10, 10): one 20-pixel arrow at each end, 0 to 100 with span
// 10 at 50, the thumb 20 pixels long from 70 to 90.
glow::GlowScrollBarParams ArrowBar(Doom& doom) {
    glow::GlowScrollBarParams p;
    p.x = 10;
    p.y = 10;
    p.width = 160;
    p.height = 20;
    p.minimum = 0;
    p.maximum = 100;
    p.span = 10;
    p.topEntry = 50;
    p.receiver = doom.Receiver<glow::GlowScrollBarMessage>(Describe);
    return p;
}

// 80 x 20 at (10, 10), no arrows, 0 to 100 with span 50 at 0: a 40-pixel
// thumb with 40 pixels to go over 50 entries.
glow::GlowScrollBarParams ThumbBar(Doom& doom) {
    glow::GlowScrollBarParams p = ArrowBar(doom);
    p.width = 80;
    p.span = 50;
    p.topEntry = 0;
    return p;
}

GlowComponent* MakeBar(DeletedByReceiver& t, const glow::GlowScrollBarParams& p) {
    auto* bar = new glow::GlowScrollBarWidget;
    bar->Init(t.Root(), nullptr, p);
    t.made = bar;
    return bar;
}

GlowComponent* MakeArrowBar(DeletedByReceiver& t, Doom& doom) {
    return MakeBar(t, ArrowBar(doom));
}

GlowComponent* MakeThumbBar(DeletedByReceiver& t, Doom& doom) {
    return MakeBar(t, ThumbBar(doom));
}

// The default slider, 130 x 30 at (10, 10) from 0 to 1 at 0: its thumb
// covers the first 30 pixels, 100 pixels to travel.
GlowComponent* MakeSlider(DeletedByReceiver& t, Doom& doom) {
    glow::GlowSliderParams p;
    p.x = 10;
    p.y = 10;
    p.receiver = doom.Receiver<glow::GlowSliderMessage>(Describe);
    auto* slider = new glow::GlowSliderWidget;
    slider->Init(t.Root(), nullptr, p);
    t.made = slider;
    return slider;
}

glow::GlowPushButtonParams ButtonParams(Doom& doom) {
    glow::GlowPushButtonParams p;
    p.text = "Close";
    p.x = 10;
    p.y = 10;
    p.width = 80;
    p.height = 30;
    p.receiver = doom.Receiver<glow::GlowPushButtonMessage>(Describe);
    return p;
}

// A dismiss button in a panel that it closes.
glow::GlowDismissPushButtonWidget* DismissInPanel(DeletedByReceiver& t, Doom& doom) {
    glow::GlowPanelParams panel;
    panel.width = 200;
    panel.height = 100;
    auto* holder = new glow::GlowPanelWidget(t.Root(), panel);
    auto* button = new glow::GlowDismissPushButtonWidget(holder, ButtonParams(doom), holder);
    t.made = button;
    return button;
}

// The labelled slider, 130 x 30 at (10, 10), its value label on its left
// (outside it): the same travel as the slider's.
GlowComponent* MakeLabeledSlider(DeletedByReceiver& t, Doom& doom) {
    glow::GlowLabeledSliderParams p;
    p.x = 10;
    p.y = 10;
    p.labelFormat = "%.2f";
    p.receiver = doom.Receiver<glow::GlowSliderMessage>(Describe);
    auto* slider = new glow::GlowLabeledSliderWidget;
    slider->Init(t.Root(), nullptr, p);
    t.made = slider;
    return slider;
}

// Three items, the first current.
GlowComponent* MakePopupMenu(DeletedByReceiver& t, Doom& doom) {
    glow::GlowPopupMenuParams p;
    p.x = 10;
    p.y = 10;
    p.items = "Red\tGreen\tBlue";
    p.initial = 0;
    p.receiver = doom.Receiver<glow::GlowPopupMenuMessage>(Describe);
    auto* popup = new glow::GlowPopupMenuWidget;
    popup->Init(t.Root(), nullptr, p);
    t.made = popup;
    return popup;
}

// The same with its label, in a panel: it is made in a parent widget only.
GlowComponent* MakeLabeledPopupMenu(DeletedByReceiver& t, Doom& doom) {
    glow::GlowPanelParams panel;
    panel.width = 300;
    panel.height = 100;
    auto* holder = new glow::GlowPanelWidget(t.Root(), panel);
    glow::GlowLabeledPopupMenuParams p;
    p.x = 110;
    p.y = 10;
    p.items = "Red\tGreen\tBlue";
    p.initial = 0;
    p.labelText = "Colour:";
    p.receiver = doom.Receiver<glow::GlowPopupMenuMessage>(Describe);
    t.made = new glow::GlowLabeledPopupMenuWidget(holder, p);
    return t.made;
}

GlowComponent* MakeMessageWindow(DeletedByReceiver& t, Doom& doom) {
    auto* w = new glow::GlowMessageWindow("Note", 50, 50, "Done.", "OK\tCancel",
                                          doom.Receiver<glow::GlowMessageWindowMessage>(Describe));
    t.dialog = w;
    t.dialogButton = w->Button(0);
    t.dialogId = w->WindowId();
    return w;
}

// The arrow bar's minus arrow at x 15, its trough before the thumb at 40;
// the thumb bar's thumb from 10 to 50; the slider's thumb centre at 25.
const std::vector<Step> arrowClick = {{Step::press, 15, 20}, {Step::release, 15, 20}};
const std::vector<Step> pageClick = {{Step::press, 40, 20}, {Step::release, 40, 20}};
const std::vector<Step> arrowRepeat = {
    {Step::press, 15, 20}, {Step::repeat}, {Step::release, 15, 20}};
const std::vector<Step> arrowHidden = {
    {Step::press, 15, 20}, {Step::hide}, {Step::release, 15, 20}};
// Ten pixels are 12.5 entries: the top entry goes to 13.
const std::vector<Step> thumbDrag = {
    {Step::press, 30, 20}, {Step::drag, 40, 20}, {Step::release, 40, 20}};
// Forty-five pixels of the hundred: 0.45.
const std::vector<Step> sliderDrag = {
    {Step::press, 25, 25}, {Step::drag, 70, 25}, {Step::release, 70, 25}};
const std::vector<Step> sliderDeactivated = {
    {Step::press, 25, 25}, {Step::drag, 70, 25}, {Step::deactivate}, {Step::release, 70, 25}};
const std::vector<Step> click = {{Step::press, 20, 20}, {Step::release, 20, 20}};
const std::vector<Step> chooseGreen = {{Step::choose, 1}};

const Case cases[] = {
    {"SliderDrag", "GlowSliderWidget", MakeSlider, sliderDrag, 1, {"0.45"}},
    {"SliderRelease", "GlowSliderWidget", MakeSlider, sliderDrag, 2, {"0.45", "0.45 released"}},
    {"SliderDeactivatedWhileDragged",
     "GlowSliderWidget",
     MakeSlider,
     sliderDeactivated,
     2,
     {"0.45", "0.45 released"}},
    {"ScrollBarArrowStep", "GlowScrollBarWidget", MakeArrowBar, arrowClick, 1, {"1 49"}},
    {"ScrollBarPageStep", "GlowScrollBarWidget", MakeArrowBar, pageClick, 1, {"3 40"}},
    {"ScrollBarRepeatedStep",
     "GlowScrollBarWidget",
     MakeArrowBar,
     arrowRepeat,
     2,
     {"1 49", "1 48"}},
    {"ScrollBarArrowRelease",
     "GlowScrollBarWidget",
     MakeArrowBar,
     arrowClick,
     2,
     {"1 49", "1 49 released"}},
    {"ScrollBarHiddenWhileHeld",
     "GlowScrollBarWidget",
     MakeArrowBar,
     arrowHidden,
     2,
     {"1 49", "1 49 released"}},
    {"ScrollBarThumbDrag", "GlowScrollBarWidget", MakeThumbBar, thumbDrag, 1, {"5 13"}},
    {"ScrollBarThumbRelease",
     "GlowScrollBarWidget",
     MakeThumbBar,
     thumbDrag,
     2,
     {"5 13", "5 13 released"}},
    {"DismissButtonHitDeletesTheButton",
     "GlowDismissPushButtonWidget",
     [](DeletedByReceiver& t, Doom& doom) -> GlowComponent* { return DismissInPanel(t, doom); },
     click,
     1,
     {"hit b0"}},
    {"DismissButtonHitDeletesTheTargetHoldingIt",
     "GlowDismissPushButtonWidget",
     [](DeletedByReceiver& t, Doom& doom) -> GlowComponent* {
         return DismissInPanel(t, doom)->ToDismiss();
     },
     click,
     1,
     {"hit b0"}},
    {"PushButtonHit",
     "GlowPushButtonWidget",
     [](DeletedByReceiver& t, Doom& doom) -> GlowComponent* {
         t.made = new glow::GlowPushButtonWidget(t.Root(), ButtonParams(doom));
         return t.made;
     },
     click,
     1,
     {"hit b0"}},
    {"CheckBoxHit",
     "GlowCheckBoxWidget",
     [](DeletedByReceiver& t, Doom& doom) -> GlowComponent* {
         glow::GlowCheckBoxParams p;
         p.x = 10;
         p.y = 10;
         p.receiver = doom.Receiver<glow::GlowCheckBoxMessage>(Describe);
         t.made = new glow::GlowCheckBoxWidget(t.Root(), p);
         return t.made;
     },
     click,
     1,
     {"state 1"}},
    {"RadioButtonHitDeletesItsGroup",
     "GlowRadioButtonWidget",
     [](DeletedByReceiver& t, Doom& doom) -> GlowComponent* {
         glow::GlowRadioGroupParams g;
         g.width = 200;
         g.height = 100;
         g.receiver = doom.Receiver<glow::GlowRadioButtonMessage>(Describe);
         auto* group = new glow::GlowRadioGroupWidget(t.Root(), g);
         glow::GlowRadioButtonParams p;
         p.x = 10;
         p.y = 30;
         p.text = "first";
         new glow::GlowRadioButtonWidget(group, p);
         p.y = 10;
         p.text = "second";
         t.made = new glow::GlowRadioButtonWidget(group, p);
         return group;
     },
     click,
     1,
     {"second"}},
    {"LabeledSliderDrag", "GlowLabeledSliderWidget", MakeLabeledSlider, sliderDrag, 1, {"0.45"}},
    {"LabeledSliderRelease",
     "GlowLabeledSliderWidget",
     MakeLabeledSlider,
     sliderDrag,
     2,
     {"0.45", "0.45 released"}},
    {"PopupMenuItemChosen", "GlowPopupMenuWidget", MakePopupMenu, chooseGreen, 1, {"item 1"}},
    {"LabeledPopupMenuItemChosen",
     "GlowLabeledPopupMenuWidget",
     MakeLabeledPopupMenu,
     chooseGreen,
     1,
     {"item 1"}},
    {"MessageWindowButton",
     "GlowMessageWindow",
     MakeMessageWindow,
     {{Step::dialogClick}},
     1,
     {"button 0"}},
    {"MessageWindowEnter",
     "GlowMessageWindow",
     MakeMessageWindow,
     {{Step::dialogEnter}},
     1,
     {"button 0"}},
    {"TextEntryWindowButton",
     "GlowTextFieldWindow",
     [](DeletedByReceiver& t, Doom& doom) -> GlowComponent* {
         auto* w = new glow::GlowTextFieldWindow(
             "Name", 50, 50, "Name:", 120, "typed", "OK\tCancel",
             doom.Receiver<glow::GlowTextFieldWindowMessage>(Describe));
         t.dialog = w;
         t.dialogButton = w->Button(0);
         t.dialogId = w->WindowId();
         return w;
     },
     {{Step::dialogClick}},
     1,
     {"button 0 typed"}},
};

TEST_P(DeletedByReceiver, NothingOfItIsTouchedAfterTheMessage) {
    const Case& c = GetParam();
    Doom doom;
    doom.deleteAt = c.deleteAt;
    doom.victim = c.make(*this, doom);
    EndEvent();
    for (const Step& step : c.gesture) Run(step);
    EXPECT_EQ(doom.victim, nullptr) << "not deleted";
    EXPECT_EQ(doom.heard, c.heard);
    if (dialogId != 0) {
        EXPECT_EQ(Glow::WindowForId(dialogId), nullptr);
    }
    // The window paints what is left; no repeat outlives its bar.
    Paint();
    EXPECT_FALSE(glow::Glow_ScrollBar_TimerFunc::instance->IsPending());
    EXPECT_EQ(glow::Glow_ScrollBar_TimerFunc::instance->ScrollBar(), nullptr);
    EXPECT_TRUE(Root()->MouseWidgets().empty());
}

// Every widget that sends a message of its own has a case of its own here.
TEST(DeletedByReceiverCases, EverySendingWidgetHasACase) {
    for (const widgettest::WidgetKind& kind : widgettest::kEveryWidget) {
        if (!kind.sends) continue;
        bool found = false;
        for (const Case& c : cases) found = found || std::string(c.widget) == kind.name;
        EXPECT_TRUE(found) << kind.name << " sends a message but has no case in "
                           << "DeletedByReceiverTest.cpp, where its receiver deletes it";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DeletedByReceiver, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
