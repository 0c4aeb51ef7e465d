/*
 * Helpers for GUI tests that run the program against a real X display. OwnXServer starts an Xvfb
 * on a free display and points DISPLAY at it, and WindowManager runs openbox on it; both must
 * exist before anything below asks the screen for windows or pixels. WindowProgram starts the
 * program as a child whose output files lie in a test folder, after waiting until no earlier main
 * window is left. Windows are found by exact title and driven through xdotool, xprop and xwininfo,
 * and their pixels are read off the screen. Other helpers read process CPU time from /proc and
 * feed a run through a FIFO.
 */
#include "tests/gui/WindowProgram.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <sstream>
#include <thread>

#include "analysis/analysismodule.h"
#include "glow/core/Glow.h"
#include "glow/core/GlowWindow.h"
#include "glow/widgets/GlowMessageWindow.h"
#include "glow/widgets/GlowPushButtonWidget.h"
#include "glow/widgets/GlowRadioButtonWidget.h"
#include "glow/widgets/GlowTextFieldWidget.h"
#include "glow/widgets/Glow_MessageWindowButton.h"
#include "gui/GUI.h"
#include "tests/analysis/testsupport.h"
#include "tests/glow/support/GlowTestSupport.h"

namespace guitest {

namespace {

// How long WaitFor sleeps between two checks of its condition.
constexpr int kPollMsecs = 25;
// Room between the right end of a field and its text's last character.
constexpr int kFieldEndInset = 6;
// A spot of the palette's left margin and the grey it is painted in.
constexpr int kPaletteMarginSpot = 4;
constexpr std::uint8_t kPaletteGrey = 204;
// The face of a push button that is neither pressed nor inactive.
constexpr std::uint8_t kButtonGrey = 178;

// The widget's centre in its window's coordinates, e.g. at (10, 20) and 80x30 it gives (50, 35).
Spot Middle(const glow::GlowWidget* w) {
    return {w->RootPositionX() + w->Width() / 2, w->RootPositionY() + w->Height() / 2};
}

// A radio button is hit on its box at the left.
Spot Box(const glow::GlowWidget* w) {
    // Both coordinates step in by half the height, so a 16-pixel-high button at (10, 20) is hit at
    // (18, 28).
    return {w->RootPositionX() + w->Height() / 2, w->RootPositionY() + w->Height() / 2};
}

// Keeps the anchored title pattern as one shell argument to xdotool.
std::string Quote(const std::string& text) {
    return shell_quote(text);
}

// Where the text of a field ends.
Spot FieldEnd(const glow::GlowWidget* field) {
    // A field at x 100 and 120 wide ends at x 214, on its middle row.
    return {field->RootPositionX() + field->Width() - kFieldEndInset, Middle(field).y};
}

// Fields of process_stat_fields.
constexpr size_t kUserTimeField = 11;
// With fields[0] being the state letter, as IsAlive reads it, these are the user and system times
// in clock ticks.
constexpr size_t kSystemTimeField = 12;

}  // namespace

// Builds the GUI in the test's own process, with a fresh AnalysisModule, only to read where its
// widgets sit in the window; the scope destroys it before the pump below.
PaletteSpots PaletteSpots::Read() {
    AnalysisModule module;
    PaletteSpots spots{};
    {
        GUI gui(&module);
        spots.inputFieldEnd = FieldEnd(gui.inputPathField);
        spots.kohonenFieldEnd = FieldEnd(gui.kohonenRateField);
        spots.epochsFieldEnd = FieldEnd(gui.epochsField);
        spots.thresholdFieldEnd = FieldEnd(gui.convergenceThresholdField);
        spots.open = Middle(gui.openButton);
        spots.jukesCantor = Box(gui.ModelButton(DistanceModel::jc));
        spots.euclidian = Box(gui.ModelButton(DistanceModel::euclidian));
        spots.run = Middle(gui.runButton);
        spots.quit = Middle(gui.quitButton);
    }
    // GLUT destroys the window on a later round of its loop, and the request
    // may wait in the connection's buffer: pumped until the server has done
    // it, so that the window is not taken for the program's.
    EXPECT_TRUE(glowtest::PumpUntil([] { return WindowsTitled(kMainTitle).empty(); }, kShowMsecs));
    // The spots are window-relative, as ClickAt uses them with mousemove --window.
    return spots;
}

namespace {

// The files of a program's output are its folder's.
ChildSpec ProgramSpec(const std::string& dir, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment, int output) {
    // The caller's environment entries are appended after any sanitizer entries.
    ChildSpec spec;
    spec.args = args;
    // In the sanitizer build the program on its own (MPICH, under mpiexec,
    // keeps memory of its own to the end) is checked for leaks at its end,
    // but for what the libraries under the window keep (tests/lsan-window.supp).
    const char* driver = std::getenv("TAVREL_GL_DRIVER");
    const char* suppressions = std::getenv("TAVREL_GL_LEAK_SUPPRESSIONS");
    // Leak options are added only when both variables are set and the tavrel binary is started
    // directly, not through a launcher such as mpiexec.
    if (driver != nullptr && suppressions != nullptr && !args.empty() &&
        args.front() == tavrel_bin()) {
        spec.environment = {
            "ASAN_OPTIONS=detect_leaks=1",
            std::string("LSAN_OPTIONS=print_suppressions=0:suppressions=") + suppressions,
            std::string("LD_PRELOAD=") + driver};
    }
    spec.environment.insert(spec.environment.end(), environment.begin(), environment.end());
    spec.dir = dir;
    spec.out_fd = output;
    spec.out_file = dir + "/stdout.txt";
    spec.err_file = dir + "/stderr.txt";
    return spec;
}

// The X server may still show the window of a program that has just ended:
// it would be taken for the next one's.
const std::string& NoWindowLeft(const std::string& dir) {
    // Returns dir unchanged so that the wait can run inside a member initializer; a leftover
    // window only records a failure, and construction goes on.
    EXPECT_TRUE(WaitUntilNoWindow(kMainTitle)) << "a main window is left over";
    return dir;
}

}  // namespace

// Starts the child at once; the main window is found separately, e.g. by WaitForMainWindow.
WindowProgram::WindowProgram(const std::string& dir, const std::vector<std::string>& args,
                             const std::vector<std::string>& environment, int output)
    : dir_(NoWindowLeft(dir)), process_(ProgramSpec(dir, args, environment, output)) {}

bool WindowProgram::WaitForExit(int timeoutMsecs) {
    return process_.wait_for_end(timeoutMsecs);
}

// The child's standard output, split into lines; Errors gives standard error as one text.
std::vector<std::string> WindowProgram::Output() const {
    return lines_of(read_file(dir_ + "/stdout.txt"));
}

std::string WindowProgram::Errors() const {
    return read_file(dir_ + "/stderr.txt");
}

// Takes one snapshot of the running processes, maps each parent to its children, and walks
// depth-first from the program's pid. Each process named tavrel, the program itself included, is
// keyed by the PMI_RANK in its environment, or 0 without one. For mpiexec with two ranks this
// gives {0: pidA, 1: pidB}; a repeated rank keeps the last pid found.
std::map<int, pid_t> WindowProgram::TavrelProcesses() const {
    std::map<pid_t, std::vector<const ProcessInfo*>> children;
    const std::vector<ProcessInfo> processes = running_processes();
    for (const ProcessInfo& p : processes) children[p.parent].push_back(&p);
    std::map<int, pid_t> ranks;
    // The program's own process and everything below it.
    std::vector<pid_t> pending = {Pid()};
    const auto tavrel = [&ranks](pid_t pid) {
        int rank = 0;
        // Entries of environ are separated by NUL bytes; an unreadable file gives no entries, and
        // thus rank 0.
        std::istringstream environment(read_file("/proc/" + std::to_string(pid) + "/environ"));
        std::string variable;
        while (std::getline(environment, variable, '\0')) {
            // Nine characters skip "PMI_RANK=".
            if (variable.rfind("PMI_RANK=", 0) == 0) rank = std::stoi(variable.substr(9));
        }
        ranks[rank] = pid;
    };
    for (const ProcessInfo& p : processes) {
        // A run without a launcher is itself the tavrel process.
        if (p.pid == Pid() && p.name == "tavrel") tavrel(p.pid);
    }
    while (!pending.empty()) {
        const pid_t pid = pending.back();
        pending.pop_back();
        for (const ProcessInfo* child : children[pid]) {
            pending.push_back(child->pid);
            if (child->name == "tavrel") tavrel(child->pid);
        }
    }
    return ranks;
}

// No stat fields means the process is gone; a zombie ("Z") has ended but has not been reaped yet.
bool IsAlive(pid_t pid) {
    const std::vector<std::string> fields = process_stat_fields(pid);
    return !fields.empty() && fields[0] != "Z";
}

// Matches each tavrel process's working directory, read from /proc, against the folder; canonical
// resolves links so that the paths compare as the kernel reports them. The error_code forms keep
// errors, such as a process ending meanwhile, from throwing.
std::vector<pid_t> TavrelProcessesIn(const std::string& dir) {
    std::error_code unknown;
    const std::filesystem::path folder = std::filesystem::canonical(dir, unknown);
    std::vector<pid_t> found;
    for (const ProcessInfo& p : running_processes()) {
        if (p.name != "tavrel") continue;
        std::error_code gone;
        const std::string cwd = "/proc/" + std::to_string(p.pid) + "/cwd";
        if (std::filesystem::read_symlink(cwd, gone) == folder) found.push_back(p.pid);
    }
    return found;
}

// User plus system ticks over ticks per second, e.g. 150 + 50 ticks at 100 Hz is 2.0 s; -1 when
// the stat cannot be read.
double CpuSeconds(pid_t pid) {
    const std::vector<std::string> fields = process_stat_fields(pid);
    if (fields.size() <= kSystemTimeField) return -1.0;
    const double ticks = std::stod(fields[kUserTimeField]) + std::stod(fields[kSystemTimeField]);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Busy-spins this thread for spinSeconds of its own CPU time, so the span lasts at least that long
// in wall time, and gives each pid's CPU time used meanwhile over spinSeconds. E.g. 0.05 s used
// over a 0.5 s spin is a share of 0.1; -1 when either reading failed.
std::vector<double> CpuSharesWhileSpinning(const std::vector<pid_t>& pids, double spinSeconds) {
    const auto threadSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    };
    std::vector<double> before;
    for (const pid_t pid : pids) before.push_back(CpuSeconds(pid));
    const double start = threadSeconds();
    while (threadSeconds() - start < spinSeconds) {
    }
    std::vector<double> shares;
    for (size_t i = 0; i < pids.size(); ++i) {
        const double after = CpuSeconds(pids[i]);
        shares.push_back(before[i] < 0.0 || after < 0.0 ? -1.0 : (after - before[i]) / spinSeconds);
    }
    return shares;
}

// Runs up to kIdleSettleSpins measurements. Each process keeps the lowest maximum of two
// consecutive shares, so it counts as settled only after two low rounds in a row. E.g. shares 0.9,
// 0.02, 0.01 give pairs inf, 0.9, 0.02, so it is settled at 0.02 after round three. It stops early
// once every process is below kIdleShare.
std::vector<double> CpuSharesOnceSettled(const std::vector<pid_t>& pids) {
    std::vector<double> settled(pids.size(), std::numeric_limits<double>::infinity());
    std::vector<double> previous(pids.size(), std::numeric_limits<double>::infinity());
    for (int spin = 0; spin < kIdleSettleSpins; ++spin) {
        const std::vector<double> shares = CpuSharesWhileSpinning(pids, kIdleSpinSeconds);
        bool allSettled = true;
        for (size_t i = 0; i < pids.size(); ++i) {
            // A process whose time cannot be read shows so at once.
            const double pair = shares[i] < 0.0 ? shares[i] : std::max(previous[i], shares[i]);
            settled[i] = std::min(settled[i], pair);
            previous[i] = shares[i];
            allSettled = allSettled && settled[i] < kIdleShare;
        }
        if (allSettled) break;
    }
    return settled;
}

// Remembers the current DISPLAY for the destructor and tries displays 200 to 299 in turn. The
// first server that reports ready becomes DISPLAY for this process and for the children it starts
// later. If none does, a failure is recorded and DISPLAY is left as it was.
OwnXServer::OwnXServer(const std::string& log) {
    const char* display = std::getenv("DISPLAY");
    hadDisplay_ = display != nullptr;
    if (hadDisplay_) previousDisplay_ = display;
    // Well above the displays of a user's own X servers (from :0). A display
    // that another server holds makes this one end at once; the next is
    // tried.
    constexpr int kFirstDisplay = 200;
    constexpr int kDisplaysTried = 100;
    for (int number = kFirstDisplay; number < kFirstDisplay + kDisplaysTried; ++number) {
        if (StartOn(number, log)) {
            display_ = ":" + std::to_string(number);
            setenv("DISPLAY", display_.c_str(), 1);
            return;
        }
    }
    ADD_FAILURE() << "Xvfb took no display: " << read_file(log);
}

// Starts Xvfb with the pipe's write end kept open in the child, and reads the line it writes
// there. The attempt counts only if that line is exactly the display's number; otherwise the
// server is ended.
bool OwnXServer::StartOn(int number, const std::string& log) {
    // The server writes its display's number there once it takes clients.
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return false;
    ChildSpec spec;
    spec.args = {"Xvfb",         ":" + std::to_string(number),
                 "-displayfd",   std::to_string(ready[1]),
                 "-screen",      "0",
                 "1280x1024x24", "-nolisten",
                 "tcp",          "-noreset",
                 "-ac"};
    spec.out_file = log;
    spec.err_file = log;
    spec.kept_fd = ready[1];
    server_ = std::make_unique<ChildProcess>(spec);
    // The parent's copy of the write end must go, or the read could never see end of file once
    // Xvfb ends without writing.
    close(ready[1]);
    std::string written;
    pollfd wait = {ready[0], POLLIN, 0};
    char c = 0;
    // Stops on a poll timeout of kShowMsecs per byte, on end of file or error, or on the newline;
    // c holds the last byte read, so only a full line leaves it '\n'.
    while (poll(&wait, 1, kShowMsecs) == 1 && read(ready[0], &c, 1) == 1 && c != '\n') {
        written += c;
    }
    close(ready[0]);
    if (c == '\n' && written == std::to_string(number)) return true;
    End();
    return false;
}

// Ends the server, then restores DISPLAY or removes it if there was none.
OwnXServer::~OwnXServer() {
    End();
    if (hadDisplay_) {
        setenv("DISPLAY", previousDisplay_.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

// SIGTERM, then up to kShowMsecs for it to end; the server is dropped either way, so a second call
// returns true.
bool OwnXServer::End() {
    if (!server_) return true;
    kill(server_->pid(), SIGTERM);
    const bool ended = server_->wait_for_end(kShowMsecs);
    server_.reset();
    return ended;
}

// Runs openbox without session management, with its configuration, cache and home in the test's
// folder. It waits until openbox has either ended or marked the root as managed; started_ is true
// only when it is still running and managing.
WindowManager::WindowManager(const std::string& dir) {
    ChildSpec spec;
    spec.args = {"openbox", "--sm-disable"};
    // Its settings are Debian's, its cache and log in the test's folder.
    spec.environment = {"XDG_CONFIG_HOME=" + dir + "/wm-config",
                        "XDG_CACHE_HOME=" + dir + "/wm-cache", "HOME=" + dir};
    spec.out_file = dir + "/wm-output.log";
    spec.err_file = dir + "/wm.log";
    process_ = std::make_unique<ChildProcess>(spec);
    // It names its check window on the root once it manages the screen.
    const auto managing = [] {
        return WindowProperty("-root", "_NET_SUPPORTING_WM_CHECK").find("window id") !=
               std::string::npos;
    };
    WaitFor([&] { return process_->has_ended() || managing(); }, kShowMsecs);
    started_ = !process_->has_ended() && managing();
}

// Signals only a running manager, but always waits so the child is reaped.
WindowManager::~WindowManager() {
    if (!process_->has_ended()) kill(process_->pid(), SIGTERM);
    process_->wait_for_end(kShowMsecs);
}

// Toggles the desktop count between 1 and 2, e.g. 1 becomes 2 and 4 becomes 1, and waits to read
// the new count back. It returns false if xdotool fails or the change is not seen within
// kShowMsecs.
bool WindowManager::Sync() {
    // The manager handles the events and requests of its connection in
    // order: once it has changed the number of desktops, it has handled
    // what came before the request.
    const auto desktops = [] {
        const std::vector<std::string> out = run_command("xdotool get_num_desktops").out;
        return out.empty() ? 0 : std::stoi(out.front());
    };
    const int wanted = desktops() == 1 ? 2 : 1;
    return glowtest::Xdotool("set_num_desktops " + std::to_string(wanted)) &&
           WaitFor([&] { return desktops() == wanted; }, kShowMsecs);
}

// Reads the window's screen position and size from xwininfo's labelled lines; a label not found
// leaves its field 0.
Area ClientArea(const std::string& window) {
    Area area{0, 0, 0, 0};
    const std::vector<std::pair<const char*, int*>> fields = {{"Absolute upper-left X:", &area.x},
                                                              {"Absolute upper-left Y:", &area.y},
                                                              {"Width:", &area.width},
                                                              {"Height:", &area.height}};
    for (const std::string& line : run_command("xwininfo -id " + window).out) {
        for (const auto& field : fields) {
            const size_t at = line.find(field.first);
            if (at != std::string::npos) {
                *field.second = std::stoi(line.substr(at + std::strlen(field.first)));
            }
        }
    }
    return area;
}

namespace {

// The windows of the screen, bottom first.
std::vector<unsigned long> StackingOrder() {
    // Prefers the manager's stacking list, whose xprop line holds comma-separated hex ids after
    // '#', bottom first. Without a manager it falls back to the root's children.
    std::vector<unsigned long> order;
    const std::string managed = WindowProperty("-root", "_NET_CLIENT_LIST_STACKING");
    if (managed.find('#') != std::string::npos) {
        std::istringstream ids(managed.substr(managed.find('#') + 1));
        std::string id;
        while (std::getline(ids, id, ',')) order.push_back(std::stoul(id, nullptr, 16));
        return order;
    }
    // xwininfo names the root's children top first, one a line.
    for (const std::string& line : run_command("xwininfo -root -children").out) {
        const size_t at = line.find("0x");
        // Only lines that start with the id are children; header lines such as the root's id have
        // text before theirs.
        if (at != std::string::npos && line.find_first_not_of(' ') == at) {
            order.insert(order.begin(), std::stoul(line.substr(at), nullptr, 16));
        }
    }
    return order;
}

}  // namespace

// Ids come in decimal, as xdotool prints them; later in the order means higher up, and a window
// not in the list gives false.
bool IsAbove(const std::string& upper, const std::string& lower) {
    const std::vector<unsigned long> order = StackingOrder();
    const auto up = std::find(order.begin(), order.end(), std::stoul(upper));
    const auto down = std::find(order.begin(), order.end(), std::stoul(lower));
    return up != order.end() && down != order.end() && up > down;
}

// "-root" addresses the root window; no output or an unset property gives an empty string,
// otherwise xprop's first line.
std::string WindowProperty(const std::string& window, const std::string& name) {
    const std::string target = window == "-root" ? "-root" : "-id " + window;
    const std::vector<std::string> out = run_command("xprop " + target + " " + name).out;
    if (out.empty() || out.front().find("not found") != std::string::npos) return "";
    return out.front();
}

// Clips the window's client area to the screen, e.g. x -10 and 100 wide gives columns 0 to 89. It
// then takes the bounding box of the pixels that are exactly the button grey, in screen
// coordinates, or an empty area if there are none.
Area ButtonFaceShown(const std::string& window) {
    const Area area = ClientArea(window);
    // Only what lies on the screen can be seen.
    const int left = std::max(area.x, 0);
    const int top = std::max(area.y, 0);
    const int right = std::min(area.x + area.width, kScreenWidth);
    const int bottom = std::min(area.y + area.height, kScreenHeight);
    Area face{0, 0, 0, 0};
    if (right <= left || bottom <= top) return face;
    const glowtest::Pixels p = glowtest::ReadScreen(left, top, right - left, bottom - top);
    int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            // Rows of the picture run bottom first, hence the flip.
            const std::uint8_t* c = p.At(x, p.height - 1 - y);
            if (c[0] != kButtonGrey || c[1] != kButtonGrey || c[2] != kButtonGrey) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return face;
    return {left + x0, top + y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Builds a message window in the test's process to learn its fixed size and where its OK button
// sits inside it.
MessageLayout LayoutOfMessage(const char* title, const char* text) {
    auto* window = new glow::GlowMessageWindow(title, 100, 100, text, "OK", nullptr);
    const glow::GlowWidget* ok = window->Button(0);
    const MessageLayout layout{
        window->FixedWidth(),
        window->FixedHeight(),
        {ok->RootPositionX(), ok->RootPositionY(), ok->Width(), ok->Height()}};
    delete window;
    // Gone from the X server too, so that it is not taken for the
    // program's.
    EXPECT_TRUE(glowtest::PumpUntil([title] { return WindowsTitled(title).empty(); }, kShowMsecs));
    return layout;
}

// False when the window's size differs from the layout. Otherwise the grey face must lie strictly
// inside the OK button as laid out, placed at the window's origin; face is written only past the
// size check.
bool ShowsAsLaidOut(const std::string& message, const MessageLayout& layout, Area* face) {
    const Area area = ClientArea(message);
    if (area.width != layout.width || area.height != layout.height) return false;
    *face = ButtonFaceShown(message);
    const int left = area.x + layout.ok.x;
    const int top = area.y + layout.ok.y;
    // The face is the button but for its bevel.
    return face->width > 0 && face->x > left && face->y > top &&
           face->x + face->width < left + layout.ok.width &&
           face->y + face->height < top + layout.ok.height;
}

// Screen coordinates, unlike ClickAt's window-relative ones.
bool ClickOnScreen(Spot spot) {
    return glowtest::Xdotool("mousemove " + std::to_string(spot.x) + " " + std::to_string(spot.y) +
                             " click 1");
}

void SaveScreen(const std::string& name) {
    glowtest::SavePicture(name, glowtest::ReadScreen(0, 0, kScreenWidth, kScreenHeight));
}

// The condition is checked at least once, even for a zero timeout, and again after each sleep of
// kPollMsecs until the deadline has passed.
bool WaitFor(const std::function<bool()>& cond, int timeoutMsecs) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMsecs);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMsecs));
    }
    return true;
}

std::vector<std::string> WindowsTitled(const std::string& title) {
    // The anchors make the title match whole, not as a part of a longer title.
    return run_command("xdotool search --name " + Quote("^" + title + "$")).out;
}

// The first matching id, or empty if none appeared in time.
std::string WaitForWindow(const std::string& title, int timeoutMsecs) {
    std::string found;
    WaitFor(
        [&] {
            const std::vector<std::string> ids = WindowsTitled(title);
            if (!ids.empty()) found = ids.front();
            return !found.empty();
        },
        timeoutMsecs);
    return found;
}

bool ShowsItsFirstPicture(const std::string& window) {
    // The palette's left margin shows its grey once it has been painted.
    const glowtest::Pixels p = MainWindowPicture(window);
    // The spot is four pixels in from the top left, with the row flipped because rows run bottom
    // first.
    const std::uint8_t* c = p.At(kPaletteMarginSpot, kMainHeight - 1 - kPaletteMarginSpot);
    return c[0] == kPaletteGrey && c[1] == kPaletteGrey && c[2] == kPaletteGrey;
}

// Empty if the window never appears, or never shows its first picture within kShowMsecs.
std::string WaitForMainWindow() {
    const std::string window = WaitForWindow(kMainTitle);
    if (window.empty()) return window;
    const bool painted = WaitFor([&] { return ShowsItsFirstPicture(window); }, kShowMsecs);
    return painted ? window : std::string();
}

bool WaitUntilNoWindow(const std::string& title, int timeoutMsecs) {
    return WaitFor([&] { return WindowsTitled(title).empty(); }, timeoutMsecs);
}

Spot WindowPosition(const std::string& window) {
    Spot spot{0, 0};
    for (const std::string& line : run_command("xdotool getwindowgeometry --shell " + window).out) {
        // Lines of the form X=n and Y=n; missing ones leave 0.
        if (line.rfind("X=", 0) == 0) spot.x = std::stoi(line.substr(2));
        if (line.rfind("Y=", 0) == 0) spot.y = std::stoi(line.substr(2));
    }
    return spot;
}

// A window partly off the left or top edge is read only where it is shown, and placed at its
// offset in a full-size picture whose hidden part stays zero. E.g. at x -30 the picture's first 30
// columns stay zero.
glowtest::Pixels MainWindowPicture(const std::string& window) {
    const Spot at = WindowPosition(window);
    const int left = std::max(0, -at.x);
    const int top = std::max(0, -at.y);
    const glowtest::Pixels shown =
        glowtest::ReadScreen(at.x + left, at.y + top, kMainWidth - left, kMainHeight - top);
    glowtest::Pixels p;
    p.width = kMainWidth;
    p.height = kMainHeight;
    p.rgba.assign(static_cast<size_t>(kMainWidth) * kMainHeight * 4, 0);
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const std::uint8_t* from = shown.At(x, y);
            // Rows run bottom first, so the rows cut off at the top are the picture's last ones
            // and need no offset.
            std::copy(from, from + 4, &p.rgba[4 * (y * kMainWidth + x + left)]);
        }
    }
    return p;
}

