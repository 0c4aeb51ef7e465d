/*
 * Test helpers for driving a GLUT-based toolkit under X. They run GLUT's loop by hand: each round
 * handles pending events, then calls the idle callback that the glutIdleFunc wrapper below
 * recorded. The Send functions make a window current and call the toolkit's handler directly.
 * Pixels come from the back buffer or the X root window and can be saved as PNG files written
 * without zlib. Other X clients' actions (close, maximise, resize, xdotool input) are simulated
 * over separate display connections, so the test's own GLUT connection only sees them as incoming
 * events.
 */
#include "tests/glow/support/GlowTestSupport.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <thread>

#include "glow/core/Glow.h"
#include "glow/core/GlowSubwindow.h"
#include "tests/support/childprocess.h"

namespace glowtest {

// Runs Glow::Init at most once per process. The name and argv are static so they outlive the call,
// and Init takes a non-const argv.
void InitGlut() {
    static bool done = false;
    if (done) return;
    done = true;
    static char name[] = "glow-test";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    glow::Glow::Init(&argc, argv);
}

namespace {

// What the toolkit gave glutIdleFunc last; see the glutIdleFunc below.
IdleCallback installedIdle = nullptr;
// The windows of glutPostWindowRedisplay's calls; see it below.
std::vector<int> postedRedisplays;

// One round of glutMainLoop's loop.
void LoopRound() {
    // Idle runs after the events, as in glutMainLoop. installedIdle is only set through the
    // glutIdleFunc wrapper, so an idle removed with null is skipped.
    glutMainLoopEvent();
    if (installedIdle != nullptr) installedIdle();
}

}  // namespace

IdleCallback GlutIdleCallback() {
    return installedIdle;
}

// Swapping with an empty vector both hands out the recorded ids and clears the record in one step.
std::vector<int> TakePostedRedisplays() {
    std::vector<int> posted;
    posted.swap(postedRedisplays);
    return posted;
}

// The do-while runs at least one round even when msecs is zero or negative. The 2 ms sleep gives
// the X server and due timers time between rounds.
void Pump(int msecs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(msecs);
    do {
        LoopRound();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < end);
}

// cond is checked before every round, so it returns true at once if cond already holds. It returns
// false only when the deadline has passed and the last check of cond failed.
bool PumpUntil(const std::function<bool()>& cond, int timeoutMsecs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMsecs);
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        LoopRound();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

namespace {

// The timers of PumpPastTimers, numbered from 1 as they are started.
int pastTimersStarted = 0;
// The highest timer number fired so far. Because numbers only grow, a wait for timer n ends once n
// or any later timer has fired.
int pastTimersFired = 0;

void OnPastTimer(int number) {
    pastTimersFired = std::max(pastTimersFired, number);
}

}  // namespace

// Example: the first call starts timer 1 due after msecs and waits until pastTimersFired is at
// least 1. GLUT fires due timers in order, so every earlier timer due within msecs has already run
// by then.
bool PumpPastTimers(int msecs, int timeoutMsecs) {
    const int number = ++pastTimersStarted;
    glutTimerFunc(static_cast<unsigned int>(msecs), OnPastTimer, number);
    return PumpUntil([number] { return pastTimersFired >= number; }, timeoutMsecs);
}

// glutSetWindow makes the window's GLX context current, so the current drawable is its X window. A
// saved id of 0 means no window was current, and there is nothing to restore.
unsigned long XWindowOf(glow::GlowSubwindow* window) {
    int saved = glutGetWindow();
    glutSetWindow(window->WindowId());
    unsigned long id = glXGetCurrentDrawable();
    if (saved != 0) glutSetWindow(saved);
    return id;
}

// IsViewable in Xlib means the window and all its ancestors are mapped. A missing display or
// drawable, or a failed attribute query, counts as unmapped.
bool IsMapped(glow::GlowSubwindow* window) {
    int saved = glutGetWindow();
    glutSetWindow(window->WindowId());
    Display* display = glXGetCurrentDisplay();
    GLXDrawable drawable = glXGetCurrentDrawable();
    bool mapped = false;
    if (display != nullptr && drawable != 0) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, drawable, &attributes) != 0)
            mapped = attributes.map_state == IsViewable;
    }
    if (saved != 0) glutSetWindow(saved);
    return mapped;
}

bool WaitUntilMapped(glow::GlowSubwindow* window, int timeoutMsecs) {
    bool mapped = PumpUntil([window] { return IsMapped(window); }, timeoutMsecs);
    // The extra 30 ms of rounds lets the first expose and reshape that follow mapping be handled
    // before the test goes on.
    if (mapped) Pump(30);  // the first expose and reshape
    return mapped;
}

