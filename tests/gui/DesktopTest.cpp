// The program's message windows on a desktop: the real tavrel in an X
// server of each case's own, with the window manager openbox or without
// one, driven with real X clicks and keys. A message stays above the
// window it belongs to and Enter closes it, a maximised message takes the
// click where its "OK" is drawn and paints its face also after a click on
// its window, messages that open together or that are long can be read,
// "OK" and all, a drag in the tree view that a message cuts off ends with
// it, and a spinning tree view rests while its window is out of sight.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/analysis/testsupport.h"
#include "tests/glow/support/GlowTestSupport.h"
#include "tests/gui/WindowProgram.h"

using guitest::Area;
using guitest::kIdleShare;
using guitest::kQuitMsecs;
using guitest::kRunMsecs;
using guitest::kShowMsecs;
using guitest::LayoutOfMessage;
using guitest::MessageLayout;
using guitest::ShowsAsLaidOut;
using guitest::Spot;
using guitest::WindowProgram;

namespace {

constexpr const char* kError = "Error Message";
constexpr const char* kSuccess = "Success Message";
// Rows over a button's face that its bevel takes, at most.
constexpr int kBevelRoom = 4;
// A spot of the tree view, where a click does nothing but reach the window.
constexpr Spot kTreeSpot{500, 225};

Spot Middle(const Area& area) {
    return {area.x + area.width / 2, area.y + area.height / 2};
}

bool Overlap(const Area& a, const Area& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool FitsTheScreen(const Area& a) {
    return a.x >= 0 && a.y >= 0 && a.x + a.width <= guitest::kScreenWidth &&
           a.y + a.height <= guitest::kScreenHeight;
}

// What xprop shows of a window id.
std::string HexId(const std::string& window) {
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx", std::stoul(window));
    return hex;
}

// The X server of a case, with openbox on it or not, and the program in
// its window there.
class Desktop {
public:
    Desktop(const TempDir& dir, bool withManager) : server_(dir.path("xvfb.log")) {
        EXPECT_TRUE(server_.Started());
        if (withManager) {
            manager_ = std::make_unique<guitest::WindowManager>(dir.path(""));
            EXPECT_TRUE(manager_->Started()) << read_file(dir.path("wm.log"));
        }
        program_ =
            std::make_unique<WindowProgram>(dir.path(""), std::vector<std::string>{tavrel_bin()});
        window_ = guitest::WaitForMainWindow();
        if (window_.empty()) {
            // What the screen and the program show then, for the failure.
            guitest::SaveScreen("desktop_without_its_main_window");
            ADD_FAILURE() << "no main window painted: "
                          << guitest::WindowsTitled(guitest::kMainTitle).size()
                          << " window(s) titled so, the program "
                          << (program_->Pid() > 0 && guitest::IsAlive(program_->Pid()) ? "running"
                                                                                       : "ended")
                          << ", its standard output: " << read_file(dir.path("stdout.txt"));
        }
    }

    WindowProgram& Program() { return *program_; }
    const std::string& Window() const { return window_; }
    // Null without a manager.
    guitest::WindowManager* Manager() { return manager_.get(); }

private:
    guitest::OwnXServer server_;
    std::unique_ptr<guitest::WindowManager> manager_;
    std::unique_ptr<WindowProgram> program_;
    std::string window_;
};

class DesktopTest : public guitest::WindowProgramTest {
protected:
    // The desktop of a case, once its main window shows.
    std::unique_ptr<Desktop> Start(bool withManager) {
        auto d = std::make_unique<Desktop>(dir, withManager);
        EXPECT_FALSE(d->Window().empty()) << d->Program().Errors();
        return d;
    }

    // "Open Input File" on a file that does not exist: the "Error Message"
    // window, "" when none came.
    std::string OpenMissingFile(const Desktop& d) {
        std::remove(dir.path("input.seq").c_str());
        EXPECT_TRUE(guitest::ClickAt(d.Window(), spots.open));
        return guitest::WaitForWindow(kError);
    }

    // "Quit" ends the program as ever, with nothing on standard error.
    void Quit(Desktop& d) {
        ASSERT_TRUE(guitest::ClickAt(d.Window(), spots.quit));
        ASSERT_TRUE(d.Program().WaitForExit(kQuitMsecs));
        EXPECT_EQ(d.Program().ExitCode(), 0);
        EXPECT_EQ(d.Program().Errors(), "");
    }
};

// A click on the main window while an "Error Message" is up leaves the
// message above it, whether a window manager raised the main window on that
// click (openbox) or another program had raised it before; Enter then
// closes the message, and the window's controls answer again.
TEST_F(DesktopTest, AMessageStaysAboveItsWindowAndEnterClosesIt) {
    const struct {
        const char* what;
        bool withManager;
    } cases[] = {
        {"openbox raises the main window that is clicked", true},
        {"another program raised the main window, no window manager", false},
    };
    const MessageLayout laidOut = LayoutOfMessage(kError, "Invalid Path");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto d = Start(c.withManager);
        ASSERT_FALSE(d->Window().empty());
        const std::string message = OpenMissingFile(*d);
        ASSERT_FALSE(message.empty());
        // Painted: the program asked for the message to be raised before
        // its first picture, and that request has reached the server, so
        // that it cannot come after the raise of the main window below.
        Area face{0, 0, 0, 0};
        ASSERT_TRUE(guitest::WaitFor(
            [&] {
                return guitest::IsAbove(message, d->Window()) &&
                       ShowsAsLaidOut(message, laidOut, &face);
            },
            kShowMsecs));
        // What the window manager learns: a dialog of the main window.
        EXPECT_EQ(guitest::WindowProperty(message, "WM_TRANSIENT_FOR"),
                  "WM_TRANSIENT_FOR(WINDOW): window id # " + HexId(d->Window()));
        EXPECT_EQ(guitest::WindowProperty(message, "_NET_WM_WINDOW_TYPE"),
                  "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG");
        if (!c.withManager) {
            ASSERT_TRUE(glowtest::Xdotool("windowraise " + d->Window()));
            ASSERT_TRUE(guitest::WaitFor([&] { return guitest::IsAbove(d->Window(), message); },
                                         kShowMsecs));
        }
        ASSERT_TRUE(guitest::ClickAt(d->Window(), kTreeSpot));
        if (d->Manager() != nullptr) {
            ASSERT_TRUE(d->Manager()->Sync());
        }
        EXPECT_TRUE(
            guitest::WaitFor([&] { return guitest::IsAbove(message, d->Window()); }, kShowMsecs))
            << "the message is buried under its window";
        guitest::SaveScreen(std::string("message_above_its_window_") +
                            (c.withManager ? "openbox" : "alone"));
        // With a manager the keys go where it puts the keyboard, as a
        // user's do; without one, to the window given the focus.
        if (c.withManager) {
            ASSERT_TRUE(glowtest::Xdotool("key Return"));
        } else {
            ASSERT_TRUE(guitest::KeysTo(message, "Return"));
        }
        EXPECT_TRUE(guitest::WaitUntilNoWindow(kError)) << "Enter does not close the message";
        ASSERT_TRUE(guitest::ClickAt(d->Window(), spots.open));
        EXPECT_EQ(guitest::AnswerMessage(), kError);
        Quit(*d);
    }
}

// A message that the window manager maximises shows its text and its
// "OK" at the bottom left of the screen; a click on "OK" there closes it,
// and so does a press that moves a few pixels over "OK" before its release.
TEST_F(DesktopTest, AMaximisedMessageTakesTheClickWhereItsOkIsDrawn) {
    const struct {
        const char* what;
        bool horizontally;
        int moved;  // pixels right and down between the press and the release
    } cases[] = {
        {"maximised", true, 0},
        {"maximised vertically", false, 0},
        {"maximised, moved before the release", true, 3},
    };
    const MessageLayout laidOut = LayoutOfMessage(kError, "Invalid Path");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto d = Start(true);
        ASSERT_FALSE(d->Window().empty());
        const std::string message = OpenMissingFile(*d);
        ASSERT_FALSE(message.empty());
        Area face{0, 0, 0, 0};
        ASSERT_TRUE(
            guitest::WaitFor([&] { return ShowsAsLaidOut(message, laidOut, &face); }, kShowMsecs));
        const Area fixed = guitest::ClientArea(message);
        ASSERT_TRUE(glowtest::RequestMaximise(std::stoul(message), true, c.horizontally));
        // Maximised and painted anew: "OK" stands below the window's old
        // place.
        ASSERT_TRUE(guitest::WaitFor(
            [&] {
                face = guitest::ButtonFaceShown(message);
                return face.width > 0 && face.y > fixed.y + fixed.height;
            },
            kShowMsecs));
        guitest::SaveScreen(std::string("message_") + (c.horizontally ? "maximised" : "tall"));
        const Spot ok = Middle(face);
        const std::string moved = std::to_string(c.moved);
        ASSERT_TRUE(glowtest::Xdotool("mousemove " + std::to_string(ok.x) + " " +
                                      std::to_string(ok.y) + " mousedown 1 mousemove_relative " +
                                      moved + " " + moved + " mouseup 1"));
        EXPECT_TRUE(guitest::WaitUntilNoWindow(kError)) << "\"OK\" does nothing where it is drawn";
        Quit(*d);
    }
}

