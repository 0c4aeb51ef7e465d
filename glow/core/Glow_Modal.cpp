// The modal stack: while it holds windows, only its top window is active
// among the top-level windows, and a click on any other raises it.
#include <GL/freeglut.h>

#include <algorithm>
#include <vector>

#include "glow/core/Glow.h"
#include "glow/core/GlowWindow.h"
#include "glow/core/Glow_Callback.h"

namespace glow {

namespace {

// Built at first use and never destroyed, as the registries are.
std::vector<GlowWindow*>& ModalStack() {
    static auto* stack = new std::vector<GlowWindow*>;
    return *stack;
}

std::vector<GlowWindow*>::iterator FindOnStack(const GlowSubwindow* window) {
    auto& stack = ModalStack();
    return std::find_if(stack.begin(), stack.end(), [window](GlowWindow* m) {
        return static_cast<const GlowSubwindow*>(m) == window;
    });
}

}  // namespace

void Glow::PushModal(GlowWindow* window) {
    if (window == nullptr) return;
    auto& stack = ModalStack();
    if (std::find(stack.begin(), stack.end(), window) != stack.end()) return;
    if (stack.empty()) {
        SetOtherTopLevelWindowsActive_(window, false);
    } else {
        stack.back()->ChangeActiveState(false, false);
        window->ChangeActiveState(true, false);
    }
    stack.push_back(window);
    window->Raise();
    HintModal_(window, ModalOwner_(window));
}

void Glow::PopModal() {
    auto& stack = ModalStack();
    if (stack.empty()) return;
    GlowWindow* top = stack.back();
    stack.pop_back();
    UnhintModal_(top);
    if (stack.empty()) {
        SetOtherTopLevelWindowsActive_(top, true);
    } else {
        top->ChangeActiveState(false, false);
        stack.back()->ChangeActiveState(true, false);
        stack.back()->Raise();
    }
}

int Glow::ModalCount() {
    return static_cast<int>(ModalStack().size());
}

GlowWindow* Glow::ModalTop() {
    const auto& stack = ModalStack();
    return stack.empty() ? nullptr : stack.back();
}

bool Glow::IsOnModalStack_(const GlowSubwindow* window) {
    return FindOnStack(window) != ModalStack().end();
}

void Glow::ForgetModalWindow_(const GlowSubwindow* window) {
    auto& stack = ModalStack();
    if (stack.empty()) return;
    if (static_cast<const GlowSubwindow*>(stack.back()) == window) {
        PopModal();
        return;
    }
    auto pos = FindOnStack(window);
    if (pos != stack.end()) stack.erase(pos);
}

GlowWindow* Glow::ModalOwner_(const GlowWindow* window) {
    // The windows of the stack are dialogs themselves: the first top-level
    // window that is none of them is the application's own.
    for (const auto& entry : Windows()) {
        GlowWindow* w = dynamic_cast<GlowWindow*>(entry.second);
        if (w != nullptr && w->IsTopLevel() && w != window && !IsOnModalStack_(w)) return w;
    }
    return nullptr;
}

void Glow::RaiseModalAbove_(GlowSubwindow* clicked) {
    GlowWindow* top = ModalTop();
    if (top != nullptr && clicked->Root() != top) top->Raise();
}

void Glow::OnGlutMouseWithoutHandler(int /*button*/, int state, int /*x*/, int /*y*/) {
    RunCallback_([=] {
        GlowSubwindow* w = BeginWindowEvent_();
        if (w == nullptr) return;
        // A window manager may have raised the clicked window over the modal
        // one, which the user then no longer sees.
        if (state == GLUT_DOWN) RaiseModalAbove_(w);
        EndEvent();
    });
}

void Glow::SetOtherTopLevelWindowsActive_(const GlowWindow* except, bool active) {
    // The windows are listed first: the registry is not walked while their
    // states change.
    std::vector<GlowSubwindow*> others;
    for (auto& entry : Windows())
        if (entry.second->IsTopLevel() && entry.second != except) others.push_back(entry.second);
    for (GlowSubwindow* w : others) w->ChangeActiveState(active, false);
}

}  // namespace glow