bool ClickAt(const std::string& window, Spot spot) {
    return glowtest::Xdotool("mousemove --window " + window + " " + std::to_string(spot.x) + " " +
                             std::to_string(spot.y) + " click 1");
}

// Focuses the window first so that the keys reach it.
bool KeysTo(const std::string& window, const std::string& keys) {
    return glowtest::Xdotool("windowfocus " + window) && glowtest::Xdotool("key " + keys);
}

// Clicks at the field's end, then sends one BackSpace per old character and the new digits. E.g.
// an old length of 3 and digits "12" send "BackSpace BackSpace BackSpace 1 2 ".
bool TypeNumber(const std::string& window, Spot fieldEnd, size_t oldLength,
                const std::string& digits) {
    std::string keys;
    for (size_t i = 0; i < oldLength; ++i) keys += "BackSpace ";
    // xdotool names the digit keys by the digits themselves.
    for (char digit : digits) keys += std::string(1, digit) + " ";
    return ClickAt(window, fieldEnd) && KeysTo(window, keys);
}

bool CloseButton(const std::string& window) {
    // The decimal id, as xdotool prints it, names the window to ask to close.
    return glowtest::RequestClose(std::stoul(window));
}

// Waits for a success or error message, checking success first in each round. It answers with
// Return and waits until it is gone; it returns the title, or an empty string if no message
// appeared.
std::string AnswerMessage() {
    std::string title;
    std::string id;
    WaitFor(
        [&] {
            for (const char* t : {"Success Message", "Error Message"}) {
                const std::vector<std::string> ids = WindowsTitled(t);
                if (ids.empty()) continue;
                title = t;
                id = ids.front();
                return true;
            }
            return false;
        },
        kShowMsecs);
    if (id.empty()) return "";
    EXPECT_TRUE(KeysTo(id, "Return"));
    EXPECT_TRUE(WaitUntilNoWindow(title));
    return title;
}

