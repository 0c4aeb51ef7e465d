/*
 * Builds one window with a palette column on the left, a tree subwindow above a chart subwindow
 * beside it, and lets tests capture what a subwindow paints, either as GL feedback primitives or
 * as read-back pixels. The constructor waits until both subwindows are mapped, then pumps events
 * so they settle. The destructor deletes the top window and pumps again.
 */
#include "tests/gui/FrontEndLayout.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include "glow/core/GlowWindow.h"
#include "gui/ConvergenceSubWindow.h"
#include "gui/SceneView.h"
#include "gui/TreeSubWindow.h"
#include "gui/treegraphic.h"

namespace guitest {

namespace {

constexpr int kPaletteWidth = FrontEndLayout::kPaletteWidth;
// The palette sits left of both views, and the tree stacks above the chart, so the widths add
// across and the heights add down.
constexpr int kWindowWidth = kPaletteWidth + FrontEndLayout::kChartWidth;
constexpr int kWindowHeight = FrontEndLayout::kTreeHeight + FrontEndLayout::kChartHeight;
// Room for every primitive of the busiest paint (the chart's 1300 points).
constexpr int kFeedbackFloats = 1 << 18;

}  // namespace

FrontEndLayout::FrontEndLayout() {
    glow::GlowWindowParams params;
    params.title = "tree view and chart";
    params.x = 0;
    params.y = 0;
    params.width = kWindowWidth;
    params.height = kWindowHeight;
    window = new glow::GlowWindow(params);
    tree =
        new TreeSubWindow(window, SceneView::Placement(kPaletteWidth, 0, kTreeWidth, kTreeHeight));
    chart = new ConvergenceSubWindow(
        window, SceneView::Placement(kPaletteWidth, kTreeHeight, kChartWidth, kChartHeight));
    EXPECT_TRUE(glowtest::WaitUntilMapped(tree));
    EXPECT_TRUE(glowtest::WaitUntilMapped(chart));
    glowtest::Pump(100);
}

FrontEndLayout::~FrontEndLayout() {
    delete window;
    glowtest::Pump(40);
}

// Leaf labels nested in parentheses, with internal labels dropped: a node with leaves a and b
// gives "(a,b)".
std::string NewickOf(const TreeNode* node) {
    if (node->numChildren == 0) return node->label.c_str();
    std::string text = "(";
    for (int i = 0; i < node->numChildren; ++i)
        text += (i > 0 ? "," : "") + NewickOf(node->edges[i].child);
    return text + ")";
}

std::vector<Drawn> PaintFeedback(glow::GlowSubwindow* window) {
    glutSetWindow(window->WindowId());
    std::vector<GLfloat> buffer(kFeedbackFloats);
    // In GL_2D mode each vertex comes back as just x and y, so a line carries four floats and a
    // point or bitmap carries two.
    glFeedbackBuffer(kFeedbackFloats, GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    window->PaintTree();
    // Leaving feedback mode returns how many floats were written, or a negative count if the
    // buffer overflowed.
    const GLint size = glRenderMode(GL_RENDER);
    std::vector<Drawn> drawn;
    EXPECT_GE(size, 0) << "feedback buffer too small";
    for (GLint i = 0; i < size;) {
        const GLint token = static_cast<GLint>(buffer[i++]);
        switch (token) {
            case GL_LINE_TOKEN:
            case GL_LINE_RESET_TOKEN:
                drawn.push_back(
                    {Drawn::line, buffer[i], buffer[i + 1], buffer[i + 2], buffer[i + 3]});
                i += 4;
                break;
            case GL_POINT_TOKEN:
                drawn.push_back({Drawn::point, buffer[i], buffer[i + 1], 0, 0});
                i += 2;
                break;
            case GL_BITMAP_TOKEN:
                drawn.push_back({Drawn::bitmap, buffer[i], buffer[i + 1], 0, 0});
                i += 2;
                break;
            // Other tokens, such as polygons, have lengths this loop does not parse, so it stops
            // here rather than misread the rest.
            default:
                ADD_FAILURE() << "unexpected feedback token " << token;
                return drawn;
        }
    }
    return drawn;
}

glowtest::Pixels PaintPixels(glow::GlowSubwindow* window) {
    glutSetWindow(window->WindowId());
    window->PaintTree();
    // Waits for drawing to finish before the back buffer is read.
    glFinish();
    return glowtest::ReadBackBuffer(0, 0, window->Width(), window->Height());
}

}  // namespace guitest
