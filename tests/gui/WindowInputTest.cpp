// What a user types into the real program's window, with real X keys: keys
// typed while the pointer rests over any part of the main window, with and
// without a window manager, keys typed after a message has closed, and a
// file name with a letter outside ASCII.
// Each case has an X server of its own, and a folder of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/analysis/testsupport.h"
#include "tests/glow/support/GlowTestSupport.h"
#include "tests/gui/WindowProgram.h"

// Last: Xlib's macros (None, Status) would rename what the headers above declare.
#include <X11/Xlib.h>

using guitest::PaletteSpots;
using guitest::Spot;
using guitest::WindowProgram;

namespace {

// Spots of the main window over each of its parts.
constexpr Spot kOverTheTree = {500, 200};
constexpr Spot kOverTheChart = {500, 525};
// Over the palette, beside "Quit".
constexpr Spot kOverThePalette = {100, 590};
// What a picture of a message window holds.
constexpr int kMessageWidth = 400;
constexpr int kMessageHeight = 100;
constexpr std::uint8_t kGrey = 204;

// An X server of the case's own, with openbox on it when asked; its files
// go to `dir`.
class Desktop {
public:
    Desktop(const TempDir& dir, bool windowManager) : server_(dir.path("xvfb.log")) {
        if (windowManager && server_.Started()) {
            manager_ = std::make_unique<guitest::WindowManager>(dir.path(""));
        }
    }
    ~Desktop() {
        manager_.reset();
        server_.End();
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool Ready(bool windowManager) const {
        return server_.Started() && (manager_ != nullptr && manager_->Started()) == windowManager;
    }

private:
    guitest::OwnXServer server_;
    std::unique_ptr<guitest::WindowManager> manager_;
};

// Binds the key symbol to a key code that has none, for as long as the X
// server runs. xdotool would bind one only while it types the key: a
// program that reads the key after that (a slow one) reads another key.
bool BindKeySymbol(const char* name) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    KeySym symbol = XStringToKeysym(name);
    int low = 0;
    int high = 0;
    XDisplayKeycodes(display, &low, &high);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(low), high - low + 1, &perCode);
    int unused = 0;
    for (int code = high; code >= low && unused == 0; --code) {
        const KeySym* symbols = map + static_cast<std::ptrdiff_t>(code - low) * perCode;
        if (std::all_of(symbols, symbols + perCode, [](KeySym k) { return k == NoSymbol; }))
            unused = code;
    }
    XFree(map);
    const bool bound = unused != 0 && symbol != NoSymbol;
    if (bound) XChangeKeyboardMapping(display, unused, 1, &symbol, 1);
    XSync(display, False);
    XCloseDisplay(display);
    return bound;
}

bool MoveTo(const std::string& window, Spot spot) {
    return glowtest::Xdotool("mousemove --window " + window + " " + std::to_string(spot.x) + " " +
                             std::to_string(spot.y));
}

std::string Keys(const std::string& text) {
    std::string keys;
    for (char c : text) keys += std::string(1, c) + " ";
    return keys;
}

class WindowInputTest : public guitest::WindowProgramTest {
protected:
    // Empties the input path field ("input.seq") and leaves it focused.
    static bool EmptyTheInputField(const std::string& window, Spot fieldEnd) {
        std::string keys;
        for (size_t i = 0; i < std::string("input.seq").size(); ++i) keys += "BackSpace ";
        return guitest::ClickAt(window, fieldEnd) && guitest::KeysTo(window, keys);
    }
};

}  // namespace

