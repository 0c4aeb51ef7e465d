// The window callbacks: each GLUT window event goes to the object of its
// window (a key over a window that takes none, to the one of its top-level
// window that takes keys), keys and mouse buttons through the filters
// first, and ends with the end-of-event pass. Like every callback of the
// toolkit, each runs through RunCallback_, which keeps what a handler
// throws out of GLUT.
#include <GL/freeglut.h>

#include "glow/core/Glow.h"
#include "glow/core/GlowSubwindow.h"
#include "glow/core/Glow_Callback.h"

namespace glow {

// Raised by every callback that is an event: the window callbacks here, the
// menu callbacks (Glow_MenuEvents.cpp), idle ticks (Glow_Idle.cpp) and
// timers (Glow_Timers.cpp).
int Glow::eventCounter_ = 0;

GlowSubwindow* Glow::BeginWindowEvent_() {
    ++eventCounter_;
    return WindowForId(glutGetWindow());
}

void Glow::OnGlutDisplay() {
    RunCallback_([] {
        GlowSubwindow* w = BeginWindowEvent_();
        if (w == nullptr) return;
        // Painting may delete the window: it is looked up again before the swap.
        const int id = w->WindowId();
        const bool resized = w->resizedSincePaint_;
        w->resizedSincePaint_ = false;
        w->PaintTree();
        if (WindowForId(id) == w) {
            w->FlushAndSwap();
            // Mesa's software driver reads a window's size when the window
            // is made current after a swap. Made current in between (a raise,
            // a query), the first paint after a resize goes to a picture of
            // the old size; the paint that follows this swap has the new one.
            if (resized) PostRedisplay(id);
        }
        EndEvent();
    });
}

void Glow::OnGlutReshape(int width, int height) {
    RunCallback_([=] {
        GlowSubwindow* w = BeginWindowEvent_();
        if (w == nullptr) return;
        w->width_ = width;
        w->height_ = height;
        w->resizedSincePaint_ = true;
        w->OnReshape(width, height);
        EndEvent();
    });
}

void Glow::DispatchKey_(GlowSubwindow* window, int key, int x, int y) {
    // The filters see the key where it goes, in that window's coordinates.
    GlowSubwindow* target = KeyboardWindowFor_(window);
    if (target == nullptr) return;
    if (target == window) NoteKeyboardWindowUsed_(window);
    GlowKeyboardData data;
    data.subwindow = target;
    data.key = key;
    data.x = x + window->GlobalX() - target->GlobalX();
    data.y = y + window->GlobalY() - target->GlobalY();
    data.modifiers = glutGetModifiers();
    FilterKeyboardEvent_(data);
    if (data.continueDelivery && data.subwindow != nullptr)
        data.subwindow->OnKeyboard(data.key, data.x, data.y, data.modifiers);
}

void Glow::OnGlutKeyboard(unsigned char key, int x, int y) {
    RunCallback_([=] {
        GlowSubwindow* w = BeginWindowEvent_();
        if (w == nullptr) return;
        DispatchKey_(w, key, x, y);
        EndEvent();
    });
}

void Glow::OnGlutSpecial(int key, int x, int y) {
    RunCallback_([=] {
        GlowSubwindow* w = BeginWindowEvent_();
        if (w == nullptr) return;
        DispatchKey_(w, key + GlowKeyboardData::specialKeyOffset, x, y);
        EndEvent();
    });
}

void Glow::OnGlutMouse(int button, int state, int x, int y) {
    RunCallback_([=] {
        GlowSubwindow* w = BeginWindowEvent_();
        if (w == nullptr) return;
        if (state == GLUT_DOWN) RaiseModalAbove_(w);
        GlowMouseData data;
        data.subwindow = w;
        data.kind = state == GLUT_DOWN ? GlowMouseData::mouseDown : GlowMouseData::mouseUp;
        data.button = button;
        data.x = x;
        data.y = y;
        data.modifiers = glutGetModifiers();
        FilterMouseEvent_(data);
        if (data.continueDelivery && data.subwindow != nullptr) {
            if (data.kind == GlowMouseData::mouseDown) {
                NoteKeyboardWindowUsed_(data.subwindow);
                data.subwindow->OnMouseDown(data.button, data.x, data.y, data.modifiers);
            } else if (data.kind == GlowMouseData::mouseUp) {
                data.subwindow->OnMouseUp(data.button, data.x, data.y, data.modifiers);
            }
        }
        EndEvent();
    });
}

void Glow::OnGlutMotion(int x, int y) {
    RunCallback_([=] {
        GlowSubwindow* w = BeginWindowEvent_();
        if (w == nullptr) return;
        w->OnMouseDrag(x, y);
        EndEvent();
    });
}

void Glow::OnGlutPassiveMotion(int x, int y) {
    RunCallback_([=] {
        GlowSubwindow* w = BeginWindowEvent_();
        if (w == nullptr) return;
        w->OnMouseMotion(x, y);
        EndEvent();
    });
}

void Glow::OnGlutVisibility(int state) {
    RunCallback_([=] {
        GlowSubwindow* w = BeginWindowEvent_();
        if (w == nullptr) return;
        if (state == GLUT_VISIBLE) {
            w->OnVisible();
        } else if (state == GLUT_NOT_VISIBLE) {
            w->OnInvisible();
        }
        EndEvent();
    });
}

namespace {

// Every subwindow of a window, and so on down, with the window.
void PostRedisplayOfTree(GlowComponent* component) {
    if (auto* window = dynamic_cast<GlowSubwindow*>(component))
        Glow::PostRedisplay(window->WindowId());
    for (GlowComponent* child = component->FirstChild(); child != nullptr; child = child->Next())
        PostRedisplayOfTree(child);
}

}  // namespace

void Glow::OnGlutWindowStatus(int state) {
    RunCallback_([=] {
        GlowSubwindow* w = BeginWindowEvent_();
        if (w == nullptr) return;
        const bool wasShown = w->IsShown();
        // A hidden top-level window hides its subwindows, which X tells
        // nothing (IsShown asks the windows above).
        w->statusShown_ = state != GLUT_HIDDEN && state != GLUT_FULLY_COVERED;
        if (!wasShown && w->IsShown()) PostRedisplayOfTree(w);
        if (w->MaskInForce_().Has(GlowEventMask::visibilityEvents)) {
            if (w->statusShown_) {
                w->OnVisible();
            } else {
                w->OnInvisible();
            }
        }
        EndEvent();
    });
}

void Glow::OnGlutEntry(int state) {
    RunCallback_([=] {
        GlowSubwindow* w = BeginWindowEvent_();
        if (w == nullptr) return;
        if (state == GLUT_ENTERED) {
            w->OnMouseEnter();
        } else if (state == GLUT_LEFT) {
            w->OnMouseExit();
        }
        EndEvent();
    });
}

}  // namespace glow
