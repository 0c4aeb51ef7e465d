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
        // Shaped as four bytes, but led by F5 to F7: past U+10FFFF too.
        {"\xf5\x80\x80\x80", "\\xf5\\x80\\x80\\x80"},
        {"a\xf6\x90\x80\x80", "a\\xf6\\x90\\x80\\x80"},
        {"\xf7\xbf\xbf\xbf", "\\xf7\\xbf\\xbf\\xbf"},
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

// The cut backs up over the bytes of the one well-formed letter it would
// split, no further; every other byte before it is shown, a stray one as
// \xNN. The letter may end past what is known of the token: a token cut
// where it was read has only the byte after the cut.
TEST(ShownText, TokenCutKeepsEveryByteBeforeTheCutButALetterItSplits) {
    const auto times = [](std::size_t n, const std::string& text) {
        std::string repeated;
        for (std::size_t i = 0; i < n; ++i) repeated += text;
        return repeated;
    };
    const std::string x30(30, 'x');
    const std::string x37(37, 'x');
    const std::string x38(38, 'x');
    const std::string x39(39, 'x');
    const std::string x40(40, 'x');
    const std::string e_acute = "\u00e9";
    struct Case {
        const char* what;
        std::string token;
        bool cut;
        std::string shown;
    };
    const Case cases[] = {
        // Bytes that belong to no letter, at and before the cut.
        {"40 continuation bytes", times(40, "\x80"), false, times(40, "\\x80")},
        {"41 continuation bytes", times(41, "\x80"), false, times(40, "\\x80") + "..."},
        {"99 of a long name", times(99, "\xa9"), true, times(40, "\\xa9") + "..."},
        {"letters, then continuation bytes", x30 + times(15, "\xb0"), false,
         x30 + times(10, "\\xb0") + "..."},
        {"a continuation byte after the cut", x40 + "\x80", true, x40 + "..."},
        {"a cut letter before the cut", x38 + "\xe2\x82" + "x", true, x38 + "\\xe2\\x82..."},
        {"strays, then a letter across the cut", times(39, "\xbf") + e_acute, false,
         times(39, "\\xbf") + "..."},
        // Shaped as letters across the cut, but none: shown up to it.
        {"an overlong form", x39 + "\xc0\xaf", false, x39 + "\\xc0..."},
        {"a surrogate", x39 + "\xed\xa0\x80", false, x39 + "\\xed..."},
        {"past U+10FFFF", x39 + "\xf5\x80\x80\x80", false, x39 + "\\xf5..."},
        {"a lead byte before a letter", x39 + "\xc3" + "x", true, x39 + "\\xc3..."},
        // Letters across the cut, whole or begun in what is known.
        {"two bytes", x39 + e_acute, false, x39 + "..."},
        {"three bytes from 38", x38 + "\u20ac", false, x38 + "..."},
        {"three bytes from 39, two known", x39 + "\xe2\x82", true, x39 + "..."},
        {"four bytes from 37", x37 + "\U0001F600", false, x37 + "..."},
        {"four bytes from 39, two known", x39 + "\xf0\x9f", true, x39 + "..."},
        {"letters up to the cut", times(20, e_acute) + "x", true, times(20, e_acute) + "..."},
        {"a letter split at 39", "x" + times(20, e_acute), false, "x" + times(19, e_acute) + "..."},
    };
    for (const Case& c : cases) EXPECT_EQ(shown_token(c.token, c.cut), c.shown) << c.what;
}