// A message maximised after a click on the window below it (openbox
// raises that window, the program raises the message again) paints its
// maximised face as well: "OK" shows below the message's old place. Each
// round is a message of its own in one session.
TEST_F(DesktopTest, AMessageMaximisedAfterAClickOnItsWindowPaintsItsFace) {
    constexpr int kRounds = 12;
    const MessageLayout laidOut = LayoutOfMessage(kError, "Open an input file first");
    const auto d = Start(true);
    ASSERT_FALSE(d->Window().empty());
    int unpainted = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        // "Run Analysis" with no file opened.
        ASSERT_TRUE(guitest::ClickAt(d->Window(), spots.run));
        const std::string message = guitest::WaitForWindow(kError);
        if (message.empty()) guitest::SaveScreen("message_maximised_none_came");
        ASSERT_FALSE(message.empty());
        Area face{0, 0, 0, 0};
        ASSERT_TRUE(
            guitest::WaitFor([&] { return ShowsAsLaidOut(message, laidOut, &face); }, kShowMsecs));
        const Area fixed = guitest::ClientArea(message);
        ASSERT_TRUE(guitest::ClickAt(d->Window(), kTreeSpot));
        ASSERT_TRUE(d->Manager()->Sync());
        ASSERT_TRUE(
            guitest::WaitFor([&] { return guitest::IsAbove(message, d->Window()); }, kShowMsecs));
        ASSERT_TRUE(glowtest::RequestMaximise(std::stoul(message), true, true));
        const bool painted = guitest::WaitFor(
            [&] {
                face = guitest::ButtonFaceShown(message);
                return face.width > 0 && face.y > fixed.y + fixed.height;
            },
            kShowMsecs);
        if (!painted) {
            ++unpainted;
            guitest::SaveScreen("message_maximised_unpainted_" + std::to_string(round));
        }
        ASSERT_TRUE(glowtest::Xdotool("key Return"));
        ASSERT_TRUE(guitest::WaitUntilNoWindow(kError));
    }
    EXPECT_EQ(unpainted, 0) << "of " << kRounds << " maximised messages";
    Quit(*d);
}