void WindowProgramTest::SetUp() {
    // Each test reads the widget spots anew, then copies the sample input into its own folder.
    spots = PaletteSpots::Read();
    dir.write("input.seq", read_file(std::string(TAVREL_SOURCE_DIR) + "/data/input.seq"));
}

bool MakeFifo(const std::string& path) {
    // mkfifo fails on an existing path, so any old file is removed first.
    std::remove(path.c_str());
    return mkfifo(path.c_str(), 0600) == 0;
}

// Opening a FIFO for writing without blocking fails until some process has it open for reading, so
// it retries until the run reads or kRunMsecs pass; -1 on timeout.
int WriterOnceTheRunReads(const std::string& fifo) {
    int fd = -1;
    WaitFor(
        [&] {
            fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            return fd >= 0;
        },
        kRunMsecs);
    return fd;
}

bool WriteAndClose(int fd, const std::string& text) {
    // When the run has gone, the write fails instead of ending the test.
    signal(SIGPIPE, SIG_IGN);
    // Clears O_NONBLOCK so that each write waits for the reader.
    bool ok = fcntl(fd, F_SETFL, 0) == 0;
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A partial write continues from where it stopped; a zero or failed write ends the loop,
        // and the descriptor is closed either way.
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    return close(fd) == 0 && ok;
}

}  // namespace guitest
