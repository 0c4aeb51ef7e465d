#include "analysis/showntext.h"

#include "analysis/utf8.h"

namespace {

// Characters that a terminal shows as nothing or as a line break, each
// escaped byte by byte although they are valid UTF-8: the C1 controls, the
// byte-order mark, the line and paragraph separators.
bool is_invisible(char32_t code) {
    return (code >= 0x80 && code <= 0x9f) || code == 0xfeff || code == 0x2028 || code == 0x2029;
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

// Where a cut at `cut` bytes of `text` falls: before the one well-formed
// character that holds the byte at `cut` but starts before it (its lead
// within the three bytes before `cut`), or at `cut`. The bytes after `cut`
// may end inside that character: what is known of it decides. Any other
// byte before `cut`, a stray continuation byte too, stays before the cut.
std::size_t cut_before_character(const std::string& text, std::size_t cut) {
    constexpr std::size_t kLongestCharacter = 4;
    for (std::size_t back = 1; back < kLongestCharacter && back <= cut; ++back) {
        const std::size_t at = cut - back;
        // A lead byte is never part of an earlier character: the nearest
        // one that begins a character is the only one that can cross.
        const std::size_t length = utf8_character_begun(text, at, text.size());
        if (length != 0) return at + length > cut ? at : cut;
    }
    return cut;
}

}  // namespace

std::string shown_text(const std::string& text) {
    return shown_prefix(text, text.size());
}

std::string shown_token(const std::string& token, bool cut) {
    std::size_t length = token.size();
    if (length > kShownTokenLength) {
        length = cut_before_character(token, kShownTokenLength);
        cut = true;
    }
    std::string shown = shown_prefix(token, length);
    if (cut) shown += "...";
    return shown;
}
