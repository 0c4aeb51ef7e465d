#include "analysis/utf8.h"

namespace {

// The payload of a continuation byte.
constexpr unsigned kPayloadBits = 6;
constexpr unsigned char kPayloadMask = 0x3f;

unsigned char byte_at(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]);
}

}  // namespace

std::size_t utf8_character(std::string_view text, std::size_t at, std::size_t end, char32_t* code) {
    const unsigned char lead = byte_at(text, at);
    std::size_t length = 0;
    // The range of the second byte, which rules out the forms that are not
    // characters; the later ones are any continuation byte.
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        *code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        *code = lead & 0x0f;
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        *code = lead & 0x07;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    if (end - at < length) return 0;
    const unsigned char second = byte_at(text, at + 1);
    if (second < low || second > high) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if (!is_utf8_continuation(text[at + k])) return 0;
        *code = (*code << kPayloadBits) | (byte_at(text, at + k) & kPayloadMask);
    }
    return length;
}