// Keys reach the focused field wherever the pointer rests in the main
// window: over the palette, the tree view or the chart.
TEST_F(WindowInputTest, KeysTypedOverAnyPartOfTheWindowReachTheFocusedField) {
    for (const bool windowManager : {false, true}) {
        SCOPED_TRACE(windowManager ? "with openbox" : "without a window manager");
        TempDir here;
        Desktop desktop(here, windowManager);
        ASSERT_TRUE(desktop.Ready(windowManager)) << read_file(here.path("wm.log"));
        // Opens only when every key has reached the field.
        here.write("12345678", read_file(dir.path("input.seq")));
        WindowProgram program(here.path(""), {tavrel_bin()});
        const std::string window = guitest::WaitForMainWindow();
        ASSERT_FALSE(window.empty()) << program.Errors();

        ASSERT_TRUE(EmptyTheInputField(window, spots.inputFieldEnd));
        ASSERT_TRUE(guitest::KeysTo(window, Keys("12")));
        const struct {
            Spot over;
            const char* keys;
        } typed[] = {{kOverTheTree, "34"}, {kOverTheChart, "56"}, {kOverThePalette, "78"}};
        for (const auto& t : typed) {
            ASSERT_TRUE(MoveTo(window, t.over));
            ASSERT_TRUE(guitest::KeysTo(window, Keys(t.keys)));
        }
        glowtest::SavePicture(
            windowManager ? "keys_over_the_window_openbox" : "keys_over_the_window_no_manager",
            guitest::MainWindowPicture(window));
        ASSERT_TRUE(guitest::ClickAt(window, spots.open));
        EXPECT_EQ(guitest::AnswerMessage(), "Success Message");

        ASSERT_TRUE(guitest::ClickAt(window, spots.quit));
        ASSERT_TRUE(program.WaitForExit(guitest::kQuitMsecs));
        EXPECT_EQ(program.ExitCode(), 0);
        EXPECT_EQ(program.Errors(), "");
    }
}

// Once a message has closed, the field that held the keyboard focus holds
// it again: keys typed over the main window reach it without a click, as
// the keys typed while the message was up reach nothing. The field shows
// what reached it in the path that "Open Input File" opens and "Run
// Analysis" appends the tree to (input.seq2 exists beside input.seq).
TEST_F(WindowInputTest, AfterAMessageClosesKeysReachTheFieldThatHeldTheFocus) {
    const struct {
        const char* what;
        Spot PaletteSpots::*field;  // clicked first
        const char* typed;          // into it, before the button
        Spot PaletteSpots::*button;
        const char* message;  // the button's message
        bool closedWithOk;    // else with Enter
        const char* typedAfter;
        const char* treeFile;  // where the run appends its tree at the end
    } cases[] = {
        {"epochs refused, closed with Enter", &PaletteSpots::epochsFieldEnd,
         "BackSpace BackSpace BackSpace x", &PaletteSpots::run, "Error Message", false,
         "BackSpace 5 0", "input.seq.tre"},
        {"file opened, closed with OK", &PaletteSpots::inputFieldEnd, "", &PaletteSpots::open,
         "Success Message", true, "2", "input.seq2.tre"},
    };
    // The one message closed with "OK".
    const guitest::MessageLayout opened =
        guitest::LayoutOfMessage("Success Message", "File Opened");
    for (const bool windowManager : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) +
                         (windowManager ? ", with openbox" : ", without a window manager"));
            TempDir here;
            Desktop desktop(here, windowManager);
            ASSERT_TRUE(desktop.Ready(windowManager)) << read_file(here.path("wm.log"));
            here.write("input.seq", read_file(dir.path("input.seq")));
            here.write("input.seq2", read_file(dir.path("input.seq")));
            WindowProgram program(here.path(""), {tavrel_bin()});
            const std::string window = guitest::WaitForMainWindow();
            ASSERT_FALSE(window.empty()) << program.Errors();

            ASSERT_TRUE(guitest::ClickAt(window, spots.*c.field));
            if (*c.typed != '\0') {
                ASSERT_TRUE(guitest::KeysTo(window, c.typed));
            }
            ASSERT_TRUE(guitest::ClickAt(window, spots.*c.button));
            const std::string message = guitest::WaitForWindow(c.message);
            ASSERT_FALSE(message.empty());
            ASSERT_TRUE(MoveTo(window, kOverTheTree));
            ASSERT_TRUE(guitest::KeysTo(window, "x"));
            if (c.closedWithOk) {
                // Read where the message is on top and shows its "OK" where
                // the button stands: the keys typed over the main window
                // focus it, and until the message is raised again the grey
                // found there may be the palette's buttons; and just after
                // openbox framed it, its old picture stands lower by the
                // frame's title bar until it paints again.
                guitest::Area face{0, 0, 0, 0};
                ASSERT_TRUE(guitest::WaitFor(
                    [&] {
                        return guitest::IsAbove(message, window) &&
                               guitest::ShowsAsLaidOut(message, opened, &face);
                    },
                    guitest::kShowMsecs));
                ASSERT_TRUE(
                    guitest::ClickOnScreen({face.x + face.width / 2, face.y + face.height / 2}));
            } else {
                ASSERT_TRUE(guitest::KeysTo(message, "Return"));
            }
            ASSERT_TRUE(guitest::WaitUntilNoWindow(c.message));

            ASSERT_TRUE(MoveTo(window, kOverTheTree));
            ASSERT_TRUE(guitest::KeysTo(window, c.typedAfter));
            ASSERT_TRUE(guitest::ClickAt(window, spots.open));
            ASSERT_EQ(guitest::AnswerMessage(), "Success Message");
            ASSERT_TRUE(guitest::ClickAt(window, spots.run));
            // Ended by its line, or by a message that refuses it.
            ASSERT_TRUE(guitest::WaitFor(
                [&] {
                    const std::vector<std::string> out = program.Output();
                    return (!out.empty() && out.back().rfind("Tree appended to ", 0) == 0) ||
                           !guitest::WindowsTitled("Error Message").empty();
                },
                guitest::kRunMsecs));
            if (!guitest::WindowsTitled("Error Message").empty()) {
                ADD_FAILURE() << "the run is refused: the keys did not reach the field";
                guitest::AnswerMessage();
            }
            EXPECT_EQ(program.Output().back(), std::string("Tree appended to ") + c.treeFile);

            ASSERT_TRUE(guitest::ClickAt(window, spots.quit));
            ASSERT_TRUE(program.WaitForExit(guitest::kQuitMsecs));
            EXPECT_EQ(program.ExitCode(), 0);
            EXPECT_EQ(program.Errors(), "");
        }
    }
}

