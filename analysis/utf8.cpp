#include "analysis/utf8.h"

namespace {

// The payload of a continuation byte.
constexpr unsigned kPayloadBits = 6;
constexpr unsigned char kPayloadMask = 0x3f;
// The lead bytes of the shapes of two, three and four bytes, by their high
// bits (110, 1110, 11110).
constexpr unsigned char kFirstTwoByteLead = 0xc0;
constexpr unsigned char kFirstThreeByteLead = 0xe0;
constexpr unsigned char kFirstFourByteLead = 0xf0;
constexpr unsigned char kPastFourByteLead = 0xf8;

unsigned char byte_at(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]);
}

}  // namespace

std::size_t utf8_shape_length(std::string_view text, std::size_t at, std::size_t end) {
    const unsigned char lead = byte_at(text, at);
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
    if (end - at < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if (!is_utf8_continuation(text[at + k])) return 0;
    }
    return length;
}

std::size_t utf8_character(std::string_view text, std::size_t at, std::size_t end, char32_t* code) {
    const std::size_t length = utf8_shape_length(text, at, end);
    if (length == 0) return 0;
    const unsigned char lead = byte_at(text, at);
    // The range of the second byte, which rules out the forms that are not
    // characters; the later ones are any continuation byte. C0 and C1 lead
    // only overlong forms, F5 to F7 only codes past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (length == 2) {
        if (lead < 0xc2) return 0;
        *code = lead & 0x1f;
    } else if (length == 3) {
        *code = lead & 0x0f;
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else {
        if (lead > 0xf4) return 0;
        *code = lead & 0x07;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    }
    const unsigned char second = byte_at(text, at + 1);
    if (second < low || second > high) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        *code = (*code << kPayloadBits) | (byte_at(text, at + k) & kPayloadMask);
    }
    return length;
}
