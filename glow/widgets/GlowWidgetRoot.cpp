/*
 * Routes a widget window's mouse and keys to its widgets and sets up each paint. A press goes to
 * the first listed widget under the pointer, which then gets that button's drags and its release.
 * Keys pass through the filters and then reach the focused widget. The focus moves round the
 * keyboard list past inactive or hidden widgets, and can wait for an inactive widget to rejoin.
 * Every event's y is first shifted by DrawnOffsetY.
 */
#include "glow/widgets/GlowWidgetRoot.h"

#include <GL/freeglut.h>

#include <algorithm>

#include "glow/core/GlowSubwindow.h"
#include "glow/widgets/GlowWidget.h"

namespace glow {

namespace {

void Remove(std::vector<GlowWidget*>& list, GlowWidget* widget) {
    list.erase(std::remove(list.begin(), list.end(), widget), list.end());
}

bool Contains(const std::vector<GlowWidget*>& list, const GlowWidget* widget) {
    return std::find(list.begin(), list.end(), widget) != list.end();
}

}  // namespace

GlowWidgetRoot::GlowWidgetRoot() : backColor_(0, 0, 0, 255) {}

GlowWidgetRoot::~GlowWidgetRoot() {
    // The widget windows delete their widgets before this runs; whatever is
    // still listed only loses its registration. Each step shortens a list, so
    // the loops end.
    while (!mouseWidgets_.empty()) {
        // The entry is erased before the widget is told, so a call back into UnregisterMouseWidget
        // finds nothing left to remove.
        GlowWidget* w = mouseWidgets_.front();
        mouseWidgets_.erase(mouseWidgets_.begin());
        w->UnregisterMouseEvents();
    }
    // Cleared before the keyboard loop, so a call back into UnregisterKeyboardWidget has no focus
    // to pass on.
    focus_ = nullptr;
    waitingFocus_ = nullptr;
    while (!keyboardWidgets_.empty()) {
        GlowWidget* w = keyboardWidgets_.front();
        keyboardWidgets_.erase(keyboardWidgets_.begin());
        w->SetFocusState(false);
        w->UnregisterKeyboardEvents();
    }
    for (GlowWidget*& w : buttonWidgets_) w = nullptr;
}

void GlowWidgetRoot::Init(GlowSubwindow* subwindow, GlowColor backColor) {
    subwindow_ = subwindow;
    backColor_ = backColor;
    focus_ = nullptr;
    waitingFocus_ = nullptr;
    for (GlowWidget*& w : buttonWidgets_) w = nullptr;
}

void GlowWidgetRoot::RegisterMouseWidget(GlowWidget* widget) {
    // Null and already-listed widgets are ignored. The list order is the order in which FindWidget
    // tests hits.
    if (widget != nullptr && !Contains(mouseWidgets_, widget)) mouseWidgets_.push_back(widget);
}

void GlowWidgetRoot::UnregisterMouseWidget(GlowWidget* widget) {
    Remove(mouseWidgets_, widget);
    // Its coming drags and release reach nobody.
    for (GlowWidget*& w : buttonWidgets_) {
        if (w == widget) w = nullptr;
    }
}

void GlowWidgetRoot::RegisterKeyboardWidget(GlowWidget* widget) {
    if (widget == nullptr || Contains(keyboardWidgets_, widget)) return;
    keyboardWidgets_.push_back(widget);
    // The awaited widget gets the focus back only if nobody took it meanwhile; either way the wait
    // ends.
    if (widget == waitingFocus_) {
        waitingFocus_ = nullptr;
        if (focus_ == nullptr) SetKeyboardFocus(widget);
    }
}

// Visits each entry once, starting after from, so from comes last and can itself be returned. With
// four widgets and from at index 2, the order is 3, 0, 1, 2. A from that is not listed, including
// null, starts the search at index 0.
GlowWidget* GlowWidgetRoot::NextFocus(GlowWidget* from, GlowWidget* leaving) const {
    // The ring after from, wrapping, passing over the widget that is leaving
    // and widgets whose removal waits for the end of the event.
    const auto start = std::find(keyboardWidgets_.begin(), keyboardWidgets_.end(), from);
    const std::size_t n = keyboardWidgets_.size();
    const std::size_t first = start == keyboardWidgets_.end()
                                  ? 0
                                  : static_cast<std::size_t>(start - keyboardWidgets_.begin()) + 1;
    for (std::size_t k = 0; k < n; ++k) {
        GlowWidget* w = keyboardWidgets_[(first + k) % n];
        if (w != leaving && w->IsActive() && w->IsVisible()) return w;
    }
    return nullptr;
}

void GlowWidgetRoot::UnregisterKeyboardWidget(GlowWidget* widget) {
    // Still visible and still taking keys, it leaves only for being
    // inactive, and comes back when it is active again.
    const bool onlyInactive = widget != nullptr && !widget->IsActive() && widget->IsVisible() &&
                              widget->ReceivesKeyboard();
    if (widget == waitingFocus_ && !onlyInactive) waitingFocus_ = nullptr;
    const auto it = std::find(keyboardWidgets_.begin(), keyboardWidgets_.end(), widget);
    if (it == keyboardWidgets_.end()) return;
    if (focus_ == widget) {
        widget->SetFocusState(false);
        // The widget is still listed, so the search starts after it; passing it as leaving
        // excludes it.
        focus_ = NextFocus(widget, widget);
        if (focus_ != nullptr) {
            focus_->SetFocusState(true);
        } else if (onlyInactive) {
            waitingFocus_ = widget;
        }
    }
    // Passing the focus on changes no list: the widget is still where it
    // was found.
    keyboardWidgets_.erase(it);
}

void GlowWidgetRoot::DropWidgets() {
    mouseWidgets_.clear();
    keyboardWidgets_.clear();
    focus_ = nullptr;
    waitingFocus_ = nullptr;
    for (GlowWidget*& widget : buttonWidgets_) widget = nullptr;
}

// The unregister can leave this widget as the awaited one when it is only inactive. These checks
// clear any pointer to it that is left.
void GlowWidgetRoot::ForgetWidget(GlowWidget* widget) {
    UnregisterKeyboardWidget(widget);
    UnregisterMouseWidget(widget);
    if (focus_ == widget) focus_ = nullptr;
    if (waitingFocus_ == widget) waitingFocus_ = nullptr;
}

// Null clears the focus and any wait. A refused widget leaves both as they were. An accepted one,
// even the one already focused, ends the wait.
bool GlowWidgetRoot::SetKeyboardFocus(GlowWidget* widget) {
    if (widget == nullptr) {
        waitingFocus_ = nullptr;
        if (focus_ != nullptr) {
            focus_->SetFocusState(false);
            focus_ = nullptr;
        }
        return true;
    }
    if (!Contains(keyboardWidgets_, widget)) return false;
    waitingFocus_ = nullptr;
    if (widget == focus_) return true;
    if (focus_ != nullptr) focus_->SetFocusState(false);
    focus_ = widget;
    widget->SetFocusState(true);
    return true;
}

// With nullptr as leaving, a lone eligible widget is chosen again. With no focus, the search
// starts at the first listed widget.
void GlowWidgetRoot::AdvanceKeyboardFocus() {
    if (keyboardWidgets_.empty()) return;
    GlowWidget* next = NextFocus(focus_, nullptr);
    if (next == nullptr) return;  // nobody else can take it
    waitingFocus_ = nullptr;
    if (focus_ != nullptr) focus_->SetFocusState(false);
    focus_ = next;
    focus_->SetFocusState(true);
}

void GlowWidgetRoot::AddKeyboardFilter(GlowWidgetKeyboardFilter* filter) {
    if (filter != nullptr && !keyboardFilters_.HasReceiver(filter)) keyboardFilters_.Bind(filter);
}

GlowWidget* GlowWidgetRoot::ButtonWidget(int button) const {
    return button >= 0 && button < 3 ? buttonWidgets_[button] : nullptr;
}

// The first listed widget containing the point wins, and both edges count: a widget at x 10 that
// is 20 wide is hit from 10 to 30.
GlowWidget* GlowWidgetRoot::FindWidget(int& x, int& y) const {
    for (GlowWidget* w : mouseWidgets_) {
        const long long rx = w->RootPositionX();
        const long long ry = w->RootPositionY();
        if (rx <= x && x <= rx + w->Width() && ry <= y && y <= ry + w->Height()) {
            x -= static_cast<int>(rx);
            y -= static_cast<int>(ry);
            return w;
        }
    }
    return nullptr;
}

void GlowWidgetRoot::NoteReshape(int /*width*/, int height) {
    reportedHeight_ = height;
}

// If GLUT reported 600 and the layout height is 500, a mouse y of 350 is taken as 250.
int GlowWidgetRoot::DrawnOffsetY() const {
    return reportedHeight_ > 0 ? reportedHeight_ - subwindow_->Height() : 0;
}

void GlowWidgetRoot::WidgetMouseDown(int button, int x, int y, int modifiers) {
    // GLUT reports the wheel as buttons 3 and 4; they are no gesture.
    if (button < 0 || button > 2) return;
    y -= DrawnOffsetY();
    GlowWidget* w = FindWidget(x, y);
    if (w == nullptr) return;
    buttonWidgets_[button] = w;
    w->OnWidgetMouseDown(button, x, y, modifiers);
}

void GlowWidgetRoot::WidgetMouseUp(int button, int x, int y, int modifiers) {
    if (button < 0 || button > 2) return;
    // The owner is cleared before its handler runs. The coordinates are widget-relative and may
    // fall outside the widget.
    GlowWidget* w = buttonWidgets_[button];
    buttonWidgets_[button] = nullptr;
    if (w == nullptr) return;
    y -= DrawnOffsetY();
    w->OnWidgetMouseUp(button, x - w->RootPositionX(), y - w->RootPositionY(), modifiers);
}

void GlowWidgetRoot::WidgetMouseDrag(int x, int y) {
    y -= DrawnOffsetY();
    // A widget holding several buttons is sent one drag per motion; told records who already got
    // it.
    GlowWidget* told[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        // Read afresh: an earlier handler may have unregistered a widget.
        GlowWidget* w = buttonWidgets_[i];
        if (w == nullptr || w == told[0] || w == told[1]) continue;
        told[i] = w;
        w->OnWidgetMouseDrag(x - w->RootPositionX(), y - w->RootPositionY());
    }
}

void GlowWidgetRoot::WidgetKeyboard(int key, int x, int y, int modifiers) {
    GlowWidgetKeyboardData data;
    data.root = this;
    data.key = key;
    data.x = x;
    data.y = y - DrawnOffsetY();
    data.modifiers = modifiers;
    data.continueDelivery = true;
    // Filters get the record by reference and may change the key, position or modifiers that the
    // focused widget receives. focus_ is read only after they have run.
    keyboardFilters_.Send(data);
    if (!data.continueDelivery || focus_ == nullptr) return;
    focus_->OnWidgetKeyboard(data.key, data.x - focus_->RootPositionX(),
                             data.y - focus_->RootPositionY(), data.modifiers);
}

bool GlowWidgetRoot::WidgetPaintBegin() {
    const int w = subwindow_->Width();
    const int h = subwindow_->Height();
    glViewport(0, 0, w, h);
    // The components run from 0 to 255 and are scaled to 0–1; alpha is cleared to 0.
    glClearColor(backColor_[0] / 255.0f, backColor_[1] / 255.0f, backColor_[2] / 255.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, w, h);
    return true;
}

void GlowWidgetRoot::WidgetPaintEnd() {
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace glow
