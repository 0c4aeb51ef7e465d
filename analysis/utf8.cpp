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

// The length that a lead byte announces: 2 to 4, or 0 for a byte that
// leads no shape (ASCII, a continuation byte, F8 and later).
std::size_t announced_length(unsigned char lead) {
    if (lead >= kFirstTwoByteLead && lead < kFirstThreeByteLead) return 2;
    if (lead >= kFirstThreeByteLead && lead < kFirstFourByteLead) return 3;
    if (lead >= kFirstFourByteLead && lead < kPastFourByteLead) return 4;
    return 0;
}

// What a lead byte allows of a character: its length, and the range of its
// second byte, which rules out the forms that are not characters (the later
// bytes are any continuation byte). C0 and C1 lead only overlong forms, F5
// to F7 only codes past U+10FFFF: a length of 0.
struct Lead {
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
};

Lead character_lead(unsigned char lead) {
    Lead allowed;
    const std::size_t length = announced_length(lead);
    if (length == 0 || lead < 0xc2 || lead > 0xf4) return allowed;
    allowed.length = length;
    if (lead == 0xe0) allowed.low = 0xa0;
    if (lead == 0xed) allowed.high = 0x9f;
    if (lead == 0xf0) allowed.low = 0x90;
    if (lead == 0xf4) allowed.high = 0x8f;
    return allowed;
}

}  // namespace

std::size_t utf8_shape_length(std::string_view text, std::size_t at, std::size_t end) {
    const std::size_t length = announced_length(byte_at(text, at));
    if (length == 0 || end - at < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if (!is_utf8_continuation(text[at + k])) return 0;
    }
    return length;
}

std::size_t utf8_character_begun(std::string_view text, std::size_t at, std::size_t end) {
    const Lead lead = character_lead(byte_at(text, at));
    if (lead.length == 0) return 0;
    const std::size_t known = end - at < lead.length ? end - at : lead.length;
    if (known > 1) {
        const unsigned char second = byte_at(text, at + 1);
        if (second < lead.low || second > lead.high) return 0;
    }
    for (std::size_t k = 2; k < known; ++k) {
        if (!is_utf8_continuation(text[at + k])) return 0;
    }
    return lead.length;
}

std::size_t utf8_character(std::string_view text, std::size_t at, std::size_t end, char32_t* code) {
    const std::size_t length = utf8_character_begun(text, at, end);
    if (length == 0 || end - at < length) return 0;
    *code = byte_at(text, at) & (0x7f >> length);
    for (std::size_t k = 1; k < length; ++k) {
        *code = (*code << kPayloadBits) | (byte_at(text, at + k) & kPayloadMask);
    }
    return length;
}