// The program waits for events: once done with the last one, it uses next
// to no processor time.
void ExpectIdle(pid_t pid, const char* when) {
    const double share = guitest::CpuSharesOnceSettled({pid}).front();
    EXPECT_GE(share, 0.0) << when;
    EXPECT_LT(share, kIdleShare) << "busy " << when;
}

// A drag in the tree view that a message cuts off (the run ends in an
// error while the button is held down) ends when the message opens: the
// window waits for events, with the message up and once it is closed,
// instead of keeping a processor busy.
TEST_F(DesktopTest, ADragThatAMessageCutsOffEndsWithIt) {
    const struct {
        const char* what;
        bool withManager;
    } cases[] = {
        {"openbox", true},
        {"no window manager", false},
    };
    const std::string fifo = dir.path("input.seq");
    const std::string treeFile = dir.path("input.seq.tre");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(guitest::MakeFifo(fifo));
        // Every write of the tree fails: the run ends with a message.
        std::filesystem::remove(treeFile);
        std::filesystem::create_symlink("/dev/full", treeFile);
        const auto d = Start(c.withManager);
        ASSERT_FALSE(d->Window().empty());
        ASSERT_TRUE(guitest::ClickAt(d->Window(), spots.open));
        ASSERT_EQ(guitest::AnswerMessage(), kSuccess);
        ASSERT_TRUE(guitest::ClickAt(d->Window(), spots.run));
        const int input = guitest::WriterOnceTheRunReads(fifo);
        ASSERT_GE(input, 0);
        ASSERT_TRUE(glowtest::Xdotool(
            "mousemove --window " + d->Window() + " " + std::to_string(kTreeSpot.x) + " " +
            std::to_string(kTreeSpot.y) + " mousedown 1 mousemove_relative 30 20"));
        ASSERT_TRUE(guitest::WriteAndClose(input, "2 4\na ACGT\nb ACGA\n"));
        const std::string message = guitest::WaitForWindow(kError);
        ASSERT_FALSE(message.empty());
        // Painted: the event that opened it is over.
        ASSERT_TRUE(guitest::WaitFor([&] { return guitest::ButtonFaceShown(message).width > 0; },
                                     kShowMsecs));
        ASSERT_TRUE(glowtest::Xdotool("mousemove_relative 10 10 mouseup 1"));
        const pid_t pid = d->Program().Pid();
        ExpectIdle(pid, "under the message");
        ASSERT_TRUE(guitest::KeysTo(message, "Return"));
        ASSERT_TRUE(guitest::WaitUntilNoWindow(kError));
        ExpectIdle(pid, "once the message is closed");
        Quit(*d);
    }
}

