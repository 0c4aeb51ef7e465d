/*
 * Lays out a panel's visible children in one column or row, with margins and spacing, plus an
 * optional title label above the top edge or across it. Arrangement, alignment, spacing and
 * margins given as -1 are taken from the parent quick panel, or else from defaults. Auto-packing
 * runs in two passes. StackChildren packs each child at its preferred size along the stacking axis
 * and measures the extent; then AlignChildren repacks each child across the inner cross span,
 * after which the panel reshapes itself. Sums are kept as long long and clamped to int when passed
 * on.
 */
#include "glow/widgets/GlowQuickPanelWidget.h"

#include <algorithm>

#include "glow/widgets/GlowLabelWidget.h"

namespace glow {

namespace {

int Inherit(int value, GlowQuickPanelWidget* parent, int (GlowQuickPalette::*get)() const,
            int fallback) {
    // Only -1 means inherit. Any other value, even a negative one, is kept as given.
    if (value != -1) return value;
    return parent != nullptr ? (parent->*get)() : fallback;
}

// A child that is laid out: a visible widget that is not being deleted.
GlowWidget* TakingPart(GlowComponent* c) {
    // Components that are not widgets, hidden widgets and closing widgets are skipped, both when
    // stacking and when aligning.
    auto* w = dynamic_cast<GlowWidget*>(c);
    return w != nullptr && w->IsVisible() && !w->IsClosing() ? w : nullptr;
}

}  // namespace

GlowQuickPanelWidget::GlowQuickPanelWidget(GlowWidgetRoot* root, GlowQuickPanelWidget* parentWidget,
                                           int style, const char* title, int arrangement,
                                           int alignment, int spacing, int hMargin, int vMargin) {
    GlowPanelParams params;
    // Clipping is off because the title label may be placed outside the panel's own area, above
    // its top edge.
    params.clipping = false;
    params.style = style;
    Init(root, parentWidget, params);
    panel = this;
    arrangement_ =
        Inherit(arrangement, parentWidget, &GlowQuickPalette::GetArrangement, defaultArrangement);
    alignment_ =
        Inherit(alignment, parentWidget, &GlowQuickPalette::GetAlignment, defaultAlignment);
    spacing_ = Inherit(spacing, parentWidget, &GlowQuickPalette::GetSpacing, defaultSpacing);
    hMargin_ = Inherit(hMargin, parentWidget, &GlowQuickPalette::GetHMargin, defaultHMargin);
    vMargin_ = Inherit(vMargin, parentWidget, &GlowQuickPalette::GetVMargin, defaultVMargin);
    // A null or empty title creates no label, so titleLabel_ stays null and no top margin is
    // reported. The label is made at 0,0, and PlaceTitle positions it at each pack.
    if (title != nullptr && title[0] != '\0') {
        GlowLabelParams labelParams;
        labelParams.opaque = true;
        labelParams.hMargin = 3;
        labelParams.x = 0;
        labelParams.y = 0;
        labelParams.text = title;
        titleLabel_ = new GlowLabelWidget(static_cast<GlowWidget*>(this), labelParams);
    }
}

GlowQuickPanelWidget::~GlowQuickPanelWidget() {
    // The title label goes with the other children.
    titleLabel_ = nullptr;
}

int GlowQuickPanelWidget::OnAutoPack(int hSize, int vSize, int hOption, int vOption, int&, int&,
                                     int& topMargin, int&) {
    // topMargin is written only when a title takes part; otherwise the caller's value stands.
    const Stack stack = StackChildren(topMargin);

    // Preferred size; an empty panel (or negative settings) never below 0.
    const long long spacing = spacing_;
    const long long hMargin = hMargin_;
    const long long vMargin = vMargin_;
    long long prefWidth, prefHeight;
    if (IsVertical()) {
        prefWidth = std::max(stack.minWidth, stack.maxCross + 2 * hMargin);
        // stack.pos began at the margin and carries one spacing after the last child, so that
        // spacing is taken off. With vMargin 5, spacing 3 and children 20 and 30 high, pos is 61
        // and the height is 61 - 3 + 5 = 63.
        prefHeight = stack.pos - spacing + vMargin;
    } else {
        prefWidth = std::max(stack.minWidth, stack.pos - spacing + hMargin);
        prefHeight = stack.maxCross + 2 * vMargin;
    }
    prefWidth = std::max(0LL, prefWidth);
    prefHeight = std::max(0LL, prefHeight);

    const bool hGiven = hSize != unspecifiedSize;
    const bool vGiven = vSize != unspecifiedSize;
    long long width, height;
    if (!SizeForRule(hOption, hGiven, hSize, prefWidth, Width(), width)) return packWidthFailed;
    // A forced or given size smaller than the preferred one fails, so children are never squeezed.
    if (width < prefWidth) return packWidthFailed;
    // A given height includes the title's room above the panel.
    const long long offeredHeight = vGiven ? static_cast<long long>(vSize) - topMargin : 0;
    if (!SizeForRule(vOption, vGiven, offeredHeight, prefHeight, Height(), height))
        return packHeightFailed;
    if (height < prefHeight) return packHeightFailed;

    // Children are aligned within the inner cross span before the panel reshapes. With width 120
    // and hMargin 10, a column's children get 100.
    AlignChildren(IsVertical() ? width - 2 * hMargin : height - 2 * vMargin);
    Reshape(ClampToInt(width), ClampToInt(height));
    return packDone;
}

GlowQuickPanelWidget::Stack GlowQuickPanelWidget::StackChildren(int& topMargin) {
    Stack stack;
    stack.pos = IsVertical() ? vMargin_ : hMargin_;
    stack.minWidth = stack.pos;
    for (GlowComponent* c = FirstChild(); c != nullptr; c = c->Next()) {
        GlowWidget* child = TakingPart(c);
        if (child == nullptr) continue;
        if (child == titleLabel_) {
            topMargin = PlaceTitle(stack);
        } else {
            StackChild(child, stack);
        }
    }
    return stack;
}

int GlowQuickPanelWidget::PlaceTitle(Stack& stack) {
    int topMargin;
    if (GetStyle() == GlowPanelParams::etchedStyle) {
        // Across the top edge; a column starts below its lower half.
        titleLabel_->AutoPackWith(hMargin_, unspecifiedPos, 0, unspecifiedPos,
                                  preferredSize | leftPos, preferredSize | centerPos);
        // Because the label straddles the edge, only half its height is room above the panel, and
        // a column starts lower by the other half. A row is not shifted.
        topMargin = titleLabel_->Height() / 2;
        if (IsVertical()) stack.pos += titleLabel_->Height() / 2;
    } else {
        // Wholly above the panel.
        titleLabel_->AutoPackWith(hMargin_, unspecifiedPos, unspecifiedPos, 0,
                                  preferredSize | leftPos, preferredSize | bottomPos);
        topMargin = titleLabel_->Height();
    }
    // The panel is at least as wide as its title plus both horizontal margins, whatever the
    // children need.
    stack.minWidth = titleLabel_->Width() + 2 * static_cast<long long>(hMargin_);
    return topMargin;
}

void GlowQuickPanelWidget::StackChild(GlowWidget* child, Stack& stack) const {
    const long long spacing = spacing_;
    int l = 0, r = 0, t = 0, b = 0;
    if (IsVertical()) {
        // Each child is packed at its preferred size at the running position. Its returned margins
        // count towards both the cross extent and the advance, and so does one spacing after every
        // child.
        child->AutoPack(hMargin_, unspecifiedPos, ClampToInt(stack.pos), unspecifiedPos,
                        preferredSize | leftPos, preferredSize | topPos, l, r, t, b);
        stack.maxCross = std::max(stack.maxCross, static_cast<long long>(child->Width()) + l + r);
        stack.pos += static_cast<long long>(child->Height()) + t + b + spacing;
    } else {
        child->AutoPack(ClampToInt(stack.pos), unspecifiedPos, vMargin_, unspecifiedPos,
                        preferredSize | leftPos, preferredSize | topPos, l, r, t, b);
        stack.maxCross = std::max(stack.maxCross, static_cast<long long>(child->Height()) + t + b);
        stack.pos += static_cast<long long>(child->Width()) + l + r + spacing;
    }
}

void GlowQuickPanelWidget::AlignChildren(long long cross) const {
    // The alignExpand bit stretches children to the cross span. The low two bits choose near,
    // centre or far; any other value falls to right in a column and to top in a row. noReshape on
    // the stacking axis keeps what StackChildren gave.
    const int rule = (alignment_ & alignExpand) != 0 ? expandPreferredSize : preferredSize;
    const int align = alignment_ & 3;
    for (GlowComponent* c = FirstChild(); c != nullptr; c = c->Next()) {
        GlowWidget* child = TakingPart(c);
        if (child == nullptr || child == titleLabel_) continue;
        if (IsVertical()) {
            const int place = align == alignNear     ? leftPos
                              : align == alignCenter ? centerPos
                                                     : rightPos;
            child->AutoPackWith(hMargin_, ClampToInt(hMargin_ + cross), unspecifiedPos,
                                unspecifiedPos, rule | place, noReshape);
        } else {
            const int place = align == alignFar      ? bottomPos
                              : align == alignCenter ? centerPos
                                                     : topPos;
            child->AutoPackWith(unspecifiedPos, unspecifiedPos, vMargin_,
                                ClampToInt(vMargin_ + cross), noReshape, rule | place);
        }
    }
}

}  // namespace glow
