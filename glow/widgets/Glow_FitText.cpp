#include "glow/widgets/Glow_FitText.h"

#include <algorithm>
#include <vector>

namespace glow {

namespace {

constexpr char kEllipsis[] = "...";

// The lines of a text as the label breaks them.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

// Appends the pieces of one line, each at most maxWidth wide.
void BreakLine(const std::string& line, GlowFont font, int maxWidth,
               std::vector<std::string>* pieces) {
    std::string piece;
    int width = 0;
    for (char c : line) {
        const int w = font.CharWidth(c);
        // Each round ends a piece, so the loop ends.
        while (!piece.empty() && width + w > maxWidth) {
            const std::size_t space = piece.rfind(' ');
            std::string rest;
            if (space != std::string::npos && space > 0) {
                // The space itself goes: it would only stand at an edge.
                rest = piece.substr(space + 1);
                piece.erase(space);
            }
            pieces->push_back(piece);
            piece = rest;
            width = font.StringWidth(piece.c_str());
        }
        piece += c;
        width += w;
    }
    pieces->push_back(piece);
}

}  // namespace

std::string Glow_FitText(const std::string& text, GlowFont font, int maxWidth, int maxLines) {
    maxLines = std::max(maxLines, 1);
    const std::vector<std::string> given = SplitLines(text);
    std::vector<std::string> lines;
    for (const std::string& line : given) BreakLine(line, font, maxWidth, &lines);
    // No line broken, none cut: the text as it came, its line ends too.
    if (lines.size() == given.size() && static_cast<int>(lines.size()) <= maxLines) return text;
    if (static_cast<int>(lines.size()) > maxLines) {
        lines.resize(static_cast<std::size_t>(maxLines));
        std::string& last = lines.back();
        const int room = maxWidth - font.StringWidth(kEllipsis);
        while (!last.empty() && font.StringWidth(last.c_str()) > room) last.pop_back();
        last += kEllipsis;
    }
    std::string fitted;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) fitted += '\n';
        fitted += lines[i];
    }
    return fitted;
}

}  // namespace glow