namespace {

// Makes the window GLUT's current one, as it is while GLUT runs one of its callbacks.
void Select(glow::GlowSubwindow* window) {
    glutSetWindow(window->WindowId());
}

}  // namespace

// Each Send function below selects the window first, then calls the matching Glow handler with the
// given arguments.
void SendDisplay(glow::GlowSubwindow* window) {
    Select(window);
    glow::Glow::OnGlutDisplay();
}

void SendReshape(glow::GlowSubwindow* window, int width, int height) {
    Select(window);
    glow::Glow::OnGlutReshape(width, height);
}

void SendKey(glow::GlowSubwindow* window, unsigned char key, int x, int y) {
    Select(window);
    glow::Glow::OnGlutKeyboard(key, x, y);
}

void SendSpecial(glow::GlowSubwindow* window, int glutKey, int x, int y) {
    Select(window);
    glow::Glow::OnGlutSpecial(glutKey, x, y);
}

void SendMouse(glow::GlowSubwindow* window, int button, int state, int x, int y) {
    Select(window);
    glow::Glow::OnGlutMouse(button, state, x, y);
}

void SendMotion(glow::GlowSubwindow* window, int x, int y) {
    Select(window);
    glow::Glow::OnGlutMotion(x, y);
}

void SendPassiveMotion(glow::GlowSubwindow* window, int x, int y) {
    Select(window);
    glow::Glow::OnGlutPassiveMotion(x, y);
}

void SendVisibility(glow::GlowSubwindow* window, int state) {
    Select(window);
    glow::Glow::OnGlutVisibility(state);
}

void SendWindowStatus(glow::GlowSubwindow* window, int state) {
    Select(window);
    glow::Glow::OnGlutWindowStatus(state);
}

void SendEntry(glow::GlowSubwindow* window, int state) {
    Select(window);
    glow::Glow::OnGlutEntry(state);
}

// Reads from the current context's back buffer. A pack alignment of 1 keeps rows unpadded, so the
// buffer is exactly width*height*4 bytes, with rows bottom first as glReadPixels writes them.
Pixels ReadBackBuffer(int x, int y, int width, int height) {
    Pixels p;
    p.width = width;
    p.height = height;
    p.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    return p;
}

// With auto swap off, the painted frame stays in the back buffer. The window is selected again
// before reading because painting may change the current window. glFinish waits until all drawing
// is done.
Pixels PaintAndRead(glow::GlowSubwindow* window) {
    window->SetAutoSwapBuffers(false);
    SendDisplay(window);
    Select(window);
    glFinish();
    return ReadBackBuffer(0, 0, window->Width(), window->Height());
}

namespace {

// Bitwise CRC-32 as PNG chunks use it. 0u - (crc & 1u) is all ones when the low bit is set and
// zero otherwise, so the polynomial is XORed in only for odd values, without a branch.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes v most significant byte first, the byte order PNG uses for lengths and CRCs.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// The length field counts only the data. The CRC covers the four type bytes plus the data, which
// is why they are gathered in body first.
void Chunk(std::vector<std::uint8_t>& out, const char* type,
           const std::vector<std::uint8_t>& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Put32(out, Crc32(body.data(), body.size()));
}

}  // namespace

