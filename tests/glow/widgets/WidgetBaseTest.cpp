// The widget base and the widget root: end-of-event notices, registration,
// hit testing, mouse routing, the focus ring, auto-pack and the paint set-up.

#include <GL/freeglut.h>

#include <algorithm>
#include <climits>
#include <functional>

#include "glow/widgets/GlowFixedSizeWidgetWindow.h"
#include "glow/widgets/GlowTextFieldWidget.h"
#include "glow/widgets/GlowWidgetRoot.h"
#include "tests/glow/widgets/WidgetFixture.h"

using glow::GlowColor;
using glow::GlowWidget;
using widgettest::Log;
using widgettest::Probe;

namespace {

// Compares pointer values only and never dereferences them, so it can be asked about a widget that
// has just been deleted.
bool Listed(const std::vector<GlowWidget*>& list, const GlowWidget* w) {
    return std::find(list.begin(), list.end(), w) != list.end();
}

// Takes the log by value and sorts the copy. It is used wherever notices of several widgets arrive
// in an order the test does not fix, so the comparison checks only which notices came and how
// many.
Log Sorted(Log log) {
    std::sort(log.begin(), log.end());
    return log;
}

}  // namespace

// Empty subclass so the tests below share the fixture's root, its log and its event helpers under
// one suite name.
class WidgetBase : public widgettest::WidgetFixture {};

TEST_F(WidgetBase, NotificationsAtEndOfEvent) {
    // One scenario: change runs between two end-of-event passes, and expected lists the notices
    // that the second pass must produce.
    struct Case {
        const char* name;
        std::function<void(Probe* a, Probe* child, Probe* b)> change;
        Log expected;  // sorted
    };
    const Case cases[] = {
        {"move twice gives one notice",
         [](Probe* a, Probe*, Probe*) {
             // Two moves inside one event collapse into one notice for a and one for its child,
             // which moves with it.
             a->Move(20, 20);
             a->Move(30, 30);
         },
         {"a.Move", "child.Move"}},
        {"move away and back gives none",
         [](Probe* a, Probe*, Probe*) {
             // Notices compare against the state at the last end of event, not against the calls
             // made: back at (10, 10), nothing has changed.
             a->Move(20, 20);
             a->Move(10, 10);
         },
         {}},
        {"move to the same place gives none",
         [](Probe* a, Probe*, Probe*) { a->Move(10, 10); },
         {}},
        {"moving a child leaves the parent alone",
         [](Probe*, Probe* c, Probe*) { c->Move(1, 2); },
         {"child.Move"}},
        {"reshape", [](Probe* a, Probe*, Probe*) { a->Reshape(70, 70); }, {"a.Reshape"}},
        {"reshape and back",
         [](Probe* a, Probe*, Probe*) {
             a->Reshape(70, 70);
             a->Reshape(60, 60);
         },
         {}},
        {"hide reaches visible descendants",
         [](Probe* a, Probe*, Probe*) { a->Hide(); },
         {"a.Invisible", "child.Invisible"}},
        {"hide then show gives none",
         [](Probe* a, Probe*, Probe*) {
             a->Hide();
             a->Show();
         },
         {}},
        {"focus moves from a to b",
         [](Probe* a, Probe*, Probe* b) {
             // The grab is flushed by its own end of event so that a's GotFocus is heard. Without
             // it, the grab and the loss would cancel and a would log nothing.
             a->GrabKeyboardFocus();
             glow::Glow::EndEvent();
             a->WidgetRoot()->SetKeyboardFocus(b);
         },
         {"a.GotFocus", "a.LostFocus", "b.GotFocus"}},
        {"focus given and taken back gives none",
         [](Probe* a, Probe*, Probe*) {
             // The focus changes hands three times within one event, yet only the net result
             // against the previous pass is reported: a started without it and ends with it.
             a->GrabKeyboardFocus();
             a->RelinquishKeyboardFocus();  // passes to b ...
             a->GrabKeyboardFocus();        // ... and comes back
         },
         {"a.GotFocus"}},
    };
    // Fresh widgets and a fresh log for each case keep one case's notices out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log caseLog;
        auto* a = new Probe(Root(), nullptr, "a", &caseLog, 10, 10, 60, 60);
        auto* child = new Probe(Root(), a, "child", &caseLog, 5, 5, 20, 20);
        auto* b = new Probe(Root(), nullptr, "b", &caseLog, 100, 10, 60, 60);
        // Both join the keyboard ring, so the focus has somewhere to go when a gives it up.
        a->RegisterKeyboardEvents();
        b->RegisterKeyboardEvents();
        // Flushes the creation first, so the next check shows that a new widget starts from a
        // recorded state with nothing pending.
        EndEvent();
        EXPECT_TRUE(caseLog.empty()) << "a new widget gets no notice";
        c.change(a, child, b);
        EndEvent();
        EXPECT_EQ(Sorted(caseLog), c.expected);
        delete a;
        delete b;
        // Ends the event while caseLog still exists, so the next case starts with no pending pass.
        EndEvent();
    }
}

TEST_F(WidgetBase, NoticesOfOneWidgetInTheirOrder) {
    auto* a = new Probe(Root(), nullptr, "a", &log, 10, 10, 20, 20);
    a->RegisterKeyboardEvents();
    // a is hidden and flushed beforehand so that the Show below is a real change that yields
    // Visible.
    a->Hide();
    EndEvent();
    log.clear();
    a->Show();
    a->Move(15, 15);
    a->Reshape(30, 30);
    a->GrabKeyboardFocus();
    EndEvent();
    // The order is set by the pass, not by the calls: Show, Move, Reshape and Grab were called,
    // yet Visible, Reshape, Move and GotFocus come out.
    EXPECT_EQ(log, (Log{"a.Visible", "a.Reshape", "a.Move", "a.GotFocus"}));
    log.clear();
    a->Move(10, 10);
    a->Reshape(20, 20);
    a->Hide();  // takes the focus away as well
    EndEvent();
    // The opposite set of changes follows the same order, with LostFocus before Invisible at the
    // end.
    EXPECT_EQ(log, (Log{"a.Reshape", "a.Move", "a.LostFocus", "a.Invisible"}));
}

