#include "gui/Latin1Text.h"

#include <cstddef>

#include "analysis/utf8.h"

namespace {

constexpr unsigned char kFirstNonAscii = 0x80;
constexpr unsigned char kContinuationBits = 0x80;
constexpr unsigned char kTwoByteLead = 0xC0;
constexpr unsigned kPayloadBits = 6;
constexpr unsigned kPayloadMask = 0x3F;
constexpr char32_t kLastLatin1 = 0xFF;
constexpr char kNoGlyph = '?';
// The codes that the fonts draw as nothing, a blank as wide as a space: the
// C1 controls. (The no-break space after them is blank too, but is a space.
// The fonts draw the control bytes below 32 and 127 as nothing too, but
// none reaches a drawing as such: a name refuses them, a message shows
// them as \xNN, and its line breaks break its lines.)
constexpr char32_t kFirstBlank = 0x80;
constexpr char32_t kLastBlank = 0x9F;

// A code up to U+00FF as the fonts draw it.
char Drawn(char32_t code) {
    return code >= kFirstBlank && code <= kLastBlank ? kNoGlyph : static_cast<char>(code);
}

}  // namespace

std::string Latin1Text::ToUtf8(const std::string& latin1) {
    std::string utf8;
    utf8.reserve(latin1.size());
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < kFirstNonAscii) {
            utf8 += c;
        } else {
            utf8 += static_cast<char>(kTwoByteLead | (byte >> kPayloadBits));
            utf8 += static_cast<char>(kContinuationBits | (byte & kPayloadMask));
        }
    }
    return utf8;
}

std::string Latin1Text::FromUtf8(const std::string& utf8) {
    std::string shown;
    shown.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) shown += NextShown(utf8, &at);
    return shown;
}

char Latin1Text::NextShown(std::string_view utf8, std::size_t* at) {
    // An ASCII or Latin-1 byte, the usual case, is read once.
    const std::size_t shape = utf8_shape_length(utf8, *at, utf8.size());
    if (shape == 0) return Drawn(static_cast<unsigned char>(utf8[(*at)++]));
    // A shape that is no character is a malformed one.
    char32_t code = 0;
    const bool character = utf8_character(utf8, *at, utf8.size(), &code) != 0;
    *at += shape;
    return character && code <= kLastLatin1 ? Drawn(code) : kNoGlyph;
}
