// The RMS error chart of the real program in its window, driven with real X
// clicks and keys: errors too large for the chart's strip.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/analysis/testsupport.h"
#include "tests/glow/support/GlowTestSupport.h"
#include "tests/gui/WindowProgram.h"

using guitest::WindowProgram;

namespace {

// The chart's place in the main window, and its points' light blue.
constexpr int kChartLeft = 200;
constexpr int kChartTop = 450;
constexpr std::uint8_t kPointRed = 204;
constexpr std::uint8_t kPointBlue = 255;

// Whether a point of the chart lies on the row `y` (window pixels, y down).
bool PointOnRow(const glowtest::Pixels& p, int y) {
    for (int x = kChartLeft; x < guitest::kMainWidth; ++x) {
        const std::uint8_t* c = p.At(x, p.height - 1 - y);
        if (c[0] == kPointRed && c[1] == kPointRed && c[2] == kPointBlue) return true;
    }
    return false;
}

bool PointOnTheTopRow(const glowtest::Pixels& p) {
    return PointOnRow(p, kChartTop);
}

bool AnyPoint(const glowtest::Pixels& p) {
    for (int y = kChartTop; y < guitest::kMainHeight; ++y)
        if (PointOnRow(p, y)) return true;
    return false;
}

class WindowChartTest : public guitest::WindowProgramTest {};

}  // namespace

// A Kohonen rate above 1 throws the neurons past the taxa: RMS errors of
// thousands of billions, infinite or not a number. The run ends as in
// batch; errors past the strip's top are drawn on its top row, and those
// that are not a number not at all. At rates 10 and 1e300 the neurons end
// at not a number, which fills the whole ring: no point is left (the
// conversion of those errors is what a sanitizer build tells of).
TEST_F(WindowChartTest, ErrorsPastTheTopAreDrawnAtTheTopAndNaNNotAtAll) {
    const struct {
        std::string rate;
        bool pointsAtTheTop;  // else none at all
    } cases[] = {{"2", true}, {"10", false}, {"1e300", false}};
    for (const auto& c : cases) {
        const std::string& rate = c.rate;
        SCOPED_TRACE("Kohonen rate " + rate);
        TempDir here;
        guitest::OwnXServer server(here.path("xvfb.log"));
        ASSERT_TRUE(server.Started());
        here.write("input.seq", read_file(dir.path("input.seq")));
        const ProgramResult batch = run_tavrel(
            {"-nogui", "-input_path", here.path("input.seq"), "-output_path",
             here.path("batch.tre"), "-distance_metric", "JC", "-kohonen_learning_rate", rate});
        ASSERT_EQ(batch.exit_code, 0);
        WindowProgram program(here.path(""), {tavrel_bin()});
        const std::string window = guitest::WaitForMainWindow();
        ASSERT_FALSE(window.empty()) << program.Errors();

        // "0.04" becomes the rate.
        ASSERT_TRUE(guitest::TypeNumber(window, spots.kohonenFieldEnd, 4, rate));
        ASSERT_TRUE(guitest::ClickAt(window, spots.open));
        ASSERT_EQ(guitest::AnswerMessage(), "Success Message");
        ASSERT_TRUE(guitest::ClickAt(window, spots.run));
        ASSERT_TRUE(guitest::WaitFor(
            [&] {
                const std::vector<std::string> out = program.Output();
                return !out.empty() && out.back() == "Tree appended to input.seq.tre";
            },
            guitest::kRunMsecs))
            << program.Errors();
        EXPECT_EQ(lines_of(read_file(here.path("input.seq.tre"))),
                  lines_of(read_file(here.path("batch.tre"))));
        // Once painted after the run's last value.
        EXPECT_TRUE(guitest::WaitFor(
            [&] {
                const glowtest::Pixels p = guitest::MainWindowPicture(window);
                return c.pointsAtTheTop ? PointOnTheTopRow(p) : !AnyPoint(p);
            },
            guitest::kShowMsecs));
        glowtest::SavePicture("chart_kohonen_rate_" + rate, guitest::MainWindowPicture(window));

        ASSERT_TRUE(guitest::ClickAt(window, spots.quit));
        ASSERT_TRUE(program.WaitForExit(guitest::kQuitMsecs));
        EXPECT_EQ(program.ExitCode(), 0);
        EXPECT_EQ(program.Errors(), "");
    }
}