// The tree view's picture on the screen, inside a margin: the part of the
// main window that turns with the view.
glowtest::Pixels TreeViewPicture(const std::string& window) {
    constexpr int kPaletteWidth = 200;
    constexpr int kTreeHeight = 450;
    constexpr int kMargin = 10;
    const Area area = guitest::ClientArea(window);
    // Only what lies on the screen can be read.
    const int left = std::max(area.x + kPaletteWidth + kMargin, 0);
    const int top = std::max(area.y + kMargin, 0);
    const int right = std::min(area.x + guitest::kMainWidth - kMargin, guitest::kScreenWidth);
    const int bottom = std::min(area.y + kTreeHeight - kMargin, guitest::kScreenHeight);
    if (right <= left || bottom <= top) return {};
    return glowtest::ReadScreen(left, top, right - left, bottom - top);
}

// Whether the tree view keeps turning: its picture changes again and again
// (a paint of the view shown again, or the last of a drag, changes it only
// once).
bool KeepsTurning(const std::string& window, int boundMsecs = kShowMsecs) {
    glowtest::Pixels last = TreeViewPicture(window);
    for (int change = 0; change < 3; ++change) {
        const bool changed = guitest::WaitFor(
            [&] {
                glowtest::Pixels now = TreeViewPicture(window);
                if (now.rgba == last.rgba) return false;
                last = std::move(now);
                return true;
            },
            boundMsecs);
        if (!changed) return false;
    }
    return true;
}

// A flick in the tree view: a press, moves as the view paints them, and
// the release at the end of a last stretch of moves. The spin is the turn
// between the view's last paints of the drag: the hand moves on up to the
// release, for a few of the view's paints, however slowly it paints (a
// sanitizer build).
bool Flick(const std::string& window, int* msecsPerPaint) {
    constexpr int kPaintsOfTheDrag = 4;
    constexpr int kLastMoves = 30;
    if (!glowtest::Xdotool("mousemove --window " + window + " " + std::to_string(kTreeSpot.x) +
                           " " + std::to_string(kTreeSpot.y) + " mousedown 1")) {
        return false;
    }
    glowtest::Pixels last = TreeViewPicture(window);
    int paints = 0;
    const auto start = std::chrono::steady_clock::now();
    const bool painted = guitest::WaitFor(
        [&] {
            if (!glowtest::Xdotool("mousemove_relative 2 0")) return false;
            glowtest::Pixels now = TreeViewPicture(window);
            if (now.rgba != last.rgba) {
                ++paints;
                last = std::move(now);
            }
            return paints >= kPaintsOfTheDrag;
        },
        kShowMsecs);
    // The last moves span three of the paints seen so far.
    const auto perPaint = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start) /
                          std::max(paints, 1);
    *msecsPerPaint = static_cast<int>(perPaint.count());
    char pause[32];
    std::snprintf(pause, sizeof pause, "%.3f",
                  std::max<double>(0.01, 3.0 * perPaint.count() / 1000.0 / kLastMoves));
    std::string moves;
    for (int i = 0; i < kLastMoves; ++i)
        moves += std::string(" mousemove_relative 1 0 sleep ") + pause;
    return glowtest::Xdotool(moves + " mouseup 1") && painted;
}

