#include "analysis/showntext.h"

namespace {

// Characters that a terminal shows as nothing or as a line break, each
// escaped byte by byte although they are valid UTF-8: the C1 controls, the
// byte-order mark, the line and paragraph separators.
bool is_invisible(char32_t code) {
    return (code >= 0x80 && code <= 0x9f) || code == 0xfeff || code == 0x2028 || code == 0x2029;
}

bool is_utf8_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

unsigned char byte_at(const std::string& text, std::size_t i) {
    return static_cast<unsigned char>(text[i]);
}

// The length of the well-formed UTF-8 character of more than one byte that
// starts at `i` and ends before `end`, and its code point; 0 when the bytes
// there are no such character (a lone or cut byte, an overlong form, a
// surrogate, a code point past U+10FFFF).
std::size_t utf8_character(const std::string& text, std::size_t i, std::size_t end,
                           char32_t* code) {
    const unsigned char lead = byte_at(text, i);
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
    if (end - i < length) return 0;
    const unsigned char second = byte_at(text, i + 1);
    if (second < low || second > high) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if (!is_utf8_continuation(text[i + k])) return 0;
        *code = (*code << 6) | (byte_at(text, i + k) & 0x3f);
    }
    return length;
}

void append_escaped(char c, std::string* text) {
    static const char kHex[] = "0123456789abcdef";
    const unsigned char byte = static_cast<unsigned char>(c);
    *text += "\\x";
    *text += kHex[byte >> 4];
    *text += kHex[byte & 0xf];
}

// The first `length` bytes of `text`, shown.
std::string shown_prefix(const std::string& text, std::size_t length) {
    std::string shown;
    shown.reserve(length);
    for (std::size_t i = 0; i < length;) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) < 0x80) {
            if (is_control_byte(c)) {
                append_escaped(c, &shown);
            } else {
                shown += c;
            }
            ++i;
            continue;
        }
        char32_t code = 0;
        const std::size_t character = utf8_character(text, i, length, &code);
        if (character == 0) {
            append_escaped(c, &shown);
            ++i;
            continue;
        }
        for (std::size_t k = 0; k < character; ++k) {
            if (is_invisible(code)) {
                append_escaped(text[i + k], &shown);
            } else {
                shown += text[i + k];
            }
        }
        i += character;
    }
    return shown;
}

}  // namespace

std::string shown_text(const std::string& text) {
    return shown_prefix(text, text.size());
}

std::string shown_token(const std::string& token, bool cut) {
    std::size_t length = token.size();
    if (length > kShownTokenLength) {
        length = kShownTokenLength;
        while (length > 0 && is_utf8_continuation(token[length])) --length;
        cut = true;
    }
    std::string shown = shown_prefix(token, length);
    if (cut) shown += "...";
    return shown;
}