TEST_F(WidgetBase, VisibilityUnderHiddenParent) {
    auto* parent = new Probe(Root(), nullptr, "parent", &log, 10, 10, 100, 100);
    parent->Hide();
    EndEvent();
    log.clear();
    // Created under a hidden parent, the child is not visible, and its mouse registration does not
    // put it into the root's list yet.
    auto* child = new Probe(Root(), parent, "child", &log, 5, 5, 20, 20);
    child->RegisterMouseEvents();
    EXPECT_FALSE(child->IsVisible());
    EXPECT_FALSE(Listed(Root()->MouseWidgets(), child));
    // Showing the parent shows the child and lists it at once; the Visible notices for both come
    // with the end of event.
    parent->Show();
    EndEvent();
    EXPECT_TRUE(child->IsVisible());
    EXPECT_TRUE(Listed(Root()->MouseWidgets(), child));
    EXPECT_EQ(Sorted(log), (Log{"child.Visible", "parent.Visible"}));

    // A child hidden by its own Hide stays hidden when the parent comes back.
    child->Hide();
    // Hiding and showing the parent within one event must not undo the child's own Hide.
    parent->Hide();
    parent->Show();
    EndEvent();
    EXPECT_FALSE(child->IsVisible());
    EXPECT_FALSE(Listed(Root()->MouseWidgets(), child));
}

TEST_F(WidgetBase, NotificationPassSurvivesDeletionAndNewRecords) {
    auto* a = new Probe(Root(), nullptr, "a", &log, 10, 10, 20, 20);
    auto* b = new Probe(Root(), nullptr, "b", &log, 40, 10, 20, 20);
    auto* c = new Probe(Root(), nullptr, "c", &log, 70, 10, 20, 20);
    EndEvent();
    // Whichever of a and b is told first deletes the other; c is changed
    // from inside the pass and must still hear of it.
    Probe* survivor = nullptr;
    // Both handlers capture by reference and share survivor. Whichever runs first sets it, deletes
    // the other and moves c, so the deleted probe is never told, and the guard keeps any later run
    // from acting again.
    a->onMove = [&] {
        if (survivor == nullptr) {
            survivor = a;
            delete b;
            c->Move(75, 10);
        }
    };
    b->onMove = [&] {
        if (survivor == nullptr) {
            survivor = b;
            delete a;
            c->Move(75, 10);
        }
    };
    // Both are moved, so both are pending in the same pass when the first handler deletes the
    // other.
    a->Move(11, 10);
    b->Move(41, 10);
    EndEvent();
    ASSERT_NE(survivor, nullptr);
    // Which of a and b is told first is left open, so the expected log is built from the survivor.
    const std::string told = survivor == a ? "a.Move" : "b.Move";
    EXPECT_EQ(Sorted(log), Sorted(Log{told, "c.Move"}));
}

TEST_F(WidgetBase, HandlerThatAlwaysChangesItsWidgetEndsThePass) {
    auto* a = new Probe(Root(), nullptr, "a", &log, 10, 10, 20, 20);
    EndEvent();
    // Each Reshape notice widens a by one pixel more, so a pass that re-ran a widget until it
    // settled would never end.
    a->onReshape = [a] { a->Reshape(a->Width() + 1, a->Height()); };
    // The width goes from 20 to 21 here. The handler makes it 22 in the first pass and 23 in the
    // second, each change waiting for the next end of event.
    a->Reshape(21, 20);
    EndEvent();  // must end
    EXPECT_EQ(log, (Log{"a.Reshape"}));
    EndEvent();  // the change made by the handler is reported next time
    EXPECT_EQ(log, (Log{"a.Reshape", "a.Reshape"}));
    EXPECT_EQ(a->Width(), 23);
}

