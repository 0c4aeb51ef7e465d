// Text between the toolkit, which types and draws Latin-1, and the file
// system and messages, which are UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "gui/Latin1Text.h"

TEST(Latin1Text, EveryByteBecomesItsCharacterInUtf8) {
    const struct {
        std::string latin1;
        std::string utf8;
    } cases[] = {
        {"input.seq", "input.seq"},
        {"\xE9.seq", "\xC3\xA9.seq"},
        {"\x80\xA0\xFF", "\xC2\x80\xC2\xA0\xC3\xBF"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Latin1Text::ToUtf8(c.latin1), c.utf8) << c.latin1;
}

TEST(Latin1Text, Utf8IsDrawnAsLatin1WhereTheFontsHaveTheLetter) {
    const struct {
        const char* what;
        std::string utf8;
        std::string shown;
    } cases[] = {
        {"ASCII", "Invalid Path", "Invalid Path"},
        {"a Latin-1 letter", "\xC3\xA9.seq.tre", "\xE9.seq.tre"},
        {"the last", "\xC3\xBF", "\xFF"},
        {"beyond Latin-1: U+03BB, U+20AC, U+1F600", "\xCE\xBB \xE2\x82\xAC \xF0\x9F\x98\x80",
         "? ? ?"},
        // Bytes that are no UTF-8 (a Latin-1 file's name) stay as they are.
        {"a lone Latin-1 byte", "M\xFCller", "M\xFCller"},
        {"a cut sequence", "\xC3", "\xC3"},
        {"a lead byte before ASCII", "\xE9t\xE9", "\xE9t\xE9"},
        // Shaped as a character but none: one '?' each.
        {"a two-byte overlong form", "\xC0\xAE", "?"},
        {"a four-byte overlong form", "a\xF0\x80\x80\x80-", "a?-"},
        {"the last four-byte overlong form", "\xF0\x8F\xBF\xBF", "?"},
        {"a surrogate", "\xED\xA0\x80", "?"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "?"},
        {"led by F5 to F7", "\xF5\x80\x80\x80 \xF6\x90\x80\x80 \xF7\xBF\xBF\xBF", "? ? ?"},
        {"a lead byte past four bytes", "\xF8\x80\x80\x80", "\xF8???"},
    };
    for (const auto& c : cases) EXPECT_EQ(Latin1Text::FromUtf8(c.utf8), c.shown) << c.what;
}

// The fonts draw the codes 0x80 to 0x9F as nothing, a blank as wide as a
// space: a C1 control, or a byte of that value that is no part of a UTF-8
// letter (a Windows-1252 quote, half a letter), draws as '?' like any
// character that the fonts lack. The no-break space 0xA0, also blank, is a
// space, and stays one; so does every letter from 0xA1 on.
TEST(Latin1Text, CodesTheFontsDrawAsNothingAreDrawnAsAQuestionMark) {
    const struct {
        const char* what;
        std::string utf8;
        std::string shown;
    } cases[] = {
        {"U+0085 and U+009F", "P\u0085Q R\u009FS", "P?Q R?S"},
        {"every C1 control", "\u0080\u0081\u008F\u0090\u009E", "?????"},
        {"a cut letter", "T\xE2\x82U", "T\xE2?U"},
        {"Windows-1252 quotes and the euro sign", "\x93x\x94 \x80", "?x? ?"},
        {"lone continuation bytes", "\x80\x9F\xA0\xBF", "??\xA0\xBF"},
        {"the no-break space and the soft hyphen", "a\u00A0b\u00ADc",
         "a\xA0"
         "b\xAD"
         "c"},
    };
    for (const auto& c : cases) EXPECT_EQ(Latin1Text::FromUtf8(c.utf8), c.shown) << c.what;
}
