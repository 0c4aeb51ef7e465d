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
    char32_t code = 0;
    std::size_t length = utf8_character(utf8, *at, utf8.size(), &code);
    if (length != 0) {
        *at += length;
        return code <= kLastLatin1 ? static_cast<char>(code) : kNoGlyph;
    }
    // Where no character starts, a shape is a malformed one.
    length = utf8_shape_length(utf8, *at, utf8.size());
    if (length != 0) {
        *at += length;
        return kNoGlyph;
    }
    return utf8[(*at)++];
}