TEST_F(WidgetBase, HitTestingEdgesAndOrder) {
    // a spans x 10 to 60 and y 20 to 50, both far edges included. b starts at (40, 30), so the two
    // overlap in x 40 to 60 and y 30 to 50.
    auto* a = new Probe(Root(), nullptr, "a", &log, 10, 20, 50, 30);
    auto* b = new Probe(Root(), nullptr, "b", &log, 40, 30, 50, 30);  // overlaps a
    auto* quiet = new Probe(Root(), nullptr, "quiet", &log, 200, 20, 30, 30);
    // quiet is never registered for the mouse.
    a->RegisterMouseEvents();
    b->RegisterMouseEvents();
    struct {
        int x, y;
        GlowWidget* hit;
        int localX, localY;
    } cases[] = {
        {10, 20, a, 0, 0},           {60, 50, a, 50, 30},  // both far edges count
        {9, 20, nullptr, 9, 20},     {61, 50, b, 21, 20},
        {45, 35, a, 35, 15},  // overlap: registered first wins
        {90, 60, b, 50, 30},         {91, 60, nullptr, 91, 60},
        {210, 30, nullptr, 210, 30},  // a widget that wants no mouse is not hit
    };
    // FindWidget takes x and y by reference. On a hit they become the hit widget's local
    // coordinates: (61, 50) on b at (40, 30) gives (21, 20). On a miss they stay as passed.
    for (const auto& c : cases) {
        int x = c.x, y = c.y;
        EXPECT_EQ(Root()->FindWidget(x, y), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(x, c.localX);
        EXPECT_EQ(y, c.localY);
    }
    // Deactivated and reactivated, a comes after b.
    a->Deactivate();
    EndEvent();
    int x = 45, y = 35;
    EXPECT_EQ(Root()->FindWidget(x, y), b);
    a->Activate();
    EndEvent();
    x = 45, y = 35;
    EXPECT_EQ(Root()->FindWidget(x, y), b);
    x = 15, y = 25;
    EXPECT_EQ(Root()->FindWidget(x, y), a);
    // Hidden: in no list.
    b->Hide();
    x = 45, y = 35;
    EXPECT_EQ(Root()->FindWidget(x, y), a);
    (void)quiet;
}

TEST_F(WidgetBase, MouseRoutingPerButton) {
    // One GLUT mouse call: a window position and, for press and release, the button; a drag
    // ignores the button.
    struct Step {
        char what;  // p press, r release, d drag
        int x, y, button;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Log expected;
    };
    // a at (10, 10) 50 x 30, b at (100, 10) 50 x 30.
    const Case cases[] = {
        {"press on nothing reaches nobody", {{'p', 80, 80, 0}, {'r', 20, 20, 0}}, {}},
        {"drag and release go to the widget of the press",
         {{'p', 20, 15, 0}, {'d', 120, 15, 0}, {'r', 120, 15, 0}},
         {"a.Down(0,10,5,0)", "a.Drag(110,5)", "a.Up(0,110,5,0)"}},
        {"two buttons on two widgets: one drag each",
         {{'p', 20, 15, 0},
          {'p', 110, 15, 2},
          {'d', 30, 20, 0},
          {'r', 30, 20, 0},
          {'r', 30, 20, 2}},
         {"a.Down(0,10,5,0)", "b.Down(2,10,5,0)", "a.Drag(20,10)", "b.Drag(-70,10)",
          "a.Up(0,20,10,0)", "b.Up(2,-70,10,0)"}},
        {"two buttons on one widget: one drag",
         {{'p', 20, 15, 0}, {'p', 20, 15, 1}, {'d', 21, 15, 0}, {'r', 21, 15, 1}, {'r', 21, 15, 0}},
         {"a.Down(0,10,5,0)", "a.Down(1,10,5,0)", "a.Drag(11,5)", "a.Up(1,11,5,0)",
          "a.Up(0,11,5,0)"}},
        {"the wheel neither cancels nor steals a gesture",
         {{'p', 20, 15, 2},
          {'p', 110, 15, 3},
          {'r', 110, 15, 3},
          {'p', 110, 15, 4},
          {'r', 110, 15, 4},
          {'d', 25, 15, 0},
          {'r', 25, 15, 2}},
         {"a.Down(2,10,5,0)", "a.Drag(15,5)", "a.Up(2,15,5,0)"}},
        {"release without press reaches nobody", {{'r', 20, 15, 1}}, {}},
    };
    // In the two-widget case, the press at (20, 15) reaches a at local (10, 5) and the one at
    // (110, 15) reaches b at (10, 5). The drag at (30, 20) goes to both, each in its own
    // coordinates, so b sees (-70, 10). The wheel case presses buttons 3 and 4, which freeglut
    // uses for the wheel, on b: b logs nothing and the drag still reaches a.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log caseLog;
        auto* a = new Probe(Root(), nullptr, "a", &caseLog, 10, 10, 50, 30);
        auto* b = new Probe(Root(), nullptr, "b", &caseLog, 100, 10, 50, 30);
        a->RegisterMouseEvents();
        b->RegisterMouseEvents();
        // Steps run in order against the same pair of widgets, so a press binds its button to a
        // widget for the later steps.
        for (const Step& s : c.steps) {
            if (s.what == 'p') Press(s.x, s.y, s.button);
            if (s.what == 'r') Release(s.x, s.y, s.button);
            if (s.what == 'd') Drag(s.x, s.y);
        }
        EXPECT_EQ(caseLog, c.expected);
        // After every case, no button from 0 to 2 may stay bound, including when the press hit
        // nothing or the release had no press.
        for (int button = 0; button < 3; ++button) EXPECT_EQ(Root()->ButtonWidget(button), nullptr);
        delete a;
        delete b;
    }
}

TEST_F(WidgetBase, ModifiersReachTheWidget) {
    auto* a = new Probe(Root(), nullptr, "a", &log, 10, 10, 50, 30);
    a->RegisterMouseEvents();
    a->RegisterKeyboardEvents();
    a->GrabKeyboardFocus();
    // The last field of Down, Up and Key is the modifier mask: GLUT_ACTIVE_SHIFT is 1,
    // GLUT_ACTIVE_CTRL is 2 and GLUT_ACTIVE_ALT is 4.
    Press(20, 15, 0, GLUT_ACTIVE_SHIFT);
    Release(20, 15, 0, GLUT_ACTIVE_CTRL);
    Key('q', GLUT_ACTIVE_ALT);
    Special(GLUT_KEY_LEFT);
    // The grab's GotFocus is logged after Down, so it waits for the press's event to end. The
    // special key arrives as 356, which is GLUT_KEY_LEFT (100) plus 256, keeping it apart from
    // character codes. The key position (-5, -5) is a's local form of window point (5, 5).
    EXPECT_EQ(log, (Log{"a.Down(0,10,5,1)", "a.GotFocus", "a.Up(0,10,5,2)", "a.Key(113,-5,-5,4)",
                        "a.Key(356,-5,-5,0)"}));
}

TEST_F(WidgetBase, FocusRing) {
    auto* a = new Probe(Root(), nullptr, "a", &log, 10, 10, 20, 20);
    auto* b = new Probe(Root(), nullptr, "b", &log, 40, 10, 20, 20);
    auto* c = new Probe(Root(), nullptr, "c", &log, 70, 10, 20, 20);
    // outsider never registers for the keyboard, so it is not in the ring.
    auto* outsider = new Probe(Root(), nullptr, "x", &log, 100, 10, 20, 20);
    for (Probe* p : {a, b, c}) p->RegisterKeyboardEvents();
    glow::GlowWidgetRoot* root = Root();

    // With no focus, advancing picks the first ring member. Two more steps reach c, and one more
    // wraps to a.
    root->AdvanceKeyboardFocus();
    EXPECT_EQ(root->GetKeyboardFocus(), a) << "no focus: the first widget gets it";
    root->AdvanceKeyboardFocus();
    root->AdvanceKeyboardFocus();
    EXPECT_EQ(root->GetKeyboardFocus(), c);
    root->AdvanceKeyboardFocus();
    EXPECT_EQ(root->GetKeyboardFocus(), a) << "wraps from the last to the first";
    EXPECT_TRUE(a->HasKeyboardFocus());
    EXPECT_FALSE(c->HasKeyboardFocus());

    // A refused request leaves both the root's focus and each widget's own flag as they were.
    EXPECT_FALSE(root->SetKeyboardFocus(outsider)) << "not in the ring: refused";
    EXPECT_EQ(root->GetKeyboardFocus(), a);
    EXPECT_FALSE(outsider->HasKeyboardFocus());
    EXPECT_TRUE(a->HasKeyboardFocus());

    root->SetKeyboardFocus(c);
    // c holds the focus and leaves the ring, and the focus wraps to a, the first member.
    c->UnregisterKeyboardEvents();
    EXPECT_EQ(root->GetKeyboardFocus(), a) << "the last one leaving hands on to the first";
    // Hiding a passes the focus to b, the member that is left. Deleting b then empties the ring.
    a->Hide();
    EXPECT_EQ(root->GetKeyboardFocus(), b) << "hiding hands the focus on";
    EXPECT_FALSE(a->HasKeyboardFocus());
    delete b;
    EXPECT_EQ(root->GetKeyboardFocus(), nullptr) << "the only one leaving leaves no focus";
    EXPECT_TRUE(Root()->KeyboardWidgets().empty());

    // Showing a does not give it the focus back; the focus is set explicitly and then cleared with
    // nullptr.
    a->Show();
    root->SetKeyboardFocus(a);
    root->SetKeyboardFocus(nullptr);
    EXPECT_EQ(root->GetKeyboardFocus(), nullptr);
    EXPECT_FALSE(a->HasKeyboardFocus());
    // With no focus, a key reaches no widget.
    Key('k');
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.Key(107,-5,-5,0)"), 0);
}

