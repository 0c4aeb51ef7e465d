/*
 * Gives a widget a text label on one of its four sides and makes room for it when the widget
 * auto-packs. InitLabel creates the label as a child of the widget. ReserveLabelSpace subtracts
 * the label's room from the offered sizes and widens the margins. The widget then packs itself in
 * what is left, and PlaceLabel sets the label against the widget's new size. The label's own pack
 * shrinks to the box it is given instead of failing.
 */
#include "glow/widgets/GlowWidgetLabelHelper.h"

#include <algorithm>

namespace glow {

GlowWidgetLabelWidget::GlowWidgetLabelWidget(GlowWidget* parentWidget,
                                             const GlowLabelParams& params) {
    Init(parentWidget->WidgetRoot(), parentWidget, params);
}

GlowWidgetLabelWidget::~GlowWidgetLabelWidget() = default;

// A preferred size larger than the offered size is cut down to it, so only an offered size under 2
// pixels fails. For example, with 60 offered and 90 preferred, the rule sizes against 60.
int GlowWidgetLabelWidget::OnAutoPack(int hSize, int vSize, int hOption, int vOption, int&, int&,
                                      int&, int&) {
    const bool hGiven = hSize != unspecifiedSize;
    const bool vGiven = vSize != unspecifiedSize;
    if (hGiven && hSize < 2) return packWidthFailed;
    if (vGiven && vSize < 2) return packHeightFailed;
    int prefWidth, prefHeight;
    GetPreferredSize(prefWidth, prefHeight);
    if (hGiven && hSize < prefWidth) prefWidth = hSize;
    if (vGiven && vSize < prefHeight) prefHeight = vSize;
    int newWidth, newHeight;
    if (!SizeForRule(hOption, hSize, prefWidth, Width(), newWidth)) return packWidthFailed;
    if (!SizeForRule(vOption, vSize, prefHeight, Height(), newHeight)) return packHeightFailed;
    Reshape(newWidth, newHeight);
    return packDone;
}

void GlowWidgetLabelHelper::InitLabel(GlowWidget* widget, int position, int labelWidth,
                                      int labelHeight, int spacing, const char* text, GlowFont font,
                                      GlowColor textColor, GlowColor inactiveTextColor) {
    widget_ = widget;
    position_ = position;
    labelWidth_ = labelWidth;
    labelHeight_ = labelHeight;
    spacing_ = spacing;
    GlowLabelParams params;
    params.text = text;
    params.font = font;
    params.textColor = textColor;
    params.inactiveTextColor = inactiveTextColor;
    // The label is a child of widget, so widget must already be initialised. Until the first
    // auto-pack, PlaceLabel uses the box stored above.
    label_ = new GlowWidgetLabelWidget(widget, params);
    PlaceLabel();
}

// Sizes are reduced in long long so that a large label or spacing cannot overflow before the
// 2-pixel check. A left label 100 wide with spacing 5 leaves 300 - 105 = 195 of an offered 300. A
// top label 120 wide over a widget 80 wide takes the 40 it overhangs.
int GlowWidgetLabelHelper::TakeLabelRoom(int position, int labelWidth, int labelHeight, int spacing,
                                         int width, int height, int& hSize, int& vSize) {
    const bool beside = position == leftLabel || position == rightLabel;
    const bool stacked = position == topLabel || position == bottomLabel;
    if (hSize != unspecifiedSize) {
        long long size = hSize;
        if (beside) size -= static_cast<long long>(labelWidth) + spacing;
        if (stacked && labelWidth > width) size -= labelWidth - width;
        if (size < 2) return packWidthFailed;
        hSize = static_cast<int>(size);
    }
    if (vSize != unspecifiedSize) {
        long long size = vSize;
        if (stacked) size -= static_cast<long long>(labelHeight) + spacing;
        if (beside && labelHeight > height) size -= labelHeight - height;
        if (size < 2) return packHeightFailed;
        vSize = static_cast<int>(size);
    }
    return packDone;
}

int GlowWidgetLabelHelper::ReserveLabelSpace(int& hSize, int& vSize, int& leftMargin,
                                             int& rightMargin, int& topMargin, int& bottomMargin) {
    // A label without text (null is empty) takes no room.
    if (label_ == nullptr || label_->GetText()[0] == '\0') return packDone;
    // The stored box becomes the label's preferred size, which PlaceLabel later uses. w and h are
    // the widget's size before it repacks.
    label_->GetPreferredSize(labelWidth_, labelHeight_);
    const int w = widget_->Width();
    const int h = widget_->Height();
    const int result =
        TakeLabelRoom(position_, labelWidth_, labelHeight_, spacing_, w, h, hSize, vSize);
    if (result != packDone) return result;
    const bool beside = position_ == leftLabel || position_ == rightLabel;
    const bool stacked = position_ == topLabel || position_ == bottomLabel;
    // std::max keeps any larger margin the widget has already asked for.
    switch (position_) {
        case leftLabel:
            leftMargin = std::max(leftMargin, labelWidth_ + spacing_);
            break;
        case rightLabel:
            rightMargin = std::max(rightMargin, labelWidth_ + spacing_);
            break;
        case topLabel:
            topMargin = std::max(topMargin, labelHeight_ + spacing_);
            break;
        case bottomLabel:
            bottomMargin = std::max(bottomMargin, labelHeight_ + spacing_);
            break;
        default:
            break;
    }
    // A side label taller than the widget overhangs by half the difference at each end. A label 20
    // high beside a widget 14 high needs 3 above and 3 below.
    if (beside && labelHeight_ > h) {
        topMargin = std::max(topMargin, (labelHeight_ - h) / 2);
        bottomMargin = std::max(bottomMargin, (labelHeight_ - h) / 2);
    }
    // A top or bottom label starts at the widget's left edge, so only its overhang to the right
    // needs room.
    if (stacked && labelWidth_ > w) rightMargin = std::max(rightMargin, labelWidth_ - w);
    return packDone;
}

// Runs after the widget is reshaped, since the bands come from its current size. The label keeps
// its preferred size and is aligned to the side facing the widget. Side bands are centred: h 14
// and lh 20 give (-7)/2 = -3 to 35/2 = 17.
void GlowWidgetLabelHelper::PlaceLabel() {
    if (label_ == nullptr) return;
    const int w = widget_->Width();
    const int h = widget_->Height();
    const int lw = labelWidth_;
    const int lh = labelHeight_;
    const int sp = spacing_;
    switch (position_) {
        case leftLabel:
            label_->AutoPackWith(-lw - sp, -sp, (h - lh - 1) / 2, (h + lh + 1) / 2,
                                 preferredSize | rightPos, preferredSize | centerPos);
            break;
        case rightLabel:
            label_->AutoPackWith(w + sp, w + sp + lw, (h - lh - 1) / 2, (h + lh + 1) / 2,
                                 preferredSize | leftPos, preferredSize | centerPos);
            break;
        case topLabel:
            label_->AutoPackWith(0, w, -lh - sp, -sp, preferredSize | leftPos,
                                 preferredSize | bottomPos);
            break;
        case bottomLabel:
            label_->AutoPackWith(0, w, h + sp, h + sp + lh, preferredSize | leftPos,
                                 preferredSize | topPos);
            break;
        default:
            break;
    }
}

}  // namespace glow
