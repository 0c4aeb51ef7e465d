// Keys typed over a window that takes none. GLUT hands a key to the window
// under the pointer (X does, with or without a window manager), so that one
// typed over a view beside a panel of fields would be lost: it goes on to
// the window of the same top-level window that takes keys instead.
#include <map>

#include "glow/core/Glow.h"
#include "glow/core/GlowSubwindow.h"

namespace glow {

namespace {

// Per top-level window, its window that took keys and was used last (a
// press or a key). Built at first use and never destroyed, like the
// registries: windows that go during static destruction still find it.
std::map<const GlowComponent*, GlowSubwindow*>& LastKeyboardWindows() {
    static auto* windows = new std::map<const GlowComponent*, GlowSubwindow*>;
    return *windows;
}

}  // namespace

bool Glow::TakesKeys_(const GlowSubwindow* window) {
    return window->MaskInForce_().Has(GlowEventMask::keyboardEvents);
}

GlowSubwindow* Glow::KeyboardWindowFor_(GlowSubwindow* window) {
    if (TakesKeys_(window)) return window;
    const GlowComponent* top = window->Root();
    const auto& last = LastKeyboardWindows();
    const auto used = last.find(top);
    if (used != last.end() && TakesKeys_(used->second)) return used->second;
    // Else the first made: the registry is in the order of GLUT's ids.
    for (const auto& entry : Windows()) {
        GlowSubwindow* candidate = entry.second;
        if (candidate->Root() == top && TakesKeys_(candidate)) return candidate;
    }
    return nullptr;
}

void Glow::NoteKeyboardWindowUsed_(GlowSubwindow* window) {
    if (TakesKeys_(window)) LastKeyboardWindows()[window->Root()] = window;
}

void Glow::ForgetKeyboardWindow_(const GlowSubwindow* window) {
    auto& last = LastKeyboardWindows();
    last.erase(window);
    for (auto it = last.begin(); it != last.end();) {
        it = it->second == window ? last.erase(it) : std::next(it);
    }
}

}  // namespace glow
