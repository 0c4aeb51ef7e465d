#include "gui/Latin1Text.h"

#include <cstddef>

namespace {

constexpr unsigned char kFirstNonAscii = 0x80;
constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuationBits = 0x80;
constexpr unsigned char kTwoByteLead = 0xC0;
constexpr unsigned kPayloadBits = 6;
constexpr unsigned kPayloadMask = 0x3F;
constexpr char32_t kLastLatin1 = 0xFF;
constexpr char kNoGlyph = '?';

bool IsContinuation(unsigned char byte) {
    return (byte & kContinuationMask) == kContinuationBits;
}

// The well-formed UTF-8 character at `at` (RFC 3629: no overlong form, no
// surrogate, nothing past U+10FFFF): its code and length, or length 0.
struct Decoded {
    char32_t code;
    std::size_t length;
};

Decoded DecodeAt(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t code = 0;
    // The lowest second byte of each lead, so that no form is overlong, no
    // surrogate and none past U+10FFFF; and the highest.
    unsigned char low = kContinuationBits;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {0, 0};
    }
    if (at + length > text.size() || byte(1) < low || byte(1) > high) return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsContinuation(byte(i))) return {0, 0};
        code = (code << kPayloadBits) | (byte(i) & kPayloadMask);
    }
    return {code, length};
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
    for (std::size_t at = 0; at < utf8.size();) {
        const Decoded d = static_cast<unsigned char>(utf8[at]) < kFirstNonAscii
                              ? Decoded{0, 0}
                              : DecodeAt(utf8, at);
        if (d.length == 0) {
            shown += utf8[at++];
        } else {
            shown += d.code <= kLastLatin1 ? static_cast<char>(d.code) : kNoGlyph;
            at += d.length;
        }
    }
    return shown;
}
