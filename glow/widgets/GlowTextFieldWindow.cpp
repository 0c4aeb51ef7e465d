/*
 * Builds a fixed-size text-entry dialog. Init sets up the window first, then has the dialog helper
 * make the buttons, and then adds a prompt and a plain or masked text field below it that takes
 * the keyboard focus. Init then sizes the window around them, binds the receiver and maps Enter
 * and Escape to buttons. A button press ends in OnButtonHit, which sends one message through the
 * sender and then closes the window. hit_ ensures that happens at most once per window.
 */
#include "glow/widgets/GlowTextFieldWindow.h"

#include <algorithm>

#include "glow/core/Glow_Text.h"
#include "glow/widgets/GlowHiddenTextFieldWidget.h"
#include "glow/widgets/GlowLabelWidget.h"
#include "glow/widgets/Glow_TextFieldWindowButton.h"

namespace glow {

// Built with the constant constructor, not the default one, because the default constructor copies
// this very object.
GlowTextFieldWindowParams GlowTextFieldWindowParams::defaults(true);

GlowTextFieldWindow::GlowTextFieldWindow(const char* title, int x, int y, const char* labelText,
                                         int fieldWidth, const char* text, const char* buttons,
                                         GlowTextFieldWindowReceiver* receiver) {
    Init(title, x, y, labelText, fieldWidth, text, buttons, receiver);
}

GlowTextFieldWindow::GlowTextFieldWindow(const GlowTextFieldWindowParams& params) {
    Init(params);
}

// The field, the prompt and the buttons go with the window's children, the
// key filters with the dialog's parts.
GlowTextFieldWindow::~GlowTextFieldWindow() {
    dialog_.ForgetButtons();
    textField_ = nullptr;
    hiddenField_ = nullptr;
    prompt_ = nullptr;
}

Glow_TextFieldWindowButton* GlowTextFieldWindow::Button(int index) const {
    // Every button of this window is one of its own kind.
    return static_cast<Glow_TextFieldWindowButton*>(dialog_.Button(index));
}

const char* GlowTextFieldWindow::TypedText() const {
    // For a masked field both pointers name the same widget; the hidden widget is asked for its
    // typed text rather than the field's own text.
    return hiddenField_ != nullptr ? hiddenField_->GetHiddenText() : textField_->GetText();
}

void GlowTextFieldWindow::Init(const char* title, int x, int y, const char* labelText,
                               int fieldWidth, const char* text, const char* buttons,
                               GlowTextFieldWindowReceiver* receiver) {
    // Starts from the shared defaults (fonts, colours, spacing, no mask). Enter is then fixed to
    // button 0 and Escape to button 1, whatever the defaults hold.
    GlowTextFieldWindowParams params;
    params.title = title;
    params.x = x;
    params.y = y;
    params.labelText = labelText;
    params.fieldWidth = fieldWidth;
    params.text = text;
    params.buttons = buttons;
    params.receiver = receiver;
    params.enterButton = 0;
    params.escapeButton = 1;
    Init(params);
}

void GlowTextFieldWindow::Init(const GlowTextFieldWindowParams& p) {
    const int s = p.spacing;
    GlowFixedSizeWidgetWindow::Init(Glow_Dialog::WindowParams(p.title, p.x, p.y, p.backColor));
    // The factory makes every button of this window's own kind with its index, which is what lets
    // Button cast without a check.
    dialog_.CreateButtons(p.buttons, p.buttonFont,
                          [this](const GlowPushButtonParams& params, int index) {
                              return new Glow_TextFieldWindowButton(this, params, index);
                          });
    prompt_ = Glow_Dialog::CreatePrompt(this, p.labelText, p.labelFont, p.labelColor, s);

    GlowTextFieldParams field;
    field.x = s;
    // Top margin, prompt, then a gap: with a 15-pixel prompt and s = 10 the field starts at y =
    // 35.
    field.y = prompt_->Height() + 2 * s;
    field.width = p.fieldWidth;
    field.text = p.text;
    field.font = p.textFont;
    field.focusBackColor = p.fieldBackColor;
    field.focusTextColor = p.fieldTextColor;
    field.focusCaretColor = p.caretColor;
    field.selectionColor = p.selectionColor;
    // A mask character of 0 gives a plain field; any other gives a hidden field, kept in both
    // pointers.
    if (p.maskChar != 0) {
        hiddenField_ = new GlowHiddenTextFieldWidget(this, field, p.maskChar);
        textField_ = hiddenField_;
    } else {
        textField_ = new GlowTextFieldWidget(this, field);
    }
    // Bounds unspecified and no placement bits, so only the size changes; the x and y set above
    // stay.
    textField_->AutoPackDefault();
    textField_->GrabKeyboardFocus();

    // The prompt and the field, one above the other, are the content.
    dialog_.Arrange(this, std::max(prompt_->Width(), textField_->Width()),
                    prompt_->Height() + s + textField_->Height(), s);
    if (p.receiver != nullptr) sender_.Bind(p.receiver);
    dialog_.MapKeys(this, p.enterButton, p.escapeButton);
}

void GlowTextFieldWindow::OnButtonHit(int buttonIndex, const char* text, int mouseButton,
                                      int modifiers) {
    // One message per window: a second press before the deletion is ignored.
    if (hit_) return;
    // Set before sending, so a press that arrives while the receiver runs is ignored as well.
    hit_ = true;
    GlowTextFieldWindowMessage message;
    message.window = this;
    // A null text becomes an empty string here, copied into the message.
    message.text = Glow_OrEmpty(text);
    message.buttonIndex = buttonIndex;
    message.mouseButton = mouseButton;
    message.modifiers = modifiers;
    // A receiver that deleted the window leaves nothing to close.
    if (sender_.Send(message)) Close();
}

}  // namespace glow