bool WritePng(const std::string& path, const Pixels& pixels) {
    // Uncompressed deflate blocks: no zlib needed for a test picture.
    std::vector<std::uint8_t> raw;
    // Rows are taken from height-1 down to 0, so the top row comes first. Each row starts with
    // filter byte 0 (none), followed by RGB with alpha dropped.
    for (int row = pixels.height - 1; row >= 0; --row) {
        raw.push_back(0);
        for (int x = 0; x < pixels.width; ++x) {
            const std::uint8_t* p = pixels.At(x, row);
            raw.insert(raw.end(), p, p + 3);
        }
    }
    // zlib stream header bytes, followed by stored (uncompressed) deflate blocks.
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::size_t pos = 0;
    do {
        // A stored block holds at most 65535 bytes. Example: 100000 raw bytes give blocks of 65535
        // and 34465, with only the second marked last. An empty image still gets one empty final
        // block because of the do-while.
        std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        // NLEN is the one's complement of LEN; both are stored little-endian.
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed data, stored big-endian as the zlib trailer.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    Put32(header, static_cast<std::uint32_t>(pixels.width));
    Put32(header, static_cast<std::uint32_t>(pixels.height));
    // Bit depth 8, colour type 2 (RGB), then compression, filter and interlace all 0.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose is still called when the write fell short, and the result is true only if both the
    // write and the close succeeded.
    return std::fclose(f) == 0 && ok;
}

bool SavePicture(const std::string& name, const Pixels& pixels) {
    std::error_code ignored;
    // A failure to create the folder is ignored here; it shows up as WritePng failing to open the
    // file.
    std::filesystem::create_directories(TAVREL_PICTURE_DIR, ignored);
    return WritePng(std::string(TAVREL_PICTURE_DIR) + "/" + name + ".png", pixels);
}

// Uses its own display connection. If the connection or XGetImage fails, empty Pixels are
// returned. X rows run top first, so row r is stored at height-1-r to match ReadBackBuffer. Alpha
// stays 255.
Pixels ReadScreen(int x, int y, int width, int height) {
    Pixels p;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return p;
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image != nullptr) {
        p.width = width;
        p.height = height;
        p.rgba.assign(static_cast<std::size_t>(width) * height * 4, 255);
        for (int row = 0; row < height; ++row) {
            for (int col = 0; col < width; ++col) {
                unsigned long v = XGetPixel(image, col, row);
                std::uint8_t* out = &p.rgba[4 * ((height - 1 - row) * width + col)];
                out[0] = static_cast<std::uint8_t>((v & image->red_mask) >> 16);
                out[1] = static_cast<std::uint8_t>((v & image->green_mask) >> 8);
                out[2] = static_cast<std::uint8_t>(v & image->blue_mask);
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return p;
}

// Splits only on whitespace, so quoted words are split as well.
bool Xdotool(const std::string& args) {
    std::vector<std::string> words;
    std::istringstream text(args);
    for (std::string word; text >> word;) words.push_back(word);
    return Xdotool(words);
}

bool Xdotool(const std::vector<std::string>& args) {
    ChildSpec spec;
    spec.args = {"xdotool"};
    spec.args.insert(spec.args.end(), args.begin(), args.end());
    ChildProcess xdotool(spec);
    // True only when the child's end was awaited successfully and it exited with status 0.
    return xdotool.wait_for_end() && xdotool.exit_code() == 0;
}

// An XSendEvent with an empty event mask goes to the client that created the window, which is the
// GLUT program. XSync makes sure the message has left before the connection closes.
bool RequestClose(unsigned long xWindow, const char* displayName) {
    Display* display = XOpenDisplay(displayName);
    if (display == nullptr) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xWindow;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, xWindow, False, NoEventMask, &event) != 0;
    XSync(display, False);
    XCloseDisplay(display);
    return sent;
}

bool RequestMaximise(unsigned long xWindow, bool vertically, bool horizontally) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    // The request's fields: add the states, as an application asks.
    constexpr long kAdd = 1;
    constexpr long kFromApplication = 1;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xWindow;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = kAdd;
    // The state atoms fill the slots from data.l[1] onward. With only horizontal requested, its
    // atom lands in l[1]; with both, vertical is in l[1] and horizontal in l[2].
    long* state = &event.xclient.data.l[1];
    if (vertically) {
        *state++ = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    }
    if (horizontally) {
        *state = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    }
    event.xclient.data.l[3] = kFromApplication;
    // Sent to the root window with the substructure masks, so a window manager that listens there
    // receives the request.
    const bool sent = XSendEvent(display, DefaultRootWindow(display), False,
                                 SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
    XSync(display, False);
    XCloseDisplay(display);
    return sent;
}

bool ResizeFromOutside(unsigned long xWindow, int width, int height) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    // Xlib reports errors asynchronously, so the function returns true once the connection opened,
    // whether or not the server accepted the resize.
    XResizeWindow(display, xWindow, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

}  // namespace glowtest

// Takes the place of freeglut's glutIdleFunc for the toolkit linked into a
// test program: it notes the callback for the pump's rounds and hands it on
// to freeglut, so that GLUT holds exactly what the toolkit installed.
void glutIdleFunc(void (*callback)(void)) {
    using Real = void (*)(void (*)(void));
    // RTLD_NEXT finds the next definition after this one, which is freeglut's. It is looked up
    // once. If none is found, the callback is still recorded for the pump.
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "glutIdleFunc"));
    glowtest::installedIdle = callback;
    if (real != nullptr) real(callback);
}

// The same for glutPostWindowRedisplay: each window's id is noted
// (TakePostedRedisplays) and handed on to freeglut.
void glutPostWindowRedisplay(int window) {
    using Real = void (*)(int);
    // Looked up once like the idle wrapper's. Every id is recorded, duplicates included, before it
    // is passed on.
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "glutPostWindowRedisplay"));
    glowtest::postedRedisplays.push_back(window);
    if (real != nullptr) real(window);
}
