/*
 * Creates a GLUT subwindow inside the enclosing subwindow of a parent component and wraps the GLUT
 * calls that act on the current window, each run under a Glow_WindowContext for windowId_. Init
 * resolves the size from the params and creates the window; FinishInit_ sets the state, installs
 * callbacks and registers the window with Glow. The mask in force, active or inactive, decides
 * which GLUT callbacks are installed and, through SyncButtonMenus_, which button menus GLUT has
 * attached. attachedMenuIds_ records what GLUT holds, so only differences are sent. The screen
 * position is cached per Glow event and built by summing the parents' positions.
 */
#include "glow/core/GlowSubwindow.h"

#include <GL/freeglut.h>

#include <algorithm>

#include "glow/core/Glow.h"
#include "glow/core/GlowMenu.h"
#include "glow/core/Glow_Assert.h"
#include "glow/core/Glow_Context.h"

namespace glow {

// The constexpr bool constructor gives width and height -1, origin 0, no events, and an RGB
// double-buffered mode.
GlowSubwindowParams GlowSubwindowParams::defaults{true};

namespace {

// A zero or negative size is an X error that ends the process.
int AtLeastOne(int size) {
    // For example, a parent 100 wide with x = 120 gives -20, which becomes 1.
    return std::max(size, 1);
}

int ButtonIndex(int button) {
    // Any button other than 0 or 1 maps to slot 2, keeping the index inside the three-slot arrays.
    return button == 0 ? 0 : button == 1 ? 1 : 2;
}

}  // namespace

GlowSubwindow::GlowSubwindow() = default;

GlowSubwindow::GlowSubwindow(GlowComponent* parent, const GlowSubwindowParams& params) {
    Init(parent, params);
}

GlowSubwindow::GlowSubwindow(GlowComponent* parent, int x, int y, int width, int height,
                             GlowDisplayMode mode, GlowEventMask eventMask) {
    Init(parent, x, y, width, height, mode, eventMask);
}

GlowSubwindow::~GlowSubwindow() {
    // Child subwindows give up their GLUT windows first.
    DeleteChildren();
    // Kept because ForgetGlutWindow_ zeroes windowId_ before the destroy call.
    const int id = windowId_;
    ForgetGlutWindow_();
    // Not when the window system has closed it already.
    if (id != 0) {
        // The depth counter stays raised only for the span of glutDestroyWindow.
        ++Glow::windowDestructionDepth_;
        glutDestroyWindow(id);
        --Glow::windowDestructionDepth_;
    }
}

void GlowSubwindow::ForgetGlutWindow_() {
    // Deferred work is dropped even when no GLUT window exists.
    Glow::ForgetDeferredWindow_(this);
    if (windowId_ == 0) return;
    Glow::UnregisterWindow(windowId_);
    windowId_ = 0;
}

void GlowSubwindow::Init(GlowComponent* parent, const GlowSubwindowParams& params) {
    glow_assert(parent != nullptr);
    GlowComponent::Init(parent);
    // Set before creation, because GLUT reads the display mode when it creates the window.
    glutInitDisplayMode(params.displayMode.Bits());
    GlowSubwindow* enclosing = parent->EnclosingSubwindow();
    glow_assert(enclosing != nullptr);
    // For -1, the rest of the enclosing window is used: 400 wide with x = 50 gives 350.
    width_ = AtLeastOne(params.width == -1 ? enclosing->Width() - params.x : params.width);
    height_ = AtLeastOne(params.height == -1 ? enclosing->Height() - params.y : params.height);
    // glutCreateSubWindow makes the new window current, so FinishInit_'s GLUT calls need no
    // context of their own.
    windowId_ = glutCreateSubWindow(enclosing->WindowId(), params.x, params.y, width_, height_);
    FinishInit_(params.eventMask, params.inactiveEventMask, params.displayMode);
}

void GlowSubwindow::Init(GlowComponent* parent, int x, int y, int width, int height,
                         GlowDisplayMode mode, GlowEventMask eventMask) {
    GlowSubwindowParams params;
    params.x = x;
    params.y = y;
    params.width = width;
    params.height = height;
    params.displayMode = mode;
    params.eventMask = eventMask;
    // This overload takes no inactive mask, so it comes from the defaults.
    params.inactiveEventMask = GlowSubwindowParams::defaults.inactiveEventMask;
    Init(parent, params);
}

void GlowSubwindow::FinishInit_(GlowEventMask eventMask, GlowEventMask inactiveEventMask,
                                GlowDisplayMode mode) {
    eventMask_ = eventMask;
    inactiveEventMask_ = inactiveEventMask;
    displayMode_ = mode;
    for (int b = 0; b < 3; ++b) {
        // Both start empty, so the SyncButtonMenus_ run inside InstallGlutCallbacks attaches
        // nothing.
        buttonMenus_[b] = nullptr;
        attachedMenuIds_[b] = 0;
    }
    // The active mask whatever the state: an activation change installs the
    // callbacks of the state later.
    InstallGlutCallbacks(eventMask_);
    glutCloseFunc(Glow::OnGlutClose);
    cursor_ = GLUT_CURSOR_INHERIT;
    Glow::RegisterWindow(this, windowId_);
    // Decides whether FlushAndSwap swaps the buffers.
    isDoubleBuffered_ = mode.Has(GlowDisplayMode::doubleBuffer);
    refreshEnabled_ = true;
    autoSwapBuffers_ = true;
    ReadGlobalPosition_();
}

GlowMenu* GlowSubwindow::ButtonMenu(int button) const {
    return buttonMenus_[ButtonIndex(button)];
}

int GlowSubwindow::GlobalX() {
    // A stamp equal to the counter means the position was read during this event; otherwise it is
    // read again from GLUT.
    if (positionStamp_ != Glow::EventCounter()) ReadGlobalPosition_();
    return globalX_;
}

void GlowSubwindow::ReadGlobalPosition_() {
    // freeglut gives a subwindow's position within its parent.
    StoreGlobalPosition_(GetGlutState(GLUT_WINDOW_X), GetGlutState(GLUT_WINDOW_Y));
}

void GlowSubwindow::StoreGlobalPosition_(int x, int y) {
    positionStamp_ = Glow::EventCounter();
    globalX_ = x;
    globalY_ = y;
    // The parent's GlobalX recurses upwards. For example, a parent at (100, 50) on the screen and
    // a child at (10, 20) give (110, 70).
    if (GlowSubwindow* parent = ParentSubwindow()) {
        globalX_ += parent->GlobalX();
        globalY_ += parent->GlobalY();
    }
}

int GlowSubwindow::GlobalY() {
    // GlobalX refreshes both coordinates, so its result is discarded here.
    GlobalX();
    return globalY_;
}

void GlowSubwindow::Move(int x, int y) {
    // Stored before GLUT moves the window, so calls in the same event see the new position without
    // querying GLUT.
    StoreGlobalPosition_(x, y);
    Glow_WindowContext context(windowId_);
    glutPositionWindow(x, y);
}

void GlowSubwindow::Reshape(int width, int height) {
    // The stored size is clamped exactly as the size handed to GLUT.
    width_ = AtLeastOne(width);
    height_ = AtLeastOne(height);
    Glow_WindowContext context(windowId_);
    glutReshapeWindow(width_, height_);
}

void GlowSubwindow::Raise() {
    Glow_WindowContext context(windowId_);
    glutPopWindow();
}

void GlowSubwindow::Lower() {
    Glow_WindowContext context(windowId_);
    glutPushWindow();
}

void GlowSubwindow::Show() {
    Glow_WindowContext context(windowId_);
    glutShowWindow();
}

void GlowSubwindow::Hide() {
    Glow_WindowContext context(windowId_);
    glutHideWindow();
}

void GlowSubwindow::SetCursor(int cursor) {
    // Kept so that ApplyActiveState can restore it after the inactive state shows the inherited
    // cursor.
    cursor_ = cursor;
    Glow_WindowContext context(windowId_);
    glutSetCursor(cursor);
}

void GlowSubwindow::SetButtonMenu(int button, GlowMenu* menu) {
    buttonMenus_[ButtonIndex(button)] = menu;
    Glow_WindowContext context(windowId_);
    // Takes effect in GLUT only if the mask in force includes menuEvents.
    SyncButtonMenus_(MaskInForce_());
}

void GlowSubwindow::SetEventMask(GlowEventMask mask) {
    eventMask_ = mask;
    // Only the mask of the current state is installed; the other is stored for the next activation
    // change.
    if (IsActive()) {
        Glow_WindowContext context(windowId_);
        InstallGlutCallbacks(mask);
    }
}

void GlowSubwindow::SetInactiveEventMask(GlowEventMask mask) {
    inactiveEventMask_ = mask;
    if (!IsActive()) {
        Glow_WindowContext context(windowId_);
        InstallGlutCallbacks(mask);
    }
}

int GlowSubwindow::GetGlutState(int what) {
    Glow_WindowContext context(windowId_);
    return glutGet(static_cast<GLenum>(what));
}

bool GlowSubwindow::IsShown() const {
    // Walks up the parents: one whose status is not shown makes the result false.
    for (const GlowSubwindow* w = this; w != nullptr; w = w->ParentSubwindow())
        if (!w->statusShown_) return false;
    return true;
}

void GlowSubwindow::Refresh() {
    // A request made while refresh is disabled is dropped, not postponed.
    if (!refreshEnabled_) return;
    if (Glow::OnMainThread_()) {
        Glow::PostRedisplay(windowId_);
    } else {
        // freeglut's redisplay call is not thread-safe and would not wake
        // the main loop anyway: the main loop's poll posts it.
        refreshRequested_.store(true, std::memory_order_release);
        Glow::NoteThreadRefresh_();
    }
}

void GlowSubwindow::FlushAndSwap() {
    glFlush();
    // glFlush always runs; the swap runs only when the window is double-buffered and auto swap is
    // on.
    if (isDoubleBuffered_ && autoSwapBuffers_) glutSwapBuffers();
}

void GlowSubwindow::ApplyActiveState(bool active) {
    if (windowId_ != 0) {
        Glow_WindowContext context(windowId_);
        // An inactive window shows the inherited cursor.
        glutSetCursor(active ? cursor_ : GLUT_CURSOR_INHERIT);
        InstallGlutCallbacks(active ? eventMask_ : inactiveEventMask_);
    }
    Refresh();
}

void GlowSubwindow::InstallGlutCallbacks(GlowEventMask mask) {
    glutDisplayFunc(Glow::OnGlutDisplay);
    glutReshapeFunc(Glow::OnGlutReshape);
    // Whatever the mask: GLUT gives a key to the window under the pointer,
    // and one that takes none hands it on (Glow::KeyboardWindowFor_).
    glutKeyboardFunc(Glow::OnGlutKeyboard);
    glutSpecialFunc(Glow::OnGlutSpecial);
    // Without mouse events a press still raises a modal window that blocks
    // this one.
    glutMouseFunc(mask.Has(GlowEventMask::mouseEvents) ? Glow::OnGlutMouse
                                                       : Glow::OnGlutMouseWithoutHandler);
    // Null removes the GLUT callback.
    glutMotionFunc(mask.Has(GlowEventMask::dragEvents) ? Glow::OnGlutMotion : nullptr);
    glutPassiveMotionFunc(mask.Has(GlowEventMask::motionEvents) ? Glow::OnGlutPassiveMotion
                                                                : nullptr);
    // Whatever the mask: the toolkit keeps the status (IsShown). GLUT's
    // visibility callback would take the same place in freeglut.
    glutWindowStatusFunc(Glow::OnGlutWindowStatus);
    glutEntryFunc(mask.Has(GlowEventMask::focusEvents) ? Glow::OnGlutEntry : nullptr);
    SyncButtonMenus_(mask);
}

void GlowSubwindow::SyncButtonMenus_(GlowEventMask mask) {
    if (Glow::MenuChangesDeferred_()) {
        Glow::DeferButtonMenuSync_(this);
        return;
    }
    bool attach = mask.Has(GlowEventMask::menuEvents);
    for (int b = 0; b < 3; ++b) {
        // Wanted is 0 when the mask lacks menuEvents, the slot is empty, or the menu has no GLUT
        // id yet.
        int wanted = attach && buttonMenus_[b] != nullptr ? buttonMenus_[b]->MenuId() : 0;
        // An unchanged slot costs no GLUT call.
        if (wanted == attachedMenuIds_[b]) continue;
        if (wanted != 0) {
            Glow_MenuContext menu(wanted);
            // GLUT attaches the current menu to a button of the current window, hence the menu
            // context.
            glutAttachMenu(b);
        } else {
            // freeglut ignores a detach without a current menu.
            Glow_MenuContext menu(attachedMenuIds_[b]);
            glutDetachMenu(b);
        }
        attachedMenuIds_[b] = wanted;
    }
}

bool GlowSubwindow::OnBeginPaint() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // Depth is cleared as well, even in a mode without a depth buffer.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

void GlowSubwindow::OnReshape(int width, int height) {
    // The viewport covers the whole new window.
    glViewport(0, 0, width, height);
}

}  // namespace glow
