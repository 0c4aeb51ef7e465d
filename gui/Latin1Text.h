#ifndef GUI_LATIN1TEXT_H
#define GUI_LATIN1TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

// Text between the toolkit and the rest of the program. The toolkit's text
// is Latin-1: a text field holds the codes the keyboard gives GLUT (233 for
// é), and GLUT's bitmap fonts draw Latin-1. File names on a modern Linux,
// and the program's messages, are UTF-8.
class Latin1Text {
public:
    Latin1Text() = delete;

    // Every byte as the UTF-8 form of the character of that code.
    static std::string ToUtf8(const std::string& latin1);
    // UTF-8 text as the toolkit draws it: a character up to U+00FF as its
    // Latin-1 byte, a later one, which no font of the toolkit has, as '?'.
    // Bytes shaped as a UTF-8 character that is none (an overlong form, a
    // surrogate, a code past U+10FFFF) are one '?' too. Any other byte
    // stays as it is: it came as Latin-1 already (a letter of a Latin-1
    // file, or of a file's name). The codes 0x80 to 0x9F, the C1 controls,
    // which the fonts draw as a blank gap, are '?' too, whether they came
    // as UTF-8 or as a lone byte (a Windows-1252 quote, half a letter).
    static std::string FromUtf8(const std::string& utf8);
    // The Latin-1 character that FromUtf8 makes of the text at *at, which
    // moves past what it read: a drawing takes text one character at a time
    // without making a string of it.
    static char NextShown(std::string_view utf8, std::size_t* at);
};

#endif
