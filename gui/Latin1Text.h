#ifndef GUI_LATIN1TEXT_H
#define GUI_LATIN1TEXT_H

#include <string>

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
    // A byte that starts no well-formed UTF-8 character stays as it is: it
    // came as Latin-1 already (a byte of a file, or of a file's name).
    static std::string FromUtf8(const std::string& utf8);
};

#endif
