/*
 * A slider with three child labels: the current value, and the minimum and maximum at the two
 * ends, each formatted by its own number format. A format that is not set leaves its label with
 * null text. The shown* fields remember what each label shows, so that paint and pack only replace
 * text after the slider has changed. OnAutoPack runs in this order: refresh the end-label texts,
 * size them, reserve margins for all labels, let the base slider pack, then place the labels
 * against the slider's new size.
 */
#include "glow/widgets/GlowLabeledSliderWidget.h"

#include <algorithm>

#include "glow/widgets/GlowWidgetLabelHelper.h"

namespace glow {

GlowLabeledSliderParams GlowLabeledSliderParams::defaults(true);

namespace {

// The text of a label made with a format: null without one.
const char* LabelText(const Glow_NumberFormat& format, const std::string& text) {
    // The returned pointer points into the caller's string, so that string must live, and keep its
    // contents, until the label has been built.
    return format.HasFormat() ? text.c_str() : nullptr;
}

}  // namespace

GlowLabeledSliderWidget::GlowLabeledSliderWidget() = default;

GlowLabeledSliderWidget::GlowLabeledSliderWidget(GlowWidget* parentWidget,
                                                 const GlowLabeledSliderParams& params) {
    Init(parentWidget->WidgetRoot(), parentWidget, params);
}

// The labels go with the other children.
GlowLabeledSliderWidget::~GlowLabeledSliderWidget() = default;

void GlowLabeledSliderWidget::Init(GlowWidgetRoot* root, GlowWidget* parentWidget,
                                   const GlowLabeledSliderParams& params) {
    GlowSliderWidget::Init(root, parentWidget, params);
    labelSpacing_ = params.labelSpacing;
    labelPosition_ = params.labelPosition;
    labelWidth_ = params.labelWidth;
    labelHeight_ = params.labelHeight;
    // Cached so that OnWidgetPaint only rewrites the value label when the value differs.
    shownValue_ = GetValue();

    GlowLabelParams label;
    labelFormat_ = Glow_NumberFormat(params.labelFormat);
    // label.text points into text, and text is reassigned only after valueLabel_ has been
    // constructed. Each later reassignment is followed by a fresh LabelText before the next label
    // is built.
    std::string text = labelFormat_.Apply(shownValue_);
    label.text = LabelText(labelFormat_, text);
    label.font = params.labelFont;
    label.textColor = params.labelTextColor;
    label.inactiveTextColor = params.labelInactiveTextColor;
    valueLabel_ = new GlowWidgetLabelWidget(this, label);

    shownMinimum_ = GetMinimum();
    shownMaximum_ = GetMaximum();
    minMaxSize_ = params.minMaxSize;
    minMaxFormat_ = Glow_NumberFormat(params.minMaxFormat);
    label.font = params.minMaxFont;
    label.textColor = params.minMaxTextColor;
    label.inactiveTextColor = params.minMaxInactiveTextColor;
    text = minMaxFormat_.Apply(shownMinimum_);
    label.text = LabelText(minMaxFormat_, text);
    minLabel_ = new GlowWidgetLabelWidget(this, label);
    text = minMaxFormat_.Apply(shownMaximum_);
    label.text = LabelText(minMaxFormat_, text);
    maxLabel_ = new GlowWidgetLabelWidget(this, label);

    SizeMinMaxLabels();
    PlaceMinMaxLabels();
    PlaceValueLabel();
}

void GlowLabeledSliderWidget::SetLabelText(GlowWidgetLabelWidget* label, const std::string& text) {
    // SetText ends with a Refresh. These changes come from the slider's own paint and pack, so
    // refresh is turned off around the call.
    label->SetRefreshEnabled(false);
    label->SetText(text.c_str());
    label->SetRefreshEnabled(true);
}

void GlowLabeledSliderWidget::SizeMinMaxLabels() {
    for (GlowWidgetLabelWidget* label : {minLabel_, maxLabel_}) {
        int w, h;
        label->GetPreferredSize(w, h);
        label->Reshape(w, h);
    }
}

// Horizontal sliders put the end labels in a band m high below the slider, or above it when ticks
// are flipped, in boxes 0..H and W-H..W. Reversed swaps which label sits at the start. For
// example, with W=200, H=20 and m=12, the start box is x 0..20, y 20..32. A label 14 wide is
// centred in it, and one 30 wide is aligned at x=0. Vertical sliders do the same with the axes
// swapped.
void GlowLabeledSliderWidget::PlaceMinMaxLabels() {
    const int W = Width();
    const int H = Height();
    const int m = minMaxSize_;
    const bool flipped = (GetOptions() & ticksFlipped) != 0;
    GlowWidgetLabelWidget* start = minLabel_;
    GlowWidgetLabelWidget* end = maxLabel_;
    if ((GetOptions() & reversed) != 0) std::swap(start, end);
    // Each end box is as long as the thumb: a label no larger is centred on
    // the thumb's end position, a larger one aligned with the slider's end.
    if (IsHorizontal()) {
        const int top = flipped ? -m : H;
        const int bottom = flipped ? 0 : H + m;
        // The labels sit against the slider's edge: at the top of a band below it, or at the
        // bottom of a band above it.
        const int across = flipped ? bottomPos : topPos;
        start->AutoPackWith(0, H, top, bottom, start->Width() > H ? leftPos : centerPos, across);
        end->AutoPackWith(W - H, W, top, bottom, end->Width() > H ? rightPos : centerPos, across);
    } else {
        const int left = flipped ? -m : W;
        const int right = flipped ? 0 : W + m;
        const int across = flipped ? rightPos : leftPos;
        start->AutoPackWith(left, right, 0, W, across, start->Height() > W ? topPos : centerPos);
        end->AutoPackWith(left, right, H - W, H, across, end->Height() > W ? bottomPos : centerPos);
    }
}

void GlowLabeledSliderWidget::PlaceValueLabel() {
    const int W = Width();
    const int H = Height();
    // The room that the end labels take on each side.
    int eL = 0, eR = 0, eT = 0, eB = 0;
    // The band is counted only when end labels have a format. Otherwise the value label sits right
    // beside the slider.
    if (minMaxFormat_.HasFormat()) {
        const bool flipped = (GetOptions() & ticksFlipped) != 0;
        int& band = IsHorizontal() ? (flipped ? eT : eB) : (flipped ? eL : eR);
        band = minMaxSize_;
    }
    const int lw = labelWidth_;
    const int lh = labelHeight_;
    const int sp = labelSpacing_;
    switch (labelPosition_) {
        case GlowWidgetLabelHelper::leftLabel:
            valueLabel_->AutoPackWith(-eL - lw - sp, -eL - sp, (H - lh) / 2, (H + lh) / 2,
                                      expandPreferredSize | rightPos,
                                      expandPreferredSize | centerPos);
            break;
        case GlowWidgetLabelHelper::rightLabel:
            valueLabel_->AutoPackWith(W + eR + sp, W + eR + sp + lw, (H - lh) / 2, (H + lh) / 2,
                                      expandPreferredSize | leftPos,
                                      expandPreferredSize | centerPos);
            break;
        case GlowWidgetLabelHelper::topLabel:
            valueLabel_->AutoPackWith((W - lw) / 2, (W + lw) / 2, -eT - lh - sp, -eT - sp,
                                      expandPreferredSize | centerPos,
                                      expandPreferredSize | bottomPos);
            break;
        case GlowWidgetLabelHelper::bottomLabel:
            // For example, with H=20, eB=12, sp=4 and lh=10, the label box runs from y 36 to y 46,
            // beyond the end-label band.
            valueLabel_->AutoPackWith((W - lw) / 2, (W + lw) / 2, H + eB + sp, H + eB + sp + lh,
                                      expandPreferredSize | centerPos,
                                      expandPreferredSize | topPos);
            break;
        default:
            break;
    }
}

// Returns true only when a label's text was set. A bound that changed without a min/max format
// still updates its cache but returns false.
bool GlowLabeledSliderWidget::UpdateMinMaxLabels() {
    bool changed = false;
    if (GetMinimum() != shownMinimum_) {
        shownMinimum_ = GetMinimum();
        if (minMaxFormat_.HasFormat()) {
            SetLabelText(minLabel_, minMaxFormat_.Apply(shownMinimum_));
            changed = true;
        }
    }
    if (GetMaximum() != shownMaximum_) {
        shownMaximum_ = GetMaximum();
        if (minMaxFormat_.HasFormat()) {
            SetLabelText(maxLabel_, minMaxFormat_.Apply(shownMaximum_));
            changed = true;
        }
    }
    return changed;
}

int GlowLabeledSliderWidget::OnAutoPack(int hSize, int vSize, int hOption, int vOption,
                                        int& leftMargin, int& rightMargin, int& topMargin,
                                        int& bottomMargin) {
    // Texts are brought up to date first, so the sizes measured below match the current bounds.
    UpdateMinMaxLabels();
    SizeMinMaxLabels();
    const bool flipped = (GetOptions() & ticksFlipped) != 0;
    if (minMaxFormat_.HasFormat()) {
        // The end labels' band is a margin, not taken from the given size.
        if (IsHorizontal()) {
            // Replaces the minMaxSize given in the params with the larger label extent. It is
            // assigned to the margin, not added, and this comes before the value label's share is
            // added, which matches PlaceValueLabel putting the value label beyond the band.
            minMaxSize_ = std::max(minLabel_->Height(), maxLabel_->Height());
            (flipped ? topMargin : bottomMargin) = minMaxSize_;
        } else {
            minMaxSize_ = std::max(minLabel_->Width(), maxLabel_->Width());
            (flipped ? leftMargin : rightMargin) = minMaxSize_;
        }
    }
    if (labelFormat_.HasFormat()) {
        // The measured preferred size replaces the labelWidth and labelHeight given in the params.
        valueLabel_->GetPreferredSize(labelWidth_, labelHeight_);
        const int W = Width();
        const int H = Height();
        const bool beside = labelPosition_ == GlowWidgetLabelHelper::leftLabel ||
                            labelPosition_ == GlowWidgetLabelHelper::rightLabel;
        const bool stacked = labelPosition_ == GlowWidgetLabelHelper::topLabel ||
                             labelPosition_ == GlowWidgetLabelHelper::bottomLabel;
        const int result = GlowWidgetLabelHelper::TakeLabelRoom(
            labelPosition_, labelWidth_, labelHeight_, labelSpacing_, W, H, hSize, vSize);
        // Any result other than packDone is passed out before the value label's margins are added.
        if (result != packDone) return result;
        switch (labelPosition_) {
            case GlowWidgetLabelHelper::leftLabel:
                leftMargin += labelWidth_ + labelSpacing_;
                break;
            case GlowWidgetLabelHelper::rightLabel:
                rightMargin += labelWidth_ + labelSpacing_;
                break;
            case GlowWidgetLabelHelper::topLabel:
                topMargin += labelHeight_ + labelSpacing_;
                break;
            case GlowWidgetLabelHelper::bottomLabel:
                bottomMargin += labelHeight_ + labelSpacing_;
                break;
            default:
                break;
        }
        // A label larger than the slider across centres the slider on it.
        if (beside && labelHeight_ > H) {
            topMargin = std::max(topMargin, (labelHeight_ - H) / 2);
            bottomMargin = std::max(bottomMargin, (labelHeight_ - H) / 2);
        }
        if (stacked && labelWidth_ > W) {
            leftMargin = std::max(leftMargin, (labelWidth_ - W) / 2);
            rightMargin = std::max(rightMargin, (labelWidth_ - W) / 2);
        }
    }
    const int result = GlowSliderWidget::OnAutoPack(hSize, vSize, hOption, vOption, leftMargin,
                                                    rightMargin, topMargin, bottomMargin);
    if (result != packDone) return result;
    // Placed only after a successful base pack, because placement uses the slider's new Width and
    // Height.
    PlaceMinMaxLabels();
    PlaceValueLabel();
    return packDone;
}

void GlowLabeledSliderWidget::OnWidgetPaint() {
    if (GetValue() != shownValue_) {
        shownValue_ = GetValue();
        if (labelFormat_.HasFormat()) SetLabelText(valueLabel_, labelFormat_.Apply(shownValue_));
    }
    // New end texts may change the label sizes, and with them the choice between centring and
    // aligning, so the labels are sized and placed again.
    if (UpdateMinMaxLabels()) {
        SizeMinMaxLabels();
        PlaceMinMaxLabels();
    }
    GlowSliderWidget::OnWidgetPaint();
}

}  // namespace glow