TEST_F(WidgetBase, FocusPassesOverWidgetsOnTheirWayOut) {
    auto* a = new Probe(Root(), nullptr, "a", &log, 10, 10, 20, 20);
    auto* b = new Probe(Root(), nullptr, "b", &log, 40, 10, 20, 20);
    auto* c = new Probe(Root(), nullptr, "c", &log, 70, 10, 20, 20);
    for (Probe* p : {a, b, c}) p->RegisterKeyboardEvents();
    a->GrabKeyboardFocus();
    // Deactivation takes b out only at the end of the event, yet passing the focus on from the
    // hidden a already skips b and lands on c.
    b->Deactivate();  // leaves the ring at the end of the event
    a->Hide();
    EXPECT_EQ(Root()->GetKeyboardFocus(), c);
    EndEvent();
    EXPECT_FALSE(b->HasKeyboardFocus());
    // c is now the only ring member, so advancing leaves the focus on c.
    Root()->AdvanceKeyboardFocus();
    EXPECT_EQ(Root()->GetKeyboardFocus(), c) << "nobody else can take it";
    EXPECT_TRUE(c->HasKeyboardFocus());
}

// While a modal window blocks the widgets' window, nobody can take the
// focus: it waits for the widget that held it, which holds it again (and
// hears so) once the window is active again, so that keys reach it. The
// focus that another widget took, or a widget that left the ring for
// another reason meanwhile, is not given back.
TEST_F(WidgetBase, TheFocusComesBackWhenTheBlockedWindowIsActiveAgain) {
    struct Case {
        const char* name;
        bool blockTheWindow;  // else b alone is deactivated
        std::function<void(Probe*& b)> meanwhile;
        const char* focused;  // afterwards: "a", "b" or "" for none
    };
    const Case cases[] = {
        {"the window blocked", true, [](Probe*&) {}, "b"},
        {"the window blocked, b hidden and shown", true,
         [](Probe*& b) {
             b->Hide();
             b->Show();
         },
         ""},
        {"the window blocked, b out of the ring and back", true,
         [](Probe*& b) {
             b->UnregisterKeyboardEvents();
             b->RegisterKeyboardEvents();
         },
         ""},
        {"the window blocked, b deleted", true,
         [](Probe*& b) {
             delete b;
             b = nullptr;
         },
         ""},
        {"b alone deactivated: a takes the focus", false, [](Probe*&) {}, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log caseLog;
        auto* a = new Probe(Root(), nullptr, "a", &caseLog, 10, 10, 20, 20);
        auto* b = new Probe(Root(), nullptr, "b", &caseLog, 40, 10, 20, 20);
        for (Probe* p : {a, b}) p->RegisterKeyboardEvents();
        b->GrabKeyboardFocus();
        EndEvent();
        // A second window, used only to be pushed as modal; it is destroyed at the end of each
        // case.
        glow::GlowWindow dialog("dialog", 400, 0, 50, 50, glow::GlowDisplayMode::doubleBuffer,
                                glow::GlowEventMask());
        if (c.blockTheWindow) {
            // Pushing it blocks the widgets' window, and after the end of event the root holds no
            // focus. In the other branch only b leaves the ring, so the focus moves on to a.
            glow::Glow::PushModal(&dialog);
        } else {
            b->Deactivate();
        }
        EndEvent();
        EXPECT_EQ(Root()->GetKeyboardFocus(), c.blockTheWindow ? nullptr : a);
        // meanwhile takes b by reference so that the deletion case can null it for the checks and
        // the delete below.
        c.meanwhile(b);
        EndEvent();
        if (c.blockTheWindow) {
            glow::Glow::PopModal();
        } else {
            b->Activate();
        }
        // The first end of event after unblocking settles the focus. The log is cleared, and any
        // GotFocus this gives is heard at the following end of event.
        EndEvent();
        caseLog.clear();
        EndEvent();
        const std::string focused = c.focused;
        Probe* const expected = focused == "a" ? a : focused == "b" ? b : nullptr;
        EXPECT_EQ(Root()->GetKeyboardFocus(), expected);
        if (b != nullptr) {
            EXPECT_EQ(b->HasKeyboardFocus(), focused == "b");
        }
        // The position (-35, -5) is b's local form of the same window point (5, 5) that a saw as
        // (-5, -5).
        Key('k');
        if (focused == "b") {
            EXPECT_EQ(caseLog, (Log{"b.GotFocus", "b.Key(107,-35,-5,0)"}));
        }
        delete a;
        // Deleting a null b does nothing.
        delete b;
        EndEvent();
    }
}

// The focus waits only for a widget that left the ring for being inactive:
// the only text field of an active window, deactivated while focused and
// activated again, takes the focus back, and keys reach it; hidden while
// focused and shown again, it leaves for good, and keys reach nobody.
TEST_F(WidgetBase, TheOnlyFieldTakesTheFocusBackOnlyAfterBeingInactive) {
    const struct {
        const char* name;
        void (GlowWidget::*leave)();
        void (GlowWidget::*rejoin)();
        bool focusedAgain;
    } cases[] = {
        {"deactivated and activated again", &GlowWidget::Deactivate, &GlowWidget::Activate, true},
        {"hidden and shown again", &GlowWidget::Hide, &GlowWidget::Show, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The caret sits at the end of "ab", so a typed 'c' is appended and gives "abc", but only
        // when the field holds the focus.
        glow::GlowTextFieldParams params;
        params.x = 10;
        params.y = 10;
        params.text = "ab";
        params.selectionStart = 2;
        params.selectionEnd = 2;
        auto* field = new glow::GlowTextFieldWidget(Root(), params);
        field->GrabKeyboardFocus();
        EndEvent();
        ASSERT_TRUE(field->HasKeyboardFocus());
        (field->*c.leave)();
        EndEvent();
        // With the field out of the ring for either reason, no other widget can take the focus.
        EXPECT_EQ(Root()->GetKeyboardFocus(), nullptr);
        (field->*c.rejoin)();
        EndEvent();
        // The focus that the activation notices give is heard at the end
        // of the next event.
        EndEvent();
        EXPECT_EQ(Root()->GetKeyboardFocus(), c.focusedAgain ? field : nullptr);
        EXPECT_EQ(field->HasKeyboardFocus(), c.focusedAgain);
        // The caret's blink task is pending only while the field holds the focus.
        EXPECT_EQ(field->BlinkTask().IsPending(), c.focusedAgain) << "the caret's blink";
        Key('c');
        EXPECT_STREQ(field->GetText(), c.focusedAgain ? "abc" : "ab");
        delete field;
        EndEvent();
    }
}

TEST_F(WidgetBase, KeyboardFiltersStopKeys) {
    class EnterStopper : public glow::GlowWidgetKeyboardFilter {
    public:
        int calls = 0;

    protected:
        // Returning false stops the key: 13, the carriage return, is stopped, and every other key
        // passes.
        bool Filter(glow::GlowWidgetKeyboardData& data) override {
            ++calls;
            return data.key != 13;
        }
    };
    EnterStopper first, second;
    auto* a = new Probe(Root(), nullptr, "a", &log, 10, 10, 20, 20);
    a->RegisterKeyboardEvents();
    a->GrabKeyboardFocus();
    EndEvent();
    log.clear();
    Root()->AddKeyboardFilter(&first);
    // first is added twice but is called once per key below, so it was bound only once.
    Root()->AddKeyboardFilter(&first);  // bound once
    Root()->AddKeyboardFilter(&second);
    Key(13);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0) << "a stopped key does not reach later filters";
    EXPECT_TRUE(log.empty());
    Key('a');
    EXPECT_EQ(first.calls, 2);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(log, (Log{"a.Key(97,-5,-5,0)"}));
    delete a;
}

TEST_F(WidgetBase, DeletedWidgetLeavesEveryList) {
    // Deactivated or hidden earlier in the same event: the lists still hold
    // it until the end of the event, yet deleting it must leave no pointer.
    for (int how = 0; how < 3; ++how) {
        // how 0 deactivates, 1 hides and 2 unregisters the mouse, each in the same event as the
        // deletion.
        SCOPED_TRACE(how);
        auto* a = new Probe(Root(), nullptr, "a", &log, 10, 10, 50, 30);
        auto* b = new Probe(Root(), nullptr, "b", &log, 100, 10, 50, 30);
        for (Probe* p : {a, b}) {
            p->RegisterMouseEvents();
            p->RegisterKeyboardEvents();
        }
        a->GrabKeyboardFocus();
        // This press binds button 1 to a, and a holds the focus, so the deletion must clear the
        // binding and pass the focus to b.
        Press(20, 15, 1);
        if (how == 0) a->Deactivate();
        if (how == 1) a->Hide();
        if (how == 2) a->UnregisterMouseEvents();
        delete a;
        EXPECT_FALSE(Listed(Root()->MouseWidgets(), a));
        EXPECT_FALSE(Listed(Root()->KeyboardWidgets(), a));
        EXPECT_EQ(Root()->ButtonWidget(1), nullptr);
        EXPECT_EQ(Root()->GetKeyboardFocus(), b);
        EndEvent();
        // Later events must reach no freed widget: the release finds no binding, the press at a's
        // former place hits nothing, and the key goes to b.
        Release(20, 15, 1);  // the release of the deleted widget's press
        Press(20, 15);
        Key('z');
        delete b;
        EndEvent();
    }
}

TEST_F(WidgetBase, RegistrationFollowsActivation) {
    auto* a = new Probe(Root(), nullptr, "a", &log, 10, 10, 50, 30);
    a->RegisterMouseEvents();
    // Registering again adds no second entry.
    a->RegisterMouseEvents();
    EXPECT_EQ(std::count(Root()->MouseWidgets().begin(), Root()->MouseWidgets().end(), a), 1);
    a->Deactivate();
    EXPECT_TRUE(Listed(Root()->MouseWidgets(), a)) << "activation changes wait for the end";
    EndEvent();
    // After the end of event, a is out of the list and has heard Deactivate.
    EXPECT_FALSE(Listed(Root()->MouseWidgets(), a));
    EXPECT_EQ(log, (Log{"a.Deactivate"}));
    // Shown and re-registered while inactive: still out of the list.
    a->Hide();
    a->Show();
    // Unregistering and registering again while inactive keeps the registration but leaves a out
    // of the list.
    a->UnregisterMouseEvents();
    a->RegisterMouseEvents();
    EXPECT_FALSE(Listed(Root()->MouseWidgets(), a));
    // Activated, then hidden before the pass: the pass must not list a hidden widget, yet the Show
    // below lists it at once.
    a->Activate();
    a->Hide();  // hidden before the activation notice arrives
    EndEvent();
    EXPECT_FALSE(Listed(Root()->MouseWidgets(), a));
    a->Show();
    EXPECT_TRUE(Listed(Root()->MouseWidgets(), a));
    EndEvent();
    // Deactivated and reactivated in one event: no notice, still listed once.
    log.clear();
    a->Deactivate();
    a->Activate();
    EndEvent();
    // gtest builds the streamed message only when the check fails, so log.front() is read only
    // when log is not empty.
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_EQ(std::count(Root()->MouseWidgets().begin(), Root()->MouseWidgets().end(), a), 1);
}

namespace {

// A probe that reports, as it is deleted, what its root holds at that moment
// (before the widget base takes it out of the root).
class Witness : public Probe {
public:
    using Probe::Probe;
    // The derived destructor body runs before the base destructor, while onDelete is still a live
    // member.
    ~Witness() override {
        if (onDelete) onDelete();
    }
    // Set by the test to take a snapshot of the root's state at deletion.
    std::function<void()> onDelete;
};

}  // namespace

TEST_F(WidgetBase, DestroyingTheWindowWithFocusedWidgets) {
    // A second window with its own root, apart from the fixture's.
    auto* fixed = new glow::GlowFixedSizeWidgetWindow();
    glow::GlowWidgetWindowParams params;
    params.width = 120;
    params.height = 80;
    params.title = "fixed";
    fixed->Init(params);
    const int fixedId = fixed->WindowId();
    // Counted before the delete, so the check below proves that exactly this one window leaves the
    // global list.
    const std::size_t windows = glow::Glow::Windows().size();
    Log fixedLog;
    auto* panel = new Probe(fixed, nullptr, "p", &fixedLog, 0, 0, 120, 80);
    auto* a = new Witness(fixed, panel, "a", &fixedLog, 10, 10, 20, 20);
    auto* b = new Witness(fixed, nullptr, "b", &fixedLog, 40, 10, 20, 20);
    for (Probe* p : {static_cast<Probe*>(a), static_cast<Probe*>(b)}) {
        p->RegisterMouseEvents();
        p->RegisterKeyboardEvents();
    }
    a->GrabKeyboardFocus();  // its notice is still pending when the window goes
    // The window drops its widgets before it deletes them: as the panel
    // (with a inside) and then b go, the root holds none of them, so no
    // focus passes from a to b, which would be noted (with memory) inside
    // a destructor for a window that sees no further event.
    GlowWidget* focusWhenAGoes = nullptr;
    GlowWidget* focusWhenBGoes = nullptr;
    std::vector<GlowWidget*> mouseWhenBGoes, keysWhenBGoes;
    glow::GlowWidgetRoot* root = fixed;  // the part that outlives the widgets
    // The lambdas capture the test's locals by reference; these outlive the delete below.
    a->onDelete = [&] { focusWhenAGoes = root->GetKeyboardFocus(); };
    b->onDelete = [&] {
        focusWhenBGoes = root->GetKeyboardFocus();
        mouseWhenBGoes = root->MouseWidgets();
        keysWhenBGoes = root->KeyboardWidgets();
    };
    delete fixed;  // must end, and ASan sees no use of a freed widget or root
    EXPECT_EQ(focusWhenAGoes, nullptr);
    EXPECT_EQ(focusWhenBGoes, nullptr) << "the focus passed on inside a going window";
    EXPECT_TRUE(mouseWhenBGoes.empty());
    EXPECT_TRUE(keysWhenBGoes.empty());
    // After deletion, the id maps to no window.
    EXPECT_EQ(glow::Glow::WindowForId(fixedId), nullptr);
    EXPECT_EQ(glow::Glow::Windows().size(), windows - 1);
    EndEvent();
    // Neither a's pending focus notice nor b's reaches a deleted widget.
    EXPECT_TRUE(fixedLog.empty()) << fixedLog.front();
    // The fixture's own root is left without focus by the other window's widgets.
    EXPECT_EQ(Root()->GetKeyboardFocus(), nullptr);
}

TEST_F(WidgetBase, FixedSizeWidgetWindowServesItsWidgets) {
    auto* fixed = new glow::GlowFixedSizeWidgetWindow();
    fixed->Init(
        "fixed", 300, 300, 90, 60, glow::GlowDisplayMode::doubleBuffer,
        glow::GlowEventMask(glow::GlowEventMask::keyboardEvents | glow::GlowEventMask::mouseEvents |
                            glow::GlowEventMask::dragEvents),
        GlowColor(0, 0, 255, 255));
    // Automatic swapping is off, so the frame stays in the back buffer for the read-back after the
    // display call.
    fixed->SetAutoSwapBuffers(false);
    ASSERT_TRUE(glowtest::WaitUntilMapped(fixed));
    Log fixedLog;
    auto* a = new Probe(fixed, nullptr, "a", &fixedLog, 10, 10, 20, 20);
    a->RegisterMouseEvents();
    a->RegisterKeyboardEvents();
    a->GrabKeyboardFocus();
    // Clears the fixture's modifier value, so the events below log 0 as their last field.
    nextModifiers = 0;
    // The events go straight to this window: (15, 15) is a's local (5, 5), and the key at (12, 12)
    // becomes (2, 2).
    glowtest::SendMouse(fixed, 0, GLUT_DOWN, 15, 15);
    glowtest::SendMotion(fixed, 16, 15);
    glowtest::SendMouse(fixed, 0, GLUT_UP, 16, 15);
    glowtest::SendKey(fixed, 'k', 12, 12);
    EXPECT_EQ(fixedLog, (Log{"a.Down(0,5,5,0)", "a.GotFocus", "a.Drag(6,5)", "a.Up(0,6,5,0)",
                             "a.Key(107,2,2,0)"}));
    glowtest::SendDisplay(fixed);
    // Waits until drawing has finished before the read-back.
    glFinish();
    const glowtest::Pixels p = glowtest::ReadBackBuffer(0, 0, 90, 60);
    EXPECT_EQ(p.At(80, 5)[2], 255) << "the window's back colour";
    EXPECT_EQ(p.At(80, 5)[0], 0);
    // Row 44 of the read-back, counted from the bottom, is window row 15 counted downwards, which
    // lies inside a. A probe with no colour set paints red.
    EXPECT_EQ(p.At(15, 60 - 1 - 15)[0], 255) << "the widget, y counted downwards";
    delete fixed;
    EndEvent();
}

TEST_F(WidgetBase, AutoPackPlacementAndFailures) {
    // Marks a bound as absent.
    const int U = glow::unspecifiedPos;
    struct Case {
        const char* name;
        int left, right, top, bottom, hOption, vOption;
        int result, x, y;
    };
    // A 40 x 20 widget of fixed size starting at (5, 7).
    const Case cases[] = {
        {"default keeps everything", U, U, U, U, glow::preferredSize, glow::preferredSize,
         glow::packDone, 5, 7},
        {"near edges", 10, 100, 20, 80, glow::preferredSize | glow::leftPos,
         glow::preferredSize | glow::topPos, glow::packDone, 10, 20},
        {"far edges", 10, 100, 20, 80, glow::noReshape | glow::rightPos,
         glow::noReshape | glow::bottomPos, glow::packDone, 60, 60},
        {"centred", 10, 101, 20, 81, glow::noReshape | glow::centerPos,
         glow::noReshape | glow::centerPos, glow::packDone, 35, 40},
        {"centred on the left bound", -15, U, 3, U, glow::noReshape | glow::centerPos,
         glow::noReshape | glow::centerPos, glow::packDone, -35, -7},
        {"box too narrow", 0, 39, 0, 100, glow::preferredSize, glow::preferredSize,
         glow::packWidthFailed, 5, 7},
        {"box too low", 0, 100, 0, 19, glow::preferredSize, glow::preferredSize,
         glow::packHeightFailed, 5, 7},
        {"forced to another size", 0, 41, 0, 100, glow::forcedSize, glow::noReshape,
         glow::packWidthFailed, 5, 7},
        {"forced without a size", U, U, U, U, glow::forcedSize, glow::noReshape,
         glow::packWidthFailed, 5, 7},
        {"forced height without a size", U, U, U, U, glow::noReshape, glow::forcedSize,
         glow::packHeightFailed, 5, 7},
        {"far placement without its bound keeps x", 10, U, U, U, glow::rightPos, glow::noMove,
         glow::packDone, 5, 7},
        {"huge box does not overflow", -2000000000, 2000000000, INT_MIN + 1, INT_MAX,
         glow::preferredSize | glow::centerPos, glow::preferredSize | glow::rightPos,
         glow::packDone, -20, INT_MAX - 20},
    };
    // Worked cases for the 40 x 20 widget. Far edges give 100 - 40 = 60 and 80 - 20 = 60. Centred
    // gives 10 + (91 - 40) / 2 = 35 and 20 + (61 - 20) / 2 = 40 in integer division. A lone left
    // bound of -15 becomes the middle, giving -15 - 20 = -35, and likewise 3 - 10 = -7. The huge
    // box centres at 0 - 20 = -20 although right minus left exceeds int, and sits at INT_MAX - 20
    // vertically. A box 39 wide is one pixel short of 40, and every failure leaves the widget
    // where it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* w = new Probe(Root(), nullptr, "w", &log, 5, 7, 40, 20);
        // The margins start at -1, so a widget that left them untouched would sum to -4.
        int l = -1, r = -1, t = -1, b = -1;
        EXPECT_EQ(w->AutoPack(c.left, c.right, c.top, c.bottom, c.hOption, c.vOption, l, r, t, b),
                  c.result);
        EXPECT_EQ(w->PositionX(), c.x);
        EXPECT_EQ(w->PositionY(), c.y);
        EXPECT_EQ(w->Width(), 40);
        EXPECT_EQ(w->Height(), 20);
        EXPECT_EQ(l + r + t + b, 0) << "the base asks for no margins";
        delete w;
    }
    auto* w = new Probe(Root(), nullptr, "w", &log, 5, 7, 40, 20);
    // The default pack keeps the widget where it was.
    EXPECT_EQ(w->AutoPackDefault(), glow::packDone);
    EXPECT_EQ(w->PositionX(), 5);
}

