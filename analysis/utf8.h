#pragma once

#include <cstddef>
#include <string_view>

// The length of the bytes at `at` of `text`, ending before `end`, that
// have the shape of a UTF-8 character of more than one byte: a lead byte
// and as many continuation bytes as it announces; 0 when they have none.
// A shape may still be no character (see utf8_character).
std::size_t utf8_shape_length(std::string_view text, std::size_t at, std::size_t end);

// Whether the bytes at `at` of `text` begin a well-formed UTF-8 character
// of more than one byte, as far as they go before `end`: the whole
// character, or its first bytes where `end` cuts it. Gives the length its
// lead byte announces (which may reach past `end`), or 0.
std::size_t utf8_character_begun(std::string_view text, std::size_t at, std::size_t end);

// The well-formed UTF-8 character of more than one byte that starts at `at`
// of `text` and ends before `end` (RFC 3629: no overlong form, no
// surrogate, nothing past U+10FFFF): its length, with its code point in
// *code; 0 when the bytes there are no such character (an ASCII byte, a
// lone or cut byte, a malformed one).
std::size_t utf8_character(std::string_view text, std::size_t at, std::size_t end, char32_t* code);

// Whether `c` is a continuation byte of a UTF-8 character.
inline bool is_utf8_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}