// The keyboard gives GLUT the Latin-1 code of é, which the field shows; the
// file system names the file in UTF-8, and so does standard output.
TEST_F(WindowInputTest, AFileNameWithALetterOutsideAsciiOpensAndRuns) {
    TempDir here;
    Desktop desktop(here, false);
    ASSERT_TRUE(desktop.Ready(false));
    // Before the program reads the keyboard's map.
    ASSERT_TRUE(BindKeySymbol("eacute"));
    const std::string name = "\xC3\xA9.seq";  // é.seq in UTF-8
    here.write(name, read_file(dir.path("input.seq")));
    const ProgramResult batch =
        run_tavrel({"-nogui", "-input_path", here.path(name), "-output_path",
                    here.path("batch.tre"), "-distance_metric", "JC"});
    ASSERT_EQ(batch.exit_code, 0);
    WindowProgram program(here.path(""), {tavrel_bin()});
    const std::string window = guitest::WaitForMainWindow();
    ASSERT_FALSE(window.empty()) << program.Errors();

    ASSERT_TRUE(EmptyTheInputField(window, spots.inputFieldEnd));
    ASSERT_TRUE(guitest::KeysTo(window, "eacute period s e q"));
    ASSERT_TRUE(guitest::ClickAt(window, spots.open));
    ASSERT_EQ(guitest::AnswerMessage(), "Success Message");
    glowtest::SavePicture("latin1_file_name", guitest::MainWindowPicture(window));
    ASSERT_TRUE(guitest::ClickAt(window, spots.run));
    const std::string appended = "Tree appended to " + name + ".tre";
    ASSERT_TRUE(guitest::WaitFor(
        [&] {
            const std::vector<std::string> out = program.Output();
            return !out.empty() && out.back() == appended;
        },
        guitest::kRunMsecs));
    EXPECT_EQ(lines_of(read_file(here.path(name + ".tre"))),
              lines_of(read_file(here.path("batch.tre"))));

    // A message that names the path draws é as the field does (the picture
    // is for looking at; the text itself is GuiTest's).
    std::filesystem::remove(here.path(name + ".tre"));
    std::filesystem::create_directory(here.path(name + ".tre"));
    ASSERT_TRUE(guitest::ClickAt(window, spots.run));
    const std::string message = guitest::WaitForWindow("Error Message");
    ASSERT_FALSE(message.empty());
    const Spot at = guitest::WindowPosition(message);
    // Once painted: its margin shows the widgets' grey.
    ASSERT_TRUE(guitest::WaitFor(
        [&] { return glowtest::ReadScreen(at.x + 2, at.y + 2, 1, 1).At(0, 0)[0] == kGrey; },
        guitest::kShowMsecs));
    glowtest::SavePicture("latin1_file_name_message",
                          glowtest::ReadScreen(at.x, at.y, kMessageWidth, kMessageHeight));
    EXPECT_EQ(guitest::AnswerMessage(), "Error Message");

    ASSERT_TRUE(guitest::ClickAt(window, spots.quit));
    ASSERT_TRUE(program.WaitForExit(guitest::kQuitMsecs));
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_EQ(program.Errors(), "");
}
