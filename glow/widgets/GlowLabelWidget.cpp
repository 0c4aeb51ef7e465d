/*
 * Shows text that may span several lines, broken at CR, LF or a CR LF pair. RecalcText measures
 * the text, GetPreferredSize adds the margins, and OnAutoPack refuses any given size below that.
 * OnWidgetPaint draws the text one character at a time and moves the raster position down at each
 * line break.
 */
#include "glow/widgets/GlowLabelWidget.h"

#include "glow/core/Glow_Text.h"

namespace glow {

GlowLabelParams GlowLabelParams::defaults(true);

GlowLabelWidget::GlowLabelWidget(GlowWidget* parentWidget, const GlowLabelParams& params) {
    Init(parentWidget->WidgetRoot(), parentWidget, params);
}

GlowLabelWidget::GlowLabelWidget(GlowWidgetRoot* root, const GlowLabelParams& params) {
    Init(root, nullptr, params);
}

GlowLabelWidget::~GlowLabelWidget() = default;

void GlowLabelWidget::Init(GlowWidgetRoot* root, GlowWidget* parentWidget,
                           const GlowLabelParams& params) {
    GlowWidget::Init(root, parentWidget, params);
    text_ = Glow_OrEmpty(params.text);
    font_ = params.font;
    // Runs after font_ is set, because every width and the leading come from that font.
    RecalcText();
    opaque_ = params.opaque;
    hMargin_ = params.hMargin;
    vMargin_ = params.vMargin;
    backColor_ = params.backColor;
    textColor_ = params.textColor;
    inactiveTextColor_ = params.inactiveTextColor;
}

void GlowLabelWidget::SetText(const char* text) {
    // The argument may be the current text; assignment copes with that.
    text_ = Glow_OrEmpty(text);
    RecalcText();
    Refresh();
}

void GlowLabelWidget::SetTextColor(GlowColor color) {
    textColor_ = color;
    Refresh();
}

void GlowLabelWidget::GetPreferredSize(int& width, int& height) const {
    width = textWidth_ + 2 * hMargin_;
    height = textHeight_ + 2 * vMargin_;
}

void GlowLabelWidget::RecalcText() {
    // Empty text still counts as one line, so the height is one leading and the width is zero.
    int lines = 1;
    int lineWidth = 0;
    textWidth_ = 0;
    for (const char* p = text_.c_str(); *p != '\0'; ++p) {
        if (*p == '\r') {
            ++lines;
            lineWidth = 0;
            // A CR LF pair is one break: for "ab\r\ncd" the LF is skipped, giving 2 lines, not 3.
            if (p[1] == '\n') ++p;
        } else if (*p == '\n') {
            ++lines;
            lineWidth = 0;
        } else {
            lineWidth += CharWidth(font_, *p);
            if (lineWidth > textWidth_) textWidth_ = lineWidth;
        }
    }
    // Height is the line count times the leading, and the width is the widest line. For "a\nbbb"
    // that is 2 leadings and the width of "bbb".
    textHeight_ = lines * font_.Leading();
}

int GlowLabelWidget::OnAutoPack(int hSize, int vSize, int hOption, int vOption, int&, int&, int&,
                                int&) {
    int prefWidth, prefHeight;
    GetPreferredSize(prefWidth, prefHeight);
    int newWidth, newHeight;
    // Width is checked before height, so a size too small in both ways reports packWidthFailed.
    if (hSize != unspecifiedSize && hSize < prefWidth) return packWidthFailed;
    if (!SizeForRule(hOption, hSize, prefWidth, Width(), newWidth)) return packWidthFailed;
    if (vSize != unspecifiedSize && vSize < prefHeight) return packHeightFailed;
    if (!SizeForRule(vOption, vSize, prefHeight, Height(), newHeight)) return packHeightFailed;
    Reshape(newWidth, newHeight);
    return packDone;
}

void GlowLabelWidget::OnWidgetPaint() {
    if (opaque_) {
        backColor_.Apply();
        glRectf(-1.0f, -1.0f, 1.0f, 1.0f);
    }
    // The first baseline lies the top margin below the widget's top. Each break adds one leading
    // to py and converts it again, in the same way as RecalcText.
    int py = font_.BaselinePos() + vMargin_;
    const int px = hMargin_;
    float nx, ny;
    (IsActive() ? textColor_ : inactiveTextColor_).Apply();
    NormalizeCoordinates(px, py, nx, ny);
    glRasterPos2f(nx, ny);
    for (const char* p = text_.c_str(); *p != '\0'; ++p) {
        // A CR that is followed by LF does not break the line here, because the LF that follows
        // does. This keeps a CR LF pair to one line, as in RecalcText.
        if (*p == '\n' || (*p == '\r' && p[1] != '\0' && p[1] != '\n')) {
            py += font_.Leading();
            NormalizeCoordinates(px, py, nx, ny);
            glRasterPos2f(nx, ny);
        } else {
            DrawCharacter(font_, *p);
        }
    }
}

}  // namespace glow