TEST_F(WidgetBase, PaintViewportClippingAndHiddenWidgets) {
    const GlowColor grey(204, 204, 204, 255), red(255, 0, 0, 255), green(0, 255, 0, 255),
        blue(0, 0, 255, 255);
    // a at (10, 20), 30 x 10, covers x 10 to 39 and y 20 to 29. It is checked at both corners and
    // one pixel beyond each side; a probe with no colour set paints red, on a grey ground.
    auto* a = new Probe(Root(), nullptr, "a", &log, 10, 20, 30, 10);
    // The last argument makes clip cut its children to its own square from 100 to 139. inner at
    // (130, 130) is cut at 140, outside at (150, 100) lies wholly beyond the square, and nested at
    // (90, 90) is cut by clip to 100 to 109.
    auto* clip = new Probe(Root(), nullptr, "clip", &log, 100, 100, 40, 40, true);
    clip->SetColor(green);
    auto* inner = new Probe(Root(), clip, "inner", &log, 30, 30, 40, 40);
    inner->SetColor(blue);
    auto* outside = new Probe(Root(), clip, "outside", &log, 50, 0, 10, 10);
    outside->SetColor(red);
    auto* nested = new Probe(Root(), clip, "nested", &log, -10, -10, 20, 20, true);
    nested->SetColor(red);
    // Painted after the clipping widget: the whole window is open again.
    auto* late = new Probe(Root(), nullptr, "late", &log, 250, 150, 20, 20);
    late->SetColor(blue);
    auto* hidden = new Probe(Root(), nullptr, "hidden", &log, 200, 20, 40, 40);
    auto* hiddenChild = new Probe(Root(), hidden, "hc", &log, 5, 5, 10, 10);
    hiddenChild->SetColor(blue);
    hidden->Hide();
    Paint();
    Shot("base-paint");
    EXPECT_COLOR(Color(0, 0), grey);
    EXPECT_COLOR(Color(10, 20), red) << "top left of a, y counted downwards";
    EXPECT_COLOR(Color(39, 29), red);
    EXPECT_COLOR(Color(40, 20), grey);
    EXPECT_COLOR(Color(10, 30), grey);
    EXPECT_COLOR(Color(9, 20), grey);
    EXPECT_COLOR(Color(10, 19), grey);
    // inner starts at window point (130, 130), so (135, 135) lies inside it and inside clip.
    EXPECT_COLOR(Color(135, 135), blue) << "the child inside its clipping parent";
    EXPECT_COLOR(Color(141, 135), grey) << "the child is cut at the parent's edge";
    EXPECT_COLOR(Color(135, 141), grey);
    EXPECT_COLOR(Color(155, 105), grey) << "a child wholly outside draws nothing";
    // nested covers (100, 100) after clipping and is red; (99, 99) lies outside clip and stays
    // grey.
    EXPECT_COLOR(Color(100, 100), red) << "a clipping child of a clipping parent";
    EXPECT_COLOR(Color(99, 99), grey);
    EXPECT_COLOR(Color(110, 110), green);
    // hidden at (200, 20) and hc at (205, 25) both cover (210, 30), yet only grey shows.
    EXPECT_COLOR(Color(210, 30), grey) << "hidden widgets and their children draw nothing";
    EXPECT_COLOR(Color(220, 40), grey);
    // late at (250, 150) covers (255, 155); the cut of clip no longer applies.
    EXPECT_COLOR(Color(255, 155), blue);
    (void)a;
    (void)outside;
    (void)nested;
}

