#include "analysis/newicklabel.h"

#include <cstring>

#include "analysis/charstring.h"

namespace {

// The UTF-8 forms of the Unicode white space beyond ASCII (NEL, no-break
// space, the typographic spaces, the line and paragraph separators, the
// ideographic space): readers that split on every kind of white space cut a
// name without quotes at them, and names pasted from spreadsheets hold them.
const char* const kUnicodeSpaces[] = {
    "\u0085", "\u00a0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200a",
    "\u2028", "\u2029", "\u202f", "\u205f", "\u3000",
};

bool holds_unicode_space(const char* text) {
    for (const char* space : kUnicodeSpaces) {
        if (std::strstr(text, space) != nullptr) return true;
    }
    return false;
}

bool needs_quotes(const char* text) {
    return std::strpbrk(text, "(),;:[]'\"\\{}=") != nullptr || holds_unicode_space(text);
}

}  // namespace

std::string newick_label(const CharString& name) {
    const char* text = name.c_str();
    if (!needs_quotes(text)) return text;
    std::string quoted = "'";
    for (const char* c = text; *c; ++c) {
        if (*c == '\'') quoted += '\'';
        quoted += *c;
    }
    quoted += '\'';
    return quoted;
}
