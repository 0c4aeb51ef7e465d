/*
 * Sizes and draws widgets made of a square box followed by one line of text, in x coordinates
 * where the widget spans -1 to 1.
 */
#include "glow/widgets/Glow_BoxText.h"

#include <GL/freeglut.h>

namespace glow {

int Glow_BoxText::AutoPack(GlowWidget* widget, int textWidth, int spacing, GlowFont font, int hSize,
                           int vSize, int hOption, int vOption) {
    // Height comes first because the box is as wide as the widget is high. Leading 14 gives 15,
    // and text 60 wide with spacing 5 then needs 60 + 5 + 15 + 1 = 81. An offered size below
    // either need fails rather than shrinking the widget.
    const int prefHeight = font.Leading() + 1;
    int newWidth, newHeight;
    if (vSize != unspecifiedSize && vSize < prefHeight) return packHeightFailed;
    if (!GlowWidget::SizeForRule(GlowWidget::NoGrowthRule(vOption), vSize, prefHeight,
                                 widget->Height(), newHeight)) {
        return packHeightFailed;
    }
    const long long prefWidth = NeededWidth(textWidth, spacing, newHeight);
    if (hSize != unspecifiedSize && hSize < prefWidth) return packWidthFailed;
    if (!GlowWidget::SizeForRule(GlowWidget::NoGrowthRule(hOption), hSize,
                                 static_cast<int>(prefWidth), widget->Width(), newWidth)) {
        return packWidthFailed;
    }
    widget->Reshape(newWidth, newHeight);
    return packDone;
}

void Glow_BoxText::TrimWidth(GlowWidget* widget, int textWidth, int spacing) {
    // Only narrows; a widget already narrower than it needs is left alone.
    const long long need = NeededWidth(textWidth, spacing, widget->Height());
    if (need < widget->Width()) widget->Reshape(static_cast<int>(need), widget->Height());
}

float Glow_BoxText::DrawBox(const GlowWidget* widget, bool active, bool pressed,
                            const GlowColor& box, const GlowColor& light, const GlowColor& dark,
                            const GlowColor& inactiveBorder) {
    const int w = widget->Width();
    const int h = widget->Height();
    // The box takes h of the widget's w pixels, so it ends at 2h/w - 1: 20 high and 100 wide gives
    // -0.6.
    const float right = 2.0f * h / w - 1.0f;
    box.Apply();
    glRectf(-1.0f, -1.0f, right, 1.0f);
    if (active) {
        widget->DrawBevel(right, pressed ? dark : light, pressed ? light : dark);
    } else {
        inactiveBorder.Apply();
        widget->DrawPixelOutline(0, 0, h - 1, h - 1);
    }
    return right;
}

void Glow_BoxText::DrawText(const GlowWidget* widget, float boxRight, int spacing, GlowFont font,
                            const char* text) {
    // Multiplying by 2/w converts the pixel spacing to the normalised scale, so the text starts
    // spacing pixels right of the box.
    widget->DrawTextLine(boxRight + 2.0f * spacing / widget->Width(), font, text);
}

}  // namespace glow
