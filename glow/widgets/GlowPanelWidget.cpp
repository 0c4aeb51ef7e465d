/*
 * Draws a panel that fills its area with a background colour and then, depending on its style,
 * adds an etched frame or a raised or lowered bevel, or draws nothing when it is transparent. Init
 * copies the style and colours after the base widget is set up, and OnWidgetPaint reads them.
 * Auto-packing keeps the panel at its current size unless a rule forces a given size.
 */
#include "glow/widgets/GlowPanelWidget.h"

#include <GL/freeglut.h>

namespace glow {

GlowPanelParams GlowPanelParams::defaults(true);

GlowPanelWidget::GlowPanelWidget(GlowWidget* parentWidget, const GlowPanelParams& params) {
    Init(parentWidget->WidgetRoot(), parentWidget, params);
}

GlowPanelWidget::GlowPanelWidget(GlowWidgetRoot* root, const GlowPanelParams& params) {
    Init(root, nullptr, params);
}

GlowPanelWidget::~GlowPanelWidget() = default;

void GlowPanelWidget::Init(GlowWidgetRoot* root, GlowWidget* parentWidget,
                           const GlowPanelParams& params) {
    GlowWidget::Init(root, parentWidget, params);
    style_ = params.style;
    backColor_ = params.backColor;
    lightBevelColor_ = params.lightBevelColor;
    darkBevelColor_ = params.darkBevelColor;
}

namespace {

// One axis of a panel's size to fit: its preferred size is its current size.
bool PanelAxis(int given, int rule, int current, int& result) {
    // The result starts as the current size, so preferred and expand-preferred rules never change
    // it; they fail only when the given size is smaller, for example 80 against a current 100. A
    // forced size must be given and be at least 4. Any other rule keeps the current size and
    // succeeds.
    result = current;
    if (rule == preferredSize || rule == expandPreferredSize) {
        return given == unspecifiedSize || given >= current;
    }
    if (rule == forcedSize) {
        if (given == unspecifiedSize || given < 4) return false;
        result = given;
    }
    return true;
}

}  // namespace

int GlowPanelWidget::OnAutoPack(int hSize, int vSize, int hOption, int vOption, int&, int&, int&,
                                int&) {
    int newWidth, newHeight;
    // Width is checked first, so a panel that fails on both axes reports packWidthFailed. The
    // margin outputs are left untouched.
    if (!PanelAxis(hSize, hOption, Width(), newWidth)) return packWidthFailed;
    if (!PanelAxis(vSize, vOption, Height(), newHeight)) return packHeightFailed;
    Reshape(newWidth, newHeight);
    return packDone;
}

void GlowPanelWidget::OnWidgetPaint() {
    if (style_ == GlowPanelParams::transparentStyle) return;
    backColor_.Apply();
    glRectf(-1.0f, -1.0f, 1.0f, 1.0f);
    // The fill comes first. A raised bevel takes the light colour first and the dark one second,
    // and a lowered bevel swaps them. Any other non-transparent style gets the fill alone.
    if (style_ == GlowPanelParams::etchedStyle) {
        DrawEtchedFrame(lightBevelColor_, darkBevelColor_);
    } else if (style_ == GlowPanelParams::raisedStyle || style_ == GlowPanelParams::loweredStyle) {
        const bool raised = style_ == GlowPanelParams::raisedStyle;
        DrawBevel(1.0f, raised ? lightBevelColor_ : darkBevelColor_,
                  raised ? darkBevelColor_ : lightBevelColor_);
    }
}

}  // namespace glow