TEST_F(WidgetBase, WidgetWithoutAreaPaintsNothing) {
    auto* flat = new Probe(Root(), nullptr, "flat", &log, 10, 10, 0, 30, true);
    auto* child = new Probe(Root(), flat, "child", &log, 0, 0, 10, 10);
    auto* negative = new Probe(Root(), nullptr, "negative", &log, 50, 10, -5, 10);
    // Clears any error flags left by earlier GL calls, so the check below sees only errors from
    // this paint. A negative width passed to glScissor or glViewport would set GL_INVALID_VALUE.
    while (glGetError() != GL_NO_ERROR) {
    }
    Paint();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_COLOR(Color(12, 12), GlowColor(204, 204, 204, 255))
        << "the child of an empty clipping widget is cut away";
    (void)child;
    (void)negative;
}

TEST_F(WidgetBase, NormalizeCoordinates) {
    auto* w = new Probe(Root(), nullptr, "w", &log, 0, 0, 40, 20);
    float nx = 0, ny = 0;
    // Local pixels map to -1..1 across the widget with y flipped. (0, 0) is the top left, giving
    // (-1, 1); (30, 15) gives 30 / 40 * 2 - 1 = 0.5 and 1 - 15 / 20 * 2 = -0.5.
    w->NormalizeCoordinates(0, 0, nx, ny);
    EXPECT_FLOAT_EQ(nx, -1.0f);
    EXPECT_FLOAT_EQ(ny, 1.0f);
    w->NormalizeCoordinates(30, 15, nx, ny);
    EXPECT_FLOAT_EQ(nx, 0.5f);
    EXPECT_FLOAT_EQ(ny, -0.5f);
}

