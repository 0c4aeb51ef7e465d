/*
 * Implements a push button that tracks a mouse gesture and, when a click is released inside it,
 * applies its toggle or latch behaviour and sends a message to its sender. Mouse down, drag and up
 * are handed to the tracking object, whose Up decides whether there was a hit; Hit from code takes
 * the same OnHit path. Painting picks box, bevel and text colours from the active, pressed and
 * down states. Auto-packing sizes the box from the measured text width and the font's leading.
 */
#include "glow/widgets/GlowPushButtonWidget.h"

#include "glow/core/Glow_Text.h"

namespace glow {

GlowPushButtonParams GlowPushButtonParams::defaults(true);

GlowPushButtonWidget::GlowPushButtonWidget(GlowWidgetRoot* root,
                                           const GlowPushButtonParams& params) {
    Init(root, nullptr, params);
}

GlowPushButtonWidget::GlowPushButtonWidget(GlowWidget* parentWidget,
                                           const GlowPushButtonParams& params) {
    Init(parentWidget->WidgetRoot(), parentWidget, params);
}

GlowPushButtonWidget::~GlowPushButtonWidget() = default;

void GlowPushButtonWidget::Init(GlowWidgetRoot* root, GlowWidget* parentWidget,
                                const GlowPushButtonParams& params) {
    GlowWidget::Init(root, parentWidget, params);
    boxColor_ = params.boxColor;
    textColor_ = params.textColor;
    downBoxColor_ = params.downBoxColor;
    downTextColor_ = params.downTextColor;
    pressedBoxColor_ = params.pressedBoxColor;
    pressedTextColor_ = params.pressedTextColor;
    inactiveBoxColor_ = params.inactiveBoxColor;
    inactiveDownBoxColor_ = params.inactiveDownBoxColor;
    inactiveTextColor_ = params.inactiveTextColor;
    inactiveBorderColor_ = params.inactiveBorderColor;
    lightBevelColor_ = params.lightBevelColor;
    darkBevelColor_ = params.darkBevelColor;
    // text_ holds its own copy of the text. textWidth_ is measured here and again only in SetText,
    // and both OnAutoPack and OnWidgetPaint read it.
    text_ = Glow_OrEmpty(params.text);
    font_ = params.font;
    textWidth_ = StringWidth(font_, text_.c_str());
    track_ = Glow_ButtonTracking();
    down_ = params.down;
    behavior_ = params.behavior;
    if (params.receiver != nullptr) sender_.Bind(params.receiver);
    RegisterMouseEvents();
}

void GlowPushButtonWidget::SetText(const char* text) {
    text_ = Glow_OrEmpty(text);
    textWidth_ = StringWidth(font_, text_.c_str());
    Refresh();
}

void GlowPushButtonWidget::OnHit(int mouseButton, int modifiers) {
    ApplyBehaviorAndSend(mouseButton, modifiers);
}

bool GlowPushButtonWidget::ApplyBehaviorAndSend(int mouseButton, int modifiers) {
    ApplyBehavior();
    return sender_.Send(GlowPushButtonMessage{this, mouseButton, modifiers});
}

void GlowPushButtonWidget::ApplyBehavior() {
    // Normal behaviour leaves down_ as it is. Latch sets it, and nothing here clears it; toggle
    // flips it on each hit.
    if (behavior_ == GlowPushButtonParams::toggleBehavior) {
        down_ = !down_;
    } else if (behavior_ == GlowPushButtonParams::latchBehavior) {
        down_ = true;
    }
}

int GlowPushButtonWidget::OnAutoPack(int hSize, int vSize, int hOption, int vOption, int&, int&,
                                     int&, int&) {
    int newWidth, newHeight;
    // Whatever the rule, a given width below the text width plus 10 fails. The preferred width is
    // the text width plus 20, so a 60-pixel text needs at least 70 and prefers 80. Height works
    // the same way from the leading: at least leading + 8, preferring leading + 12.
    if (hSize != unspecifiedSize && hSize < textWidth_ + 10) return packWidthFailed;
    if (!SizeForRule(hOption, hSize, textWidth_ + 20, Width(), newWidth)) return packWidthFailed;
    const int leading = font_.Leading();
    if (vSize != unspecifiedSize && vSize < leading + 8) return packHeightFailed;
    // A push button does not grow in height.
    if (!SizeForRule(NoGrowthRule(vOption), vSize, leading + 12, Height(), newHeight))
        return packHeightFailed;
    Reshape(newWidth, newHeight);
    return packDone;
}

void GlowPushButtonWidget::OnWidgetPaint() {
    const bool active = IsActive();
    const bool pressed = IsPressed();
    // For the box, pressed wins even on an inactive button, and then down or up is chosen by
    // activity. For the text below, inactivity wins over pressed instead.
    if (pressed) {
        pressedBoxColor_.Apply();
    } else if (active) {
        (down_ ? downBoxColor_ : boxColor_).Apply();
    } else {
        (down_ ? inactiveDownBoxColor_ : inactiveBoxColor_).Apply();
    }
    glRectf(-1.0f, -1.0f, 1.0f, 1.0f);
    const int w = Width();
    const int h = Height();
    if (active) {
        // An active button swaps its bevel colours while pressed so it looks sunk. An inactive
        // button gets a one-pixel outline instead of a bevel.
        DrawBevel(1.0f, pressed ? darkBevelColor_ : lightBevelColor_,
                  pressed ? lightBevelColor_ : darkBevelColor_);
    } else {
        inactiveBorderColor_.Apply();
        DrawPixelOutline(0, 0, w - 1, h - 1);
    }
    if (!active) {
        inactiveTextColor_.Apply();
    } else if (pressed) {
        pressedTextColor_.Apply();
    } else if (down_) {
        downTextColor_.Apply();
    } else {
        textColor_.Apply();
    }
    // The start is half the text width in the -1 to 1 span, which centres the text: with w 100 and
    // textWidth_ 60 it starts at -0.6, 30 pixels left of the middle.
    DrawTextLine(static_cast<float>(-textWidth_) / w, font_, text_.c_str());
}

void GlowPushButtonWidget::OnWidgetMouseDown(int button, int, int, int modifiers) {
    // The button and modifiers are recorded at mouse-down, and the hit on release reports those
    // rather than the release's own values.
    track_.Down(this, button, modifiers);
}

void GlowPushButtonWidget::OnWidgetMouseDrag(int x, int y) {
    track_.Drag(this, x, y);
}

void GlowPushButtonWidget::OnWidgetMouseUp(int, int, int, int) {
    // May delete this button; nothing of it is touched afterwards.
    if (track_.Up(this)) OnHit(track_.button, track_.modifiers);
}

}  // namespace glow
