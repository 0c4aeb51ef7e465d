#ifndef GLOW_WIDGETS_GLOW_WIDGETWINDOW_H
#define GLOW_WIDGETS_GLOW_WIDGETWINDOW_H

#include "glow/widgets/GlowWidgetRoot.h"

namespace glow {

// A window of kind Window (a subwindow or a top-level window) that is also
// the widget root of its contents: paint, mouse and keyboard go to the
// root, and it learns of every reshape; every other event stays the
// window's.
template <class Window>
class Glow_WidgetWindow : public Window, public GlowWidgetRoot {
public:
    // Deletes the widgets first, while the root and the window are whole.
    ~Glow_WidgetWindow() override {
        DropWidgets();
        this->DeleteChildren();
    }

protected:
    Glow_WidgetWindow() = default;

    void OnReshape(int width, int height) override {
        Window::OnReshape(width, height);
        NoteReshape(width, height);
    }
    bool OnBeginPaint() override { return WidgetPaintBegin(); }
    void OnEndPaint() override { WidgetPaintEnd(); }
    void OnMouseDown(int button, int x, int y, int modifiers) override {
        WidgetMouseDown(button, x, y, modifiers);
    }
    void OnMouseUp(int button, int x, int y, int modifiers) override {
        WidgetMouseUp(button, x, y, modifiers);
    }
    void OnMouseDrag(int x, int y) override { WidgetMouseDrag(x, y); }
    void OnKeyboard(int key, int x, int y, int modifiers) override {
        WidgetKeyboard(key, x, y, modifiers);
    }
};

}  // namespace glow

#endif
