/*
 * Lays out a radio group's buttons one after another and sizes the group to fit them. Buttons run
 * vertically unless the arrangement is horizontal, with a fixed gap between them. The constructor
 * places the group at the origin with the given receiver, and AddRadioButton creates each button
 * inside the group at the origin. OnAutoPack then positions every visible, non-closing
 * radio-button child, and checks the resulting preferred size against any given size before
 * reshaping.
 */
#include "glow/widgets/GlowQuickRadioGroupWidget.h"

#include <algorithm>
#include <climits>

#include "glow/widgets/GlowQuickPalette.h"
#include "glow/widgets/GlowRadioButtonWidget.h"

namespace glow {

GlowQuickRadioGroupWidget::GlowQuickRadioGroupWidget(
    GlowWidget* parentWidget, TReceiver<const GlowRadioButtonMessage&>* receiver, int arrangement,
    int spacing) {
    GlowRadioGroupParams params;
    params.x = 0;
    params.y = 0;
    params.receiver = receiver;
    Init(parentWidget, params);
    // Arrangement and spacing are read by OnAutoPack, so they take effect at the next pack.
    arrangement_ = arrangement;
    spacing_ = spacing;
}

GlowQuickRadioGroupWidget::~GlowQuickRadioGroupWidget() = default;

GlowRadioButtonWidget* GlowQuickRadioGroupWidget::AddRadioButton(const char* label) {
    GlowRadioButtonParams params;
    params.x = 0;
    params.y = 0;
    params.text = label;
    // The button starts at the origin; OnAutoPack moves it to its place in the row or column.
    return new GlowRadioButtonWidget(this, params);
}

int GlowQuickRadioGroupWidget::OnAutoPack(int hSize, int vSize, int hOption, int vOption, int&,
                                          int&, int&, int&) {
    // Any arrangement other than horizontal counts as vertical.
    const bool isVertical = arrangement_ != GlowQuickPalette::horizontal;
    // Kept in long long so the sum of many sizes and gaps cannot overflow int before ClampToInt.
    long long pos = 0;
    long long maxCross = 0;
    for (GlowComponent* c = FirstChild(); c != nullptr; c = c->Next()) {
        auto* button = dynamic_cast<GlowRadioButtonWidget*>(c);
        // Other children, hidden buttons and closing buttons take no space.
        if (button == nullptr || !button->IsVisible() || button->IsClosing()) continue;
        const int at = ClampToInt(pos);
        if (isVertical) {
            button->AutoPackWith(0, unspecifiedPos, at, unspecifiedPos, preferredSize | leftPos,
                                 preferredSize | topPos);
            maxCross = std::max<long long>(maxCross, button->Width());
            pos += static_cast<long long>(button->Height()) + spacing_;
        } else {
            button->AutoPackWith(at, unspecifiedPos, 0, unspecifiedPos, preferredSize | leftPos,
                                 preferredSize | topPos);
            maxCross = std::max<long long>(maxCross, button->Height());
            pos += static_cast<long long>(button->Width()) + spacing_;
        }
    }
    // An empty group (or a negative spacing) is never smaller than nothing.
    const long long along = std::max(0LL, pos - spacing_);
    // Three buttons 20 high with spacing 5 give pos 75 and along 65, since the trailing gap is
    // dropped.
    const long long prefWidth = isVertical ? maxCross : along;
    const long long prefHeight = isVertical ? along : maxCross;

    const bool hGiven = hSize != unspecifiedSize;
    const bool vGiven = vSize != unspecifiedSize;
    long long width, height;
    // A given size below the preferred one fails before the rule is applied.
    if (hGiven && hSize < prefWidth) return packWidthFailed;
    if (!SizeForRule(hOption, hGiven, hSize, prefWidth, Width(), width)) return packWidthFailed;
    if (vGiven && vSize < prefHeight) return packHeightFailed;
    if (!SizeForRule(vOption, vGiven, vSize, prefHeight, Height(), height)) return packHeightFailed;
    Reshape(static_cast<int>(std::min<long long>(width, INT_MAX)),
            static_cast<int>(std::min<long long>(height, INT_MAX)));
    return packDone;
}

}  // namespace glow
