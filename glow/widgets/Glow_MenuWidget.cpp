/*
 * Gives a menu widget its face subwindow and colours, and sizes the widget from the face's
 * preferred size under the pack rules, failing when a given size is too small.
 */
#include "glow/widgets/Glow_MenuWidget.h"

namespace glow {

void Glow_MenuWidget::AttachFace(Glow_MenuButtonSubwindow* face,
                                 const Glow_MenuButtonColors& colors) {
    face_ = face;
    face_->SetColors(colors);
}

int Glow_MenuWidget::PackFace(int prefWidth, int prefHeight, int hSize, int vSize, int hOption,
                              int vOption) {
    int width, height;
    if (hSize != unspecifiedSize && hSize < prefWidth) return packWidthFailed;
    if (!SizeForRule(hOption, hSize, prefWidth, Width(), width)) return packWidthFailed;
    if (vSize != unspecifiedSize && vSize < prefHeight) return packHeightFailed;
    if (!SizeForRule(NoGrowthRule(vOption), vSize, prefHeight, Height(), height))
        return packHeightFailed;
    // The widget is reshaped only after both sizes are settled, so a pack that fails in either
    // direction leaves its size as it was.
    Reshape(width, height);
    return packDone;
}

}  // namespace glow