namespace {

// One line of text in white on black from its left edge, drawn with the
// widget's text helper; notes where the raster position ends.
class TextLine : public GlowWidget {
public:
    // Places itself at (kLeft, 10), 250 x 40, with no parent, under the given root.
    TextLine(glow::GlowWidgetRoot* root, glow::GlowFont font, const char* text)
        : font_(font), text_(text) {
        glow::GlowWidgetParams params;
        params.x = kLeft;
        params.y = 10;
        params.width = 250;
        params.height = 40;
        Init(root, nullptr, params);
    }
    static constexpr int kLeft = 10;
    // Window x of the raster position after the text; -1 until the widget is painted.
    float rasterEnd = -1.0f;

protected:
    void OnWidgetPaint() override {
        GlowColor(0, 0, 0, 255).Apply();
        // Fills the whole widget, whose drawing coordinates span -1 to 1, so the white text is the
        // only ink with a red channel of 255.
        glRectf(-1.0f, -1.0f, 1.0f, 1.0f);
        GlowColor(255, 255, 255, 255).Apply();
        DrawTextLine(-1.0f, font_, text_);
        GLfloat position[4];
        // GL_CURRENT_RASTER_POSITION is in window coordinates, so its x is where the next glyph
        // would start.
        glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
        rasterEnd = position[0];
    }

private:
    glow::GlowFont font_;
    const char* text_;
};

}  // namespace

