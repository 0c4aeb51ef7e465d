#ifndef TESTS_GLOW_SUPPORT_GLOWTESTSUPPORT_H
#define TESTS_GLOW_SUPPORT_GLOWTESTSUPPORT_H

// Helpers for window tests under Xvfb: one GLUT initialisation per process,
// event pumping, the toolkit's GLUT callbacks called for a given window,
// back-buffer pixels, PNG screenshots and real X input through xdotool.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace glow {
class GlowSubwindow;
}

namespace glowtest {

// Glow::Init once per process (later calls do nothing).
void InitGlut();

// Rounds of GLUT's main loop for about msecs milliseconds, sleeping a little
// between rounds so that the X server and GLUT timers get their turn. A round
// is what glutMainLoop does each time: glutMainLoopEvent, then the idle
// callback installed with glutIdleFunc, if one is (freeglut's
// glutMainLoopEvent alone never calls it, and glutMainLoop ends GLUT when it
// returns).
void Pump(int msecs);
// Pumps until cond() holds or timeoutMsecs pass; returns cond().
bool PumpUntil(const std::function<bool()>& cond, int timeoutMsecs = 60000);
// Pumps until GLUT has fired every timer that falls due within msecs from
// now, and the round that fired the last of them has painted what they
// asked: GLUT fires its timers in the order they fall due, and a timer of
// this function's own, due after them, ends the wait, however slowly the
// rounds come. For checks that a timer does nothing. False when it has not
// fired within timeoutMsecs.
bool PumpPastTimers(int msecs, int timeoutMsecs = 60000);
// The idle callback last given to glutIdleFunc in this process (null when it
// was removed or never set): what GLUT's main loop calls between events.
using IdleCallback = void (*)();
IdleCallback GlutIdleCallback();
// The windows for which glutPostWindowRedisplay was called in this process
// since the last call of this function, in order, and forgets them.
std::vector<int> TakePostedRedisplays();

// The X window behind a toolkit window, and whether the X server shows it.
unsigned long XWindowOf(glow::GlowSubwindow* window);
bool IsMapped(glow::GlowSubwindow* window);
// Pumps until the window is mapped (and its first events are handled).
bool WaitUntilMapped(glow::GlowSubwindow* window, int timeoutMsecs = 60000);

// The toolkit's GLUT callbacks, called as GLUT would for this window.
void SendDisplay(glow::GlowSubwindow* window);
void SendReshape(glow::GlowSubwindow* window, int width, int height);
void SendKey(glow::GlowSubwindow* window, unsigned char key, int x = 0, int y = 0);
void SendSpecial(glow::GlowSubwindow* window, int glutKey, int x = 0, int y = 0);
// state: GLUT_DOWN (0) or GLUT_UP (1).
void SendMouse(glow::GlowSubwindow* window, int button, int state, int x, int y);
void SendMotion(glow::GlowSubwindow* window, int x, int y);
void SendPassiveMotion(glow::GlowSubwindow* window, int x, int y);
void SendVisibility(glow::GlowSubwindow* window, int state);
// GLUT's window status: GLUT_HIDDEN, GLUT_FULLY_RETAINED,
// GLUT_PARTIALLY_RETAINED or GLUT_FULLY_COVERED.
void SendWindowStatus(glow::GlowSubwindow* window, int state);
void SendEntry(glow::GlowSubwindow* window, int state);

// RGBA pixels of the current window's back buffer, rows bottom first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // (x, y) from the bottom left, as OpenGL counts.
    const std::uint8_t* At(int x, int y) const { return &rgba[4 * (y * width + x)]; }
};
Pixels ReadBackBuffer(int x, int y, int width, int height);
// Paints the window into its back buffer and reads the whole of it; the
// window's buffers are no longer swapped after its paints.
Pixels PaintAndRead(glow::GlowSubwindow* window);
// Writes pixels as an RGB PNG, top row first.
bool WritePng(const std::string& path, const Pixels& pixels);
// Writes pixels as <name>.png in the build tree's picture folder (made when
// missing), for looking at after a run; true when it was written.
bool SavePicture(const std::string& name, const Pixels& pixels);

// Pixels of the X screen (what the X server shows, menus included), as
// ReadBackBuffer gives them: rows bottom first. x, y from the top left.
Pixels ReadScreen(int x, int y, int width, int height);

// Runs xdotool with the arguments (words separated by spaces, no quoting),
// its output dropped; true when it succeeded.
bool Xdotool(const std::string& args);
// The same with each argument as it stands (one that holds blanks or
// quotes, such as a text to type).
bool Xdotool(const std::vector<std::string>& args);

// What a window manager's close button does: a WM_DELETE_WINDOW message of
// the WM_PROTOCOLS kind to the X window, on the default display or the one
// named. True when it was sent.
bool RequestClose(unsigned long xWindow, const char* displayName = nullptr);

// What a window manager's maximise button asks of the manager: a
// _NET_WM_STATE message to the root window of the default display that
// adds the maximised state, vertically, horizontally or both. True when it
// was sent.
bool RequestMaximise(unsigned long xWindow, bool vertically, bool horizontally);

// What a window manager does to a client window: resizes it from a
// connection of its own, on the default display. True when it was sent.
bool ResizeFromOutside(unsigned long xWindow, int width, int height);

}  // namespace glowtest

#endif
