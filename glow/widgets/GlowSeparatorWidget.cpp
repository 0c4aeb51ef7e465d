/*
 * Draws a separator line, two pixels thick, through the centre of its longer side. The transparent
 * style draws nothing. Init copies the style and the light and dark colours from the params. Each
 * constructor passes the root and the parent, or the root alone, to Init. Both OnAutoPack and the
 * paint take a widget no wider than it is tall as vertical. OnAutoPack sizes the thin axis with a
 * least size of 4 and sets the long axis from the size it is given.
 */
#include "glow/widgets/GlowSeparatorWidget.h"

namespace glow {

GlowSeparatorParams GlowSeparatorParams::defaults(true);

GlowSeparatorWidget::GlowSeparatorWidget(GlowWidget* parentWidget,
                                         const GlowSeparatorParams& params) {
    Init(parentWidget->WidgetRoot(), parentWidget, params);
}

GlowSeparatorWidget::GlowSeparatorWidget(GlowWidgetRoot* root, const GlowSeparatorParams& params) {
    Init(root, nullptr, params);
}

GlowSeparatorWidget::~GlowSeparatorWidget() = default;

void GlowSeparatorWidget::Init(GlowWidgetRoot* root, GlowWidget* parentWidget,
                               const GlowSeparatorParams& params) {
    GlowWidget::Init(root, parentWidget, params);
    style_ = params.style;
    lightColor_ = params.lightColor;
    darkColor_ = params.darkColor;
}

int GlowSeparatorWidget::OnAutoPack(int hSize, int vSize, int hOption, int vOption, int&, int&,
                                    int&, int&) {
    const bool hGiven = hSize != unspecifiedSize;
    const bool vGiven = vSize != unspecifiedSize;
    // Below 2 pixels on a given axis the two-pixel line cannot fit.
    if (hGiven && hSize < 2) return packWidthFailed;
    if (vGiven && vSize < 2) return packHeightFailed;
    // A square separator counts as vertical, the same test the paint uses.
    const bool vertical = Width() <= Height();
    // The thickness axis: forced takes the given size, preferred and expand
    // a thickness of 4. The length axis takes the given size under any rule.
    auto length = [](int given, bool isGiven, int rule, int current) {
        // A forced rule with no size to force returns -1, which both callers turn into a failure.
        // With noReshape, or with no given size, the current size is kept; for example vSize 50
        // under any other rule gives 50.
        if (rule == forcedSize && !isGiven) return -1;
        return rule != noReshape && isGiven ? given : current;
    };
    int newWidth, newHeight;
    if (vertical) {
        if (!SizeForRule(NoGrowthRule(hOption), hSize, 4, Width(), newWidth))
            return packWidthFailed;
        newHeight = length(vSize, vGiven, vOption, Height());
        if (newHeight < 0) return packHeightFailed;
    } else {
        if (!SizeForRule(NoGrowthRule(vOption), vSize, 4, Height(), newHeight))
            return packHeightFailed;
        newWidth = length(hSize, hGiven, hOption, Width());
        if (newWidth < 0) return packWidthFailed;
    }
    Reshape(newWidth, newHeight);
    return packDone;
}

void GlowSeparatorWidget::OnWidgetPaint() {
    if (style_ == GlowSeparatorParams::transparentStyle) return;
    // Ridge gives light then dark, and groove gives dark then light. Any other style gives dark
    // for both lines.
    const GlowColor& first = style_ == GlowSeparatorParams::ridgeStyle ? lightColor_ : darkColor_;
    const GlowColor& second = style_ == GlowSeparatorParams::grooveStyle ? lightColor_ : darkColor_;
    const int w = Width();
    const int h = Height();
    // The pair sits on the two pixels around the centre.
    if (w <= h) {
        first.Apply();
        // For w 4 the lines fall on columns 1 and 2; for w 5 they fall on columns 1 and 2 as well.
        DrawPixelLine(w / 2 - 1, 0, w / 2 - 1, h - 1);
        second.Apply();
        DrawPixelLine(w / 2, 0, w / 2, h - 1);
    } else {
        first.Apply();
        DrawPixelLine(0, h / 2 - 1, w - 1, h / 2 - 1);
        second.Apply();
        DrawPixelLine(0, h / 2, w - 1, h / 2);
    }
}

}  // namespace glow
