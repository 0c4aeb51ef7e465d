// Text from outside the program as a message shows it.

#include "analysis/showntext.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

TEST(ShownText, EscapesWhatATerminalWouldNotShowAsWritten) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain.txt", "plain.txt"},
        {"no\nsuch", "no\\x0asuch"},
        {"nul\0x"s, "nul\\x00x"},
        {"del\x7f", "del\\x7f"},
        // Well-formed UTF-8 letters stay.
        {"\u00e9.seq", "\u00e9.seq"},
        {"\u540d\u524d", "\u540d\u524d"},
        {"\U0001F600", "\U0001F600"},
        // Half a letter, a cut one, lone continuation bytes, bytes that
        // never start a character.
        {"\xc3", "\\xc3"},
        {"a\xc3"
         "b",
         "a\\xc3b"},
        {"\xe2\x82", "\\xe2\\x82"},
        {"\x80\xbf", "\\x80\\xbf"},
        {"\xfe\xff", "\\xfe\\xff"},
        // Forms that are not characters: overlong, a surrogate, past U+10FFFF.
        {"\xc0\xaf", "\\xc0\\xaf"},
        {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"\xf0\x80\x80\x80", "\\xf0\\x80\\x80\\x80"},
        {"\xf0\x8f\xbf\xbf", "\\xf0\\x8f\\xbf\\xbf"},
        // U+10000, the first character of four bytes, just past them.
        {"\xf0\x90\x80\x80", "\xf0\x90\x80\x80"},
        // Valid, but shown as nothing or as a line break.
        {"\xef\xbb\xbf"
         "3",
         "\\xef\\xbb\\xbf3"},
        {"a\u0080b", "a\\xc2\\x80b"},
        {"a\u0085b", "a\\xc2\\x85b"},
        {"a\u009fb", "a\\xc2\\x9fb"},
        {"a\u2028b\u2029", "a\\xe2\\x80\\xa8b\\xe2\\x80\\xa9"},
        // A no-break space is visible enough.
        {"a\u00a0b", "a\u00a0b"},
    };
    for (const Case& c : cases) EXPECT_EQ(shown_text(c.text), c.shown) << c.shown;
}

TEST(ShownText, TokenIsCutAtFortyBytesBeforeALetterNotInsideIt) {
    const std::string x39(39, 'x');
    const std::string x40(40, 'x');
    EXPECT_EQ(shown_token(x40), x40);
    EXPECT_EQ(shown_token(x40 + "y"), x40 + "...");
    EXPECT_EQ(shown_token(x39 + "\u00e9"), x39 + "...");
    EXPECT_EQ(shown_token(x39 + "\xc3"
                                "x"),
              x39 + "\\xc3...");
    EXPECT_EQ(shown_token("ab", true), "ab...");
}
