// The Newick form of a taxon name.

#include "analysis/newicklabel.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/charstring.h"

TEST(NewickLabel, NamesWithNewickCharactersAreQuoted) {
    struct Case {
        const char* name;
        const char* label;
    };
    const Case cases[] = {
        {"plain_name", "plain_name"}, {"H.sapiens", "H.sapiens"}, {"a:b", "'a:b'"},
        {"x(1)", "'x(1)'"},           {"one,two", "'one,two'"},   {"semi;", "'semi;'"},
        {"[note]", "'[note]'"},       {"O'Brien", "'O''Brien'"},  {"say\"hi\"", "'say\"hi\"'"},
        {"back\\", "'back\\'"},       {"{set}", "'{set}'"},       {"k=v", "'k=v'"},
    };
    for (const Case& c : cases) EXPECT_EQ(newick_label(c.name), c.label) << c.name;
}

// Every Unicode white space beyond ASCII, in UTF-8, quotes the name; letters
// beyond ASCII that are no space, and a byte of a space alone, do not.
TEST(NewickLabel, NamesWithUnicodeWhiteSpaceAreQuoted) {
    const char* spaces[] = {"\u0085", "\u00a0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
                            "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200a",
                            "\u2028", "\u2029", "\u202f", "\u205f", "\u3000"};
    for (const char* space : spaces) {
        const std::string name = std::string("a") + space + "b";
        EXPECT_EQ(newick_label(name.c_str()), "'" + name + "'");
    }
    const char* unquoted[] = {"\u00c6r\u00f8", "\u540d\u524d", "a\u200bb", "a\xc2", "\240b"};
    for (const char* name : unquoted) EXPECT_EQ(newick_label(name), name);
}
