/*
 * Draws UTF-8 text in the toolkit's default bitmap font from a raster position, turning each
 * character into its Latin-1 glyph as it reads it.
 */
#include "gui/RasterText.h"

#include <GL/gl.h>

#include <cstddef>
#include <string_view>

#include "glow/core/GlowFont.h"
#include "glow/widgets/GlowWidget.h"
#include "gui/Latin1Text.h"

void RasterText::Draw(float x, float y, const char* text) {
    glRasterPos2f(x, y);
    const glow::GlowFont font;
    const std::string_view utf8(text);
    // NextShown moves at past at least one byte each time, so the loop always ends.
    for (std::size_t at = 0; at < utf8.size();) {
        glow::GlowWidget::DrawCharacter(font, Latin1Text::NextShown(utf8, &at));
    }
}