TEST_F(WidgetBase, BytesAbove127MeasureAsTheyAreDrawn) {
    // Latin-1 letters, a no-break space and a byte of the 128..159 range:
    // GLUT's bitmap fonts have a glyph, blank or not, for every byte from 1.
    const char text[] = "\xe9t\xe9\xff\xa0\x80";
    const glow::GlowFont fonts[] = {glow::GlowFont::fixed8x13,   glow::GlowFont::fixed9x15,
                                    glow::GlowFont::helvetica10, glow::GlowFont::helvetica12,
                                    glow::GlowFont::helvetica18, glow::GlowFont::timesRoman10,
                                    glow::GlowFont::timesRoman24};
    for (int f = 0; f < 7; ++f) {
        SCOPED_TRACE(f);
        const glow::GlowFont font = fonts[f];
        int glut = 0;
        // Each byte is widened through unsigned char, so bytes above 127 reach GLUT as 128 to 255
        // rather than as negative values; the sum is what GLUT itself advances.
        for (const char* p = text; *p != '\0'; ++p)
            glut += glutBitmapWidth(static_cast<void*>(font), static_cast<unsigned char>(*p));
        EXPECT_EQ(font.StringWidth(text), glut);
        EXPECT_EQ(GlowWidget::StringWidth(font, text), glut);
        // The widget's static helper and the font's own method must agree for a byte above 127.
        EXPECT_EQ(GlowWidget::CharWidth(font, '\xe9'), font.CharWidth('\xe9'));
        EXPECT_GT(font.CharWidth('\xe9'), 0);

        auto* line = new TextLine(Root(), font, text);
        Paint();
        // Drawing moves on by exactly the measured width ...
        EXPECT_FLOAT_EQ(line->rasterEnd, static_cast<float>(TextLine::kLeft + glut));
        // ... and its ink lies inside it.
        int firstInk = -1, lastInk = -1;
        // Scans every column over rows 10 to 49, the widget's rows, for the white text's red
        // channel; the black fill never reaches 255 there.
        for (int x = 0; x < kWidth; ++x) {
            for (int y = 10; y < 50; ++y) {
                if (Color(x, y)[0] == 255) {
                    if (firstInk < 0) firstInk = x;
                    lastInk = x;
                }
            }
        }
        EXPECT_GE(firstInk, TextLine::kLeft) << "nothing drawn";
        EXPECT_LT(lastInk, TextLine::kLeft + glut);
        // Only the first font's frame is saved as a picture.
        if (f == 0) Shot("base-latin1-text");
        delete line;
        // Each font gets a fresh widget, and the event is ended, so the next paint holds no
        // earlier text.
        EndEvent();
    }
}
