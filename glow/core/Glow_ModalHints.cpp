// What the window manager is told of a modal window: a dialog, transient
// for the window it belongs to and modal for it, so that the manager keeps
// it above that window and gives it the keyboard when that window is
// clicked. GLUT has no call for this: Xlib is used directly, on GLUT's own
// connection (freeglut on X11). Without one (another GLUT platform) the
// hints are left out and the toolkit's own raise has to do.
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "glow/core/Glow.h"
#include "glow/core/GlowWindow.h"
#include "glow/core/Glow_Context.h"

namespace glow {

namespace {

// _NET_WM_STATE's client message: what to do with the state.
constexpr long kRemoveState = 0;
constexpr long kAddState = 1;
// The source of the request: an application.
constexpr long kFromApplication = 1;

// GLUT's connection and the X window of a toolkit window; a null display
// when GLUT does not run on X.
struct X11Window {
    explicit X11Window(const GlowSubwindow* window) {
        if (window == nullptr || window->WindowId() == 0) return;
        Glow_WindowContext context(window->WindowId());
        display = glXGetCurrentDisplay();
        id = glXGetCurrentDrawable();
        if (id == 0) display = nullptr;
    }
    Display* display = nullptr;
    Window id = 0;
};

// Asks the window manager to add or remove the modal state: once a window
// is mapped the manager owns _NET_WM_STATE, and freeglut maps a window as
// it creates it.
void ChangeModalState(const X11Window& window, long change) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window.id;
    event.xclient.message_type = XInternAtom(window.display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = change;
    event.xclient.data.l[1] =
        static_cast<long>(XInternAtom(window.display, "_NET_WM_STATE_MODAL", False));
    event.xclient.data.l[3] = kFromApplication;
    XSendEvent(window.display, DefaultRootWindow(window.display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

}  // namespace

void Glow::HintModal_(GlowWindow* window, GlowWindow* owner) {
    const X11Window dialog(window);
    if (dialog.display == nullptr) return;
    const X11Window below(owner);
    if (below.display == dialog.display) XSetTransientForHint(dialog.display, dialog.id, below.id);
    Atom dialogType = XInternAtom(dialog.display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(dialog.display, dialog.id,
                    XInternAtom(dialog.display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&dialogType), 1);
    ChangeModalState(dialog, kAddState);
    XFlush(dialog.display);
}

void Glow::UnhintModal_(GlowWindow* window) {
    // It stays a dialog of its window; only the keyboard is no longer held.
    const X11Window dialog(window);
    if (dialog.display == nullptr) return;
    ChangeModalState(dialog, kRemoveState);
    XFlush(dialog.display);
}

}  // namespace glow
