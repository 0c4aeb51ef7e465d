#include "gui/Latin1Text.h"

#include <cstddef>

#include "analysis/utf8.h"

namespace {

constexpr unsigned char kFirstNonAscii = 0x80;
constexpr unsigned char kContinuationBits = 0x80;
constexpr unsigned kPayloadBits = 6;
constexpr unsigned kPayloadMask = 0x3F;
constexpr char32_t kLastLatin1 = 0xFF;
constexpr char kNoGlyph = '?';
// The lead bytes of UTF-8's shapes of two, three and four bytes, by their
// high bits (110, 1110, 11110).
constexpr unsigned char kFirstTwoByteLead = 0xC0;
constexpr unsigned char kFirstThreeByteLead = 0xE0;
constexpr unsigned char kFirstFourByteLead = 0xF0;
constexpr unsigned char kPastFourByteLead = 0xF8;

// The length of the bytes at `at` that have the shape of a UTF-8 character:
// a lead byte and as many continuation bytes as it announces; 0 when they
// have no such shape.
std::size_t ShapeLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    if (lead >= kFirstTwoByteLead && lead < kFirstThreeByteLead) {
        length = 2;
    } else if (lead >= kFirstThreeByteLead && lead < kFirstFourByteLead) {
        length = 3;
    } else if (lead >= kFirstFourByteLead && lead < kPastFourByteLead) {
        length = 4;
    } else {
        return 0;
    }
    if (text.size() - at < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if (!is_utf8_continuation(text[at + k])) return 0;
    }
    return length;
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
            utf8 += static_cast<char>(kFirstTwoByteLead | (byte >> kPayloadBits));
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
    char32_t code = 0;
    std::size_t length = utf8_character(utf8, *at, utf8.size(), &code);
    if (length != 0) {
        *at += length;
        return code <= kLastLatin1 ? static_cast<char>(code) : kNoGlyph;
    }
    // Where no character starts, a shape is a malformed one.
    length = ShapeLength(utf8, *at);
    if (length != 0) {
        *at += length;
        return kNoGlyph;
    }
    return utf8[(*at)++];
}
