#pragma once

#include <cstddef>
#include <string>

// Text from outside the program (a file's token, a path, a name) as a
// message shows it: every message is one line of UTF-8 that says what it
// names, so a control byte (0 to 31 and 127), a byte that is no part of a
// well-formed UTF-8 character (half a letter, binary input), and the
// characters that a terminal shows as nothing or as a line break (the C1
// controls, the byte-order mark, U+2028 and U+2029) are written as \xNN,
// byte by byte. Other UTF-8 letters are shown as they are.
std::string shown_text(const std::string& text);

// A token of a file as a message repeats it: at most kShownTokenLength
// bytes, cut before a well-formed character rather than inside one (and
// only then earlier: a stray byte before the cut is shown), shown as
// shown_text shows it, and "..." when the token goes on (`cut`: it went on
// past what was read of it). Where the cut falls is told by the bytes
// after it: a token cut where it was read comes with the unread byte
// after it, and a character that would cross the cut is judged on what is
// known of it.
constexpr std::size_t kShownTokenLength = 40;
std::string shown_token(const std::string& token, bool cut = false);

// Whether `c` is a control byte: 0 to 31 and 127.
inline bool is_control_byte(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}
