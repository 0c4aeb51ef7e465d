/*
 * Lets a value between a minimum and a maximum be set by dragging a thumb. PositionFraction and
 * ValueAtFraction convert, linearly or geometrically, between the value and a 0-to-1 fraction of
 * the travel. Mouse down starts a drag only on the thumb and stores the grab offset. Each drag
 * event and the release set value_ from the pointer and then announce it through sender_. The
 * paint applies GL transforms so that the trough, ticks and thumb are drawn once in a frame along
 * the travel, whatever the orientation and options. OnAutoPack refuses sizes below a least length
 * and breadth that depend on the orientation.
 */
#include "glow/widgets/GlowSliderWidget.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "glow/widgets/Glow_BarAxis.h"
#include "glow/widgets/Glow_Bevels.h"

namespace glow {

GlowSliderParams GlowSliderParams::defaults(true);

namespace {

// The least slider: this long along its travel and this broad across.
constexpr int leastLength = 130;
// These match the 130 by 30 default size in GlowSliderParams.
constexpr int leastBreadth = 30;
// PaintTicks sets this width and then resets the line width to 1.
constexpr float tickLineWidth = 2.0f;

// One GL quad from four corners given in drawing order.
void Quad(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
    glBegin(GL_QUADS);
    glVertex2f(x0, y0);
    glVertex2f(x1, y1);
    glVertex2f(x2, y2);
    glVertex2f(x3, y3);
    glEnd();
}

}  // namespace

GlowSliderWidget::GlowSliderWidget() = default;

GlowSliderWidget::~GlowSliderWidget() = default;

void GlowSliderWidget::Init(GlowWidgetRoot* root, GlowWidget* parentWidget,
                            const GlowSliderParams& params) {
    GlowWidget::Init(root, parentWidget, params);
    dragging_ = false;
    options_ = params.options;
    minimum_ = params.minimum;
    maximum_ = params.maximum;
    // Powers and logarithms of a range that reaches 0 or below are not
    // numbers: such a range is mapped linearly.
    if (Has(logarithmic) && !(minimum_ > 0 && maximum_ > 0)) {
        // Clearing the bit makes every later mapping and the option getter treat the slider as
        // linear.
        options_ = static_cast<GlowSliderOptions>(options_ & ~logarithmic);
    }
    value_ = params.value;
    // Clamped to the range, with the maximum tested first. For example, min 0, max 1 and value 2
    // give 1. NaN fails every comparison, so only the isnan test on the next line catches it. An
    // inverted range leaves the value at the minimum.
    if (value_ > maximum_) value_ = maximum_;
    if (value_ < minimum_ || std::isnan(value_)) value_ = minimum_;
    // A negative tick count becomes 0, meaning no ticks.
    numTicks_ = std::max(0, params.numTicks);
    if (params.receiver != nullptr) sender_.Bind(params.receiver);
    // Copies only the Glow_SliderColors part of the params.
    colors_ = params;
    RegisterMouseEvents();
}

// ---------------------------------------------------------------------------
// Mapping between the value and the travel

double GlowSliderWidget::PositionFraction(double value, double minimum, double maximum,
                                          GlowSliderOptions options) {
    // The negated test also catches NaN bounds, so an empty, inverted or NaN range maps to 0.
    if (!(maximum > minimum)) return 0.0;
    if ((options & logarithmic) != 0 && minimum > 0) {
        // Example: min 1, max 100 and value 10 give log 10 / log 100 = 0.5.
        return std::log(value / minimum) / std::log(maximum / minimum);
    }
    return (value - minimum) / (maximum - minimum);
}

double GlowSliderWidget::ValueAtFraction(double t, double minimum, double maximum,
                                         GlowSliderOptions options) {
    // Points beyond either end pin the value to that end.
    t = std::clamp(t, 0.0, 1.0);
    const bool isReversed = (options & reversed) != 0;
    const double from = isReversed ? maximum : minimum;
    const double to = isReversed ? minimum : maximum;
    if ((options & logarithmic) != 0 && minimum > 0 && maximum > 0) {
        // Geometric interpolation. For min 1, max 100 and t 0.5 the result is 1^0.5 * 100^0.5 =
        // 10. The linear case with min 0, max 10, reversed and t 0.25 runs from 10 to 0 and gives
        // 7.5.
        return std::pow(from, 1.0 - t) * std::pow(to, t);
    }
    return (1.0 - t) * from + t * to;
}

int GlowSliderWidget::ThumbCentre(int length, int breadth, double t) {
    const int half = breadth / 2;
    // Runs from half the breadth at t 0 to the length minus that half at t 1. For length 130,
    // breadth 30 and t 0.5 this is 15 + 50 = 65. trunc rounds toward zero.
    return half + static_cast<int>(std::trunc((length - 2 * half) * t));
}

double GlowSliderWidget::TickX(int numTicks, int index, double r) {
    if (numTicks <= 1) return 0.0;
    // For 3 ticks and r 0.25 the ticks stand at -0.75, 0 and 0.75. This is the paint's thumb
    // centre (2t - 1)(1 - r) at t = index / (numTicks - 1), so a value there sits on its tick.
    return (2.0 * index / (numTicks - 1) - 1.0) * (1.0 - r);
}

double GlowSliderWidget::TickPosition(int length, int breadth, int numTicks, int index) {
    // Avoids dividing by a zero or negative length.
    if (length <= 0) return length / 2.0;
    const double r = static_cast<double>(breadth) / length;
    // Maps -1..1 onto 0..length. For length 130, breadth 30, 3 ticks and index 0 this gives about
    // 15, the thumb centre at the minimum end.
    return (TickX(numTicks, index, r) + 1.0) / 2.0 * length;
}

void GlowSliderWidget::SetValueFromPoint(int px, int py) {
    const Glow_BarAxis axis = Glow_BarAxis::Of(*this);
    const int travel = axis.length - axis.breadth;
    // A slider as broad as it is long (or broader) has no travel: the value
    // stays where it is.
    if (travel <= 0) return;
    // Subtracting half the breadth makes a centre at the near end give t 0. For length 130 and
    // breadth 30, a point 65 along gives (65 - 15) / 100 = 0.5. ValueAtFraction handles reversal,
    // so t counts from the near end.
    const double t = static_cast<double>(axis.Along(px, py) - axis.breadth / 2) / travel;
    value_ = ValueAtFraction(t, minimum_, maximum_, options_);
}

// ---------------------------------------------------------------------------
// The mouse

void GlowSliderWidget::OnWidgetMouseDown(int button, int x, int y, int modifiers) {
    // An empty range has no thumb, so presses are ignored.
    if (!HasThumb()) return;
    double t = PositionFraction(value_, minimum_, maximum_, options_);
    // PositionFraction counts from the minimum end. On a reversed slider that end is the far one,
    // so the fraction is flipped to count from the near end, as ThumbCentre expects.
    if (Has(reversed)) t = 1.0 - t;
    const Glow_BarAxis axis = Glow_BarAxis::Of(*this);
    const int along = axis.Along(x, y);
    const int half = axis.breadth / 2;
    const int centre = ThumbCentre(axis.length, axis.breadth, t);
    // A press that misses the thumb does nothing.
    if (!(centre - half < along && along < centre + half)) return;
    // The offset from the pointer to the thumb centre keeps the thumb under the same point while
    // dragging. Only the along-travel part matters, since SetValueFromPoint reads the position
    // along the axis.
    grabX_ = axis.vertical ? 0 : centre - x;
    grabY_ = axis.vertical ? centre - y : 0;
    dragging_ = true;
    mouseButton_ = button;
    modifiers_ = modifiers;
    Refresh();
}

void GlowSliderWidget::OnWidgetMouseDrag(int x, int y) {
    if (!dragging_) return;
    SetValueFromPoint(x + grabX_, y + grabY_);
    Refresh();
    // Every drag event is announced, whether or not the value changed; last,
    // since a receiver may delete the slider.
    OnDragged(mouseButton_, modifiers_);
}

void GlowSliderWidget::OnWidgetMouseUp(int, int x, int y, int) {
    if (!dragging_) return;
    // The release position sets the final value before EndDrag sends the release message.
    SetValueFromPoint(x + grabX_, y + grabY_);
    EndDrag();
}

void GlowSliderWidget::EndDrag() {
    // EndDrag also runs on deactivation and invisibility, and the guard stops a release message
    // when no drag is in progress.
    if (!dragging_) return;
    dragging_ = false;
    Refresh();
    // Last: a receiver may delete the slider.
    OnReleased(mouseButton_, modifiers_);
}

void GlowSliderWidget::OnDragged(int mouseButton, int modifiers) {
    // false marks a drag message.
    sender_.Send(GlowSliderMessage{this, value_, false, mouseButton, modifiers});
}

void GlowSliderWidget::OnReleased(int mouseButton, int modifiers) {
    // true marks the release message.
    sender_.Send(GlowSliderMessage{this, value_, true, mouseButton, modifiers});
}

// ---------------------------------------------------------------------------
// Painting and size

// The light falls from the top left on screen in every orientation: the
// options swap the colours of the faces that their mirroring turns round.
const GlowColor& GlowSliderWidget::LeftFacing() const {
    return Has(reversed) ? colors_.darkBevelColor : colors_.lightBevelColor;
}
const GlowColor& GlowSliderWidget::RightFacing() const {
    return Has(reversed) ? colors_.lightBevelColor : colors_.darkBevelColor;
}
const GlowColor& GlowSliderWidget::UpFacing() const {
    return Has(ticksFlipped) ? colors_.darkBevelColor : colors_.lightBevelColor;
}
const GlowColor& GlowSliderWidget::DownFacing() const {
    return Has(ticksFlipped) ? colors_.lightBevelColor : colors_.darkBevelColor;
}

// The thumb is as long as the slider is broad.
GlowSliderWidget::PaintUnits::PaintUnits(const Glow_BarAxis& axis)
    : Glow_BevelUnits(static_cast<float>(axis.length), static_cast<float>(axis.breadth)),
      length(static_cast<float>(axis.length)),
      breadth(static_cast<float>(axis.breadth)),
      r(breadth / length) {}

void GlowSliderWidget::OnWidgetPaint() {
    // Drawn in a frame along the travel: x from -1 at the minimum end to +1,
    // y from -1 on the tick side to +1.
    const Glow_BarAxis axis = Glow_BarAxis::Of(*this);
    // Without reversal the minimum end is at the left, or the top when vertical, and the ticks sit
    // below, or to the right when vertical. On a vertical slider the rotation is applied to
    // vertices first, so travel x becomes screen y. The y flip then puts the minimum at the top
    // unless the slider is reversed.
    if (!axis.vertical) {
        if (Has(ticksFlipped)) glScalef(1.0f, -1.0f, 1.0f);
        if (Has(reversed)) glScalef(-1.0f, 1.0f, 1.0f);
    } else {
        if (Has(ticksFlipped)) glScalef(-1.0f, 1.0f, 1.0f);
        if (!Has(reversed)) glScalef(1.0f, -1.0f, 1.0f);
        glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    }
    const PaintUnits u(axis);
    PaintTrough(u);
    PaintTicks(u);
    // With an empty range the trough and ticks are still drawn.
    if (!HasThumb()) return;
    const double t = PositionFraction(value_, minimum_, maximum_, options_);
    // t is not flipped here, because the mirroring above already places a reversed minimum at the
    // far end.
    PaintThumb(u, static_cast<float>((2 * t - 1) * (1 - u.r)));
}

void GlowSliderWidget::PaintTrough(const PaintUnits& u) const {
    // Room for the ticks below the trough when there are any.
    const float bottom = numTicks_ == 0 ? -0.25f : -0.1f;
    const float top = numTicks_ == 0 ? 0.25f : 0.4f;
    const bool active = IsActive();
    (active ? colors_.troughColor : colors_.inactiveTroughColor).Apply();
    glRectf(-1.0f, bottom, 1.0f, top);
    if (active) {
        // Sunken: each inner face looks into the trough.
        Glow_Bevels::Frame(-1.0f, bottom, 1.0f, top, u.bA, u.bX, RightFacing(), DownFacing(),
                           LeftFacing(), UpFacing());
    } else {
        colors_.inactiveBorderColor.Apply();
        Glow_Bevels::Outline(-1.0f, bottom, 1.0f, top, u.pA, u.pX);
    }
}

void GlowSliderWidget::PaintTicks(const PaintUnits& u) const {
    if (numTicks_ <= 0) return;
    (IsActive() ? colors_.tickColor : colors_.inactiveTickColor).Apply();
    glLineWidth(tickLineWidth);
    glBegin(GL_LINES);
    for (int i = 0; i < numTicks_; ++i) {
        const float x = static_cast<float>(TickX(numTicks_, i, u.r));
        // Each tick runs from -0.5 down to -1, the band below the trough.
        glVertex2f(x, -0.5f);
        glVertex2f(x, -1.0f);
    }
    glEnd();
    // Line width is GL state that persists, so it is reset for the drawing that follows.
    glLineWidth(1.0f);
}

void GlowSliderWidget::PaintThumb(const PaintUnits& u, float c) const {
    const bool active = IsActive();
    const Glow_SliderColors& colors = colors_;
    const float length = u.length;
    const float breadth = u.breadth;
    const float r = u.r;
    const float bA = u.bA;
    const float bX = u.bX;
    const float pA = u.pA;
    const float pX = u.pX;
    (!active     ? colors.inactiveThumbColor
     : dragging_ ? colors.pressedThumbColor
                 : colors.thumbColor)
        .Apply();
    const float left = c - r;
    const float right = c + r;
    // The grip: six lines, 3.5 pixels either side of the centre.
    auto grip = [&](float y0, float y1) {
        // Two frame units span length pixels, so 7 / length is 3.5 pixels. The light lines stand
        // at -3.5, -0.5 and 2.5 pixels from the centre, and the dark lines at -2.5, 0.5 and 3.5,
        // forming three light and dark pairs.
        const float leftLines[] = {c - 7 / length, c - 1 / length, c + 5 / length};
        const float rightLines[] = {c - 5 / length, c + 1 / length, c + 7 / length};
        LeftFacing().Apply();
        Glow_Bevels::Lines(leftLines, 3, y0, y1);
        RightFacing().Apply();
        Glow_Bevels::Lines(rightLines, 3, y0, y1);
    };
    if (numTicks_ > 0) {
        // A pointer whose tip points at the ticks.
        glBegin(GL_POLYGON);
        // The tip at -0.5 touches the top of the tick band, and the body spans 0 to 1 across.
        glVertex2f(c, -0.5f);
        glVertex2f(left, 0.0f);
        glVertex2f(left, 1.0f);
        glVertex2f(right, 1.0f);
        glVertex2f(right, 0.0f);
        glEnd();
        if (!active) {
            colors.inactiveBorderColor.Apply();
            glBegin(GL_LINE_LOOP);
            glVertex2f(c, -0.5f);
            // The outline is inset by pA on each side and by pX at the top.
            glVertex2f(left + pA, 0.0f);
            glVertex2f(left + pA, 1.0f - pX);
            glVertex2f(right - pA, 1.0f - pX);
            glVertex2f(right - pA, 0.0f);
            glEnd();
            return;
        }
        DownFacing().Apply();
        // The strip forms both slanted lower faces with the down-facing colour. At the tip its
        // inner edge rises 6 / breadth units, which is 3 pixels, since two units span breadth
        // pixels.
        glBegin(GL_QUAD_STRIP);
        glVertex2f(left, 0.0f);
        glVertex2f(left + bA, bX);
        glVertex2f(c, -0.5f);
        glVertex2f(c, -0.5f + 6 / breadth);
        glVertex2f(right, 0.0f);
        glVertex2f(right - bA, bX);
        glEnd();
        LeftFacing().Apply();
        Quad(left, 0.0f, left + bA, bX, left + bA, 1.0f - bX, left, 1.0f);
        UpFacing().Apply();
        Quad(left, 1.0f, left + bA, 1.0f - bX, right - bA, 1.0f - bX, right, 1.0f);
        RightFacing().Apply();
        Quad(right, 1.0f, right - bA, 1.0f - bX, right - bA, bX, right, 0.0f);
        // The grip starts above the slanted faces.
        grip(3 * bX - 0.5f, 1.0f - 2 * bX);
        return;
    }
    // Without ticks the thumb fills the whole breadth.
    glRectf(left, -1.0f, right, 1.0f);
    if (!active) {
        colors.inactiveBorderColor.Apply();
        Glow_Bevels::Outline(left, -1.0f, right, 1.0f, pA, pX);
        return;
    }
    Glow_Bevels::Frame(left, -1.0f, right, 1.0f, bA, bX, LeftFacing(), UpFacing(), RightFacing(),
                       DownFacing());
    grip(2 * bX - 1.0f, 1.0f - 2 * bX);
}

int GlowSliderWidget::OnAutoPack(int hSize, int vSize, int hOption, int vOption, int&, int&, int&,
                                 int&) {
    const bool vertical = Glow_BarAxis::Of(*this).vertical;
    const int leastWidth = vertical ? leastBreadth : leastLength;
    const int leastHeight = vertical ? leastLength : leastBreadth;
    // A vertical slider needs at least 30 by 130 pixels and a horizontal one 130 by 30. A given
    // size below these fails at once.
    if (hSize != unspecifiedSize && hSize < leastWidth) return packWidthFailed;
    if (vSize != unspecifiedSize && vSize < leastHeight) return packHeightFailed;
    int width, height;
    if (!SizeForRule(hOption, hSize, leastWidth, Width(), width)) return packWidthFailed;
    if (!SizeForRule(vOption, vSize, leastHeight, Height(), height)) return packHeightFailed;
    Reshape(width, height);
    return packDone;
}

}  // namespace glow
