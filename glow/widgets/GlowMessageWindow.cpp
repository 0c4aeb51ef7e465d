#include "glow/widgets/GlowMessageWindow.h"

#include <algorithm>
#include <string>

#include "glow/core/Glow_Text.h"
#include "glow/widgets/GlowLabelWidget.h"
#include "glow/widgets/Glow_FitText.h"
#include "glow/widgets/Glow_MessageWindowButton.h"

namespace glow {

namespace {

// Room on the screen for the window manager's frame about the window.
constexpr int kFrameRoom = 48;

// How much of the screen (screen pixels along one axis) a window placed at
// `at` may take along that axis (-1: where the window system puts it):
// from there to the edge, but at least half the screen, since a window that
// would pass the edge moves back onto the screen.
int RoomFrom(int at, int screen) {
    return std::max(screen - std::max(at, 0), screen / 2) - kFrameRoom;
}

// Where a window of `size` placed at `at` stands so that it ends on the
// screen; one that the window system places stays so.
int OnScreen(int at, int size, int screen) {
    if (at < 0) return at;
    return std::max(0, std::min(at, screen - kFrameRoom - size));
}

// The text broken into lines and cut where it would make the window wider
// or taller than the screen, so that the whole window and its buttons show.
std::string TextThatFits(const GlowMessageWindowParams& p, int buttonHeight) {
    const int s = p.spacing;
    const int maxWidth = RoomFrom(p.x, glutGet(GLUT_SCREEN_WIDTH)) - 2 * s;
    const int maxHeight = RoomFrom(p.y, glutGet(GLUT_SCREEN_HEIGHT)) - buttonHeight - 3 * s -
                          GlowMessageWindowLayout::rowGap;
    const int leading = p.textFont.Leading();
    const int maxLines = leading > 0 ? maxHeight / leading : 1;
    return Glow_FitText(Glow_OrEmpty(p.text), p.textFont, maxWidth, maxLines);
}

}  // namespace

GlowMessageWindowParams GlowMessageWindowParams::defaults(true);

GlowMessageWindow::GlowMessageWindow(const char* title, int x, int y, const char* text,
                                     const char* buttons, GlowMessageWindowReceiver* receiver) {
    Init(title, x, y, text, buttons, receiver);
}

GlowMessageWindow::GlowMessageWindow(const GlowMessageWindowParams& params) {
    Init(params);
}

// The buttons and the label go with the window's children, the key
// filters with the dialog's parts.
GlowMessageWindow::~GlowMessageWindow() {
    dialog_.ForgetButtons();
    textLabel_ = nullptr;
}

Glow_MessageWindowButton* GlowMessageWindow::Button(int index) const {
    // Every button of this window is one of its own kind.
    return static_cast<Glow_MessageWindowButton*>(dialog_.Button(index));
}

void GlowMessageWindow::Init(const char* title, int x, int y, const char* text, const char* buttons,
                             GlowMessageWindowReceiver* receiver) {
    GlowMessageWindowParams params;
    params.title = title;
    params.x = x;
    params.y = y;
    params.text = text;
    params.buttons = buttons;
    params.receiver = receiver;
    params.enterButton = 0;
    params.escapeButton = 1;
    Init(params);
}

void GlowMessageWindow::Init(const GlowMessageWindowParams& p) {
    GlowFixedSizeWidgetWindow::Init(Glow_Dialog::WindowParams(p.title, p.x, p.y, p.backColor));
    dialog_.CreateButtons(p.buttons, p.buttonFont,
                          [this](const GlowPushButtonParams& params, int index) {
                              return new Glow_MessageWindowButton(this, params, index);
                          });
    const int buttonHeight = NumButtons() > 0 ? Button(0)->Height() : 0;
    const std::string text = TextThatFits(p, buttonHeight);
    textLabel_ = Glow_Dialog::CreatePrompt(this, text.c_str(), p.textFont, p.textColor, p.spacing);
    dialog_.Arrange(this, textLabel_->Width(), textLabel_->Height(), p.spacing);
    const int x = OnScreen(p.x, Width(), glutGet(GLUT_SCREEN_WIDTH));
    const int y = OnScreen(p.y, Height(), glutGet(GLUT_SCREEN_HEIGHT));
    if (x != p.x || y != p.y) Move(x, y);
    if (p.receiver != nullptr) sender_.Bind(p.receiver);
    dialog_.MapKeys(this, p.enterButton, p.escapeButton);
}

void GlowMessageWindow::OnButtonHit(int buttonIndex, int mouseButton, int modifiers) {
    // One message per window: a second press before the deletion is ignored.
    if (hit_) return;
    hit_ = true;
    GlowMessageWindowMessage message{this, buttonIndex, mouseButton, modifiers};
    // A receiver that deleted the window leaves nothing to close.
    if (sender_.Send(message)) Close();
}

}  // namespace glow
