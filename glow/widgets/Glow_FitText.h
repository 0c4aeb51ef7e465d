#ifndef GLOW_WIDGETS_GLOW_FITTEXT_H
#define GLOW_WIDGETS_GLOW_FITTEXT_H

#include <string>

#include "glow/core/GlowFont.h"

namespace glow {

// A text as a label shows it within maxWidth x maxLines of the font: each
// line (CR, LF or CR LF end one) broken where it grows wider, after its
// last space when it has one there, else between two characters; past
// maxLines the text is cut, the last line shown ending in "...". A text
// that fits is given back unchanged. Every line holds at least one
// character, however narrow maxWidth is; maxLines counts as at least 1.
std::string Glow_FitText(const std::string& text, GlowFont font, int maxWidth, int maxLines);

}  // namespace glow

#endif