// Flicks until the view keeps turning. On a busy machine the view may be
// held back just before the release, and its last paints then show one
// point: that flick leaves no turn, and the next press stops it anyway.
bool FlickUntilItSpins(const std::string& window) {
    constexpr int kFlicks = 8;
    for (int flick = 0; flick < kFlicks; ++flick) {
        int msecsPerPaint = 0;
        if (!Flick(window, &msecsPerPaint)) return false;
        if (KeepsTurning(window, std::max(2000, 20 * msecsPerPaint))) return true;
    }
    return false;
}

// Whether the X server shows the window (mapped, and so are its parents).
bool IsViewable(const std::string& window) {
    for (const std::string& line : run_command("xwininfo -id " + window).out)
        if (line.find("Map State: IsViewable") != std::string::npos) return true;
    return false;
}

// A tree view left turning by a flick (a press, a quick move, the release
// while moving) spins while it shows; out of sight, minimised by openbox
// or unmapped by another program without a window manager, the program
// waits for events; shown again, the view turns on; a click in it stops
// the spin and the program waits for events again.
TEST_F(DesktopTest, ASpinningTreeViewRestsWhileItsWindowIsOutOfSight) {
    const struct {
        const char* what;
        bool withManager;
        const char* hide;
        const char* show;
    } cases[] = {
        {"minimised by openbox", true, "windowminimize", "windowactivate"},
        {"unmapped, no window manager", false, "windowunmap", "windowmap"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto d = Start(c.withManager);
        ASSERT_FALSE(d->Window().empty());
        ASSERT_TRUE(guitest::ClickAt(d->Window(), spots.open));
        ASSERT_EQ(guitest::AnswerMessage(), kSuccess);
        ASSERT_TRUE(guitest::ClickAt(d->Window(), spots.run));
        ASSERT_TRUE(guitest::WaitFor(
            [&] {
                const std::vector<std::string> out = d->Program().Output();
                return !out.empty() && out.back() == "Tree appended to input.seq.tre";
            },
            kRunMsecs))
            << d->Program().Errors();
        const pid_t pid = d->Program().Pid();
        ASSERT_TRUE(FlickUntilItSpins(d->Window())) << "no flick left a spin";

        ASSERT_TRUE(glowtest::Xdotool(std::string(c.hide) + " " + d->Window()));
        ASSERT_TRUE(guitest::WaitFor([&] { return !IsViewable(d->Window()); }, kShowMsecs));
        ExpectIdle(pid, "while the spinning view is out of sight");

        ASSERT_TRUE(glowtest::Xdotool(std::string(c.show) + " " + d->Window()));
        ASSERT_TRUE(guitest::WaitFor([&] { return IsViewable(d->Window()); }, kShowMsecs));
        EXPECT_TRUE(KeepsTurning(d->Window())) << "the view turns no more once shown again";
        guitest::SaveScreen(std::string("spin_shown_again_") +
                            (c.withManager ? "openbox" : "alone"));

        ASSERT_TRUE(guitest::ClickAt(d->Window(), kTreeSpot));
        ExpectIdle(pid, "once a click has stopped the spin");
        Quit(*d);
    }
}

// Whether every pixel of `a` on the screen shows the same as in `before`.
bool Unchanged(const Area& a, const glowtest::Pixels& before) {
    return glowtest::ReadScreen(a.x, a.y, a.width, a.height).rgba == before.rgba;
}

// Two messages up at once, the second opened while the first is up (a run
// that fails while "Open Input File" says that it runs), stand apart: the
// first one's text shows as before.
TEST_F(DesktopTest, TwoMessagesUpAtOnceCanBothBeRead) {
    const struct {
        const char* what;
        bool withManager;
    } cases[] = {
        {"openbox", true},
        {"no window manager", false},
    };
    const std::string fifo = dir.path("input.seq");
    const MessageLayout firstLayout = LayoutOfMessage(kError, "An analysis is already running");
    const MessageLayout secondLayout = LayoutOfMessage(kError, "UNKNOWN BASE: X");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(guitest::MakeFifo(fifo));
        const auto d = Start(c.withManager);
        ASSERT_FALSE(d->Window().empty());
        ASSERT_TRUE(guitest::ClickAt(d->Window(), spots.open));
        ASSERT_EQ(guitest::AnswerMessage(), kSuccess);
        ASSERT_TRUE(guitest::ClickAt(d->Window(), spots.run));
        const int input = guitest::WriterOnceTheRunReads(fifo);
        ASSERT_GE(input, 0);
        ASSERT_TRUE(guitest::ClickAt(d->Window(), spots.open));
        const std::string first = guitest::WaitForWindow(kError);
        ASSERT_FALSE(first.empty());
        Area firstFace{0, 0, 0, 0};
        ASSERT_TRUE(guitest::WaitFor([&] { return ShowsAsLaidOut(first, firstLayout, &firstFace); },
                                     kShowMsecs));
        // The first one's text: all of it above its "OK" and the button's
        // bevel, which changes once the second message is up.
        const Area lower = guitest::ClientArea(first);
        const Area text{lower.x, lower.y, lower.width, firstFace.y - kBevelRoom - lower.y};
        const glowtest::Pixels before =
            glowtest::ReadScreen(text.x, text.y, text.width, text.height);

        // The run reads a base that is none: its message opens too.
        ASSERT_TRUE(guitest::WriteAndClose(input, "2 4\na ACGT\nb ACXT\n"));
        std::string second;
        ASSERT_TRUE(guitest::WaitFor(
            [&] {
                for (const std::string& w : guitest::WindowsTitled(kError)) {
                    if (w != first) second = w;
                }
                Area face{0, 0, 0, 0};
                return !second.empty() && ShowsAsLaidOut(second, secondLayout, &face);
            },
            kRunMsecs));
        guitest::SaveScreen(std::string("two_messages_") + (c.withManager ? "openbox" : "alone"));
        EXPECT_FALSE(Overlap(lower, guitest::ClientArea(second)));
        EXPECT_TRUE(Unchanged(text, before)) << "the first message's text is hidden";

        ASSERT_TRUE(guitest::KeysTo(second, "Return"));
        ASSERT_TRUE(guitest::WaitFor([&] { return guitest::WindowsTitled(kError).size() == 1; },
                                     kShowMsecs));
        ASSERT_TRUE(guitest::KeysTo(first, "Return"));
        ASSERT_TRUE(guitest::WaitUntilNoWindow(kError));
        Quit(*d);
    }
}

// A path of this many characters: folders of kFolderLength characters and
// the file name "in.seq".
std::string LongPath(size_t length) {
    constexpr size_t kFolderLength = 200;
    const std::string file = "in.seq";
    std::string path;
    while (path.size() + file.size() < length) {
        const size_t room = length - file.size() - path.size() - 1;
        path += std::string(std::min(room, kFolderLength), 'f') + "/";
    }
    return path + file;
}

// A run's message that names a path wider than the screen (its tree file
// cannot be made) comes in a window that fits the screen, its text broken
// into lines, and its "OK" shows and closes it.
TEST_F(DesktopTest, ALongMessageFitsTheScreenAndItsOkShows) {
    const size_t lengths[] = {1000, 4000};
    for (const size_t length : lengths) {
        SCOPED_TRACE(length);
        const std::string path = LongPath(length);
        ASSERT_EQ(path.size(), length);
        std::filesystem::create_directories(dir.path(path + ".tre"));
        dir.write(path, read_file(std::string(TAVREL_SOURCE_DIR) + "/data/input.seq"));
        const auto d = Start(false);
        ASSERT_FALSE(d->Window().empty());
        // The field's "input.seq" gives way to the path, typed.
        ASSERT_TRUE(guitest::TypeNumber(d->Window(), spots.inputFieldEnd, 9, ""));
        ASSERT_TRUE(glowtest::Xdotool({"type", "--delay", "0", path}));
        ASSERT_TRUE(guitest::ClickAt(d->Window(), spots.open));
        ASSERT_EQ(guitest::AnswerMessage(), kSuccess);
        ASSERT_TRUE(guitest::ClickAt(d->Window(), spots.run));
        const std::string message = guitest::WaitForWindow(kError);
        ASSERT_FALSE(message.empty());
        // Its "OK" shows, or the window is too large for the screen.
        Area face{0, 0, 0, 0};
        ASSERT_TRUE(guitest::WaitFor(
            [&] {
                face = guitest::ButtonFaceShown(message);
                return face.width > 0 || !FitsTheScreen(guitest::ClientArea(message));
            },
            kShowMsecs));
        guitest::SaveScreen("long_message_" + std::to_string(length));
        const Area area = guitest::ClientArea(message);
        ASSERT_TRUE(FitsTheScreen(area))
            << area.width << " x " << area.height << " at " << area.x << ", " << area.y;
        ASSERT_TRUE(guitest::ClickOnScreen(Middle(face)));
        EXPECT_TRUE(guitest::WaitUntilNoWindow(kError));
        Quit(*d);
    }
}

}  // namespace
