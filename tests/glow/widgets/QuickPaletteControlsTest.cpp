// The quick palette's controls: every Add makes its widget in the panel
// and packs it there; the menu buttons', pop-up menus', scroll bars' and
// sliders' starting sizes, the receivers given to the Add operations,
// driven through the palette's own window, and the menu button's icon.

#include <GL/freeglut.h>
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "glow/core/GlowMenu.h"
#include "glow/widgets/GlowCheckBoxWidget.h"
#include "glow/widgets/GlowDismissPushButtonWidget.h"
#include "glow/widgets/GlowLabelWidget.h"
#include "glow/widgets/GlowLabeledHiddenTextFieldWidget.h"
#include "glow/widgets/GlowLabeledPopupMenuWidget.h"
#include "glow/widgets/GlowLabeledSliderWidget.h"
#include "glow/widgets/GlowLabeledTextFieldWidget.h"
#include "glow/widgets/GlowMenuButtonWidget.h"
#include "glow/widgets/GlowPanelWidget.h"
#include "glow/widgets/GlowPushButtonWidget.h"
#include "glow/widgets/GlowQuickPaletteSubwindow.h"
#include "glow/widgets/GlowQuickPanelWidget.h"
#include "glow/widgets/GlowQuickRadioGroupWidget.h"
#include "glow/widgets/GlowScrollBarWidget.h"
#include "glow/widgets/GlowSeparatorWidget.h"
#include "tests/glow/widgets/EveryWidget.h"
#include "tests/glow/widgets/WidgetFixture.h"

namespace {

using glow::Glow;
using glow::GlowColor;
using glow::GlowLabeledSliderWidget;
using glow::GlowQuickPalette;
using widgettest::Recorder;

// Tests that build quick palettes inside the fixture's window and drive them with synthetic GLUT
// mouse events sent to the palette's own subwindow.
class QuickPaletteControlsTest : public widgettest::WidgetFixture {
protected:
    glow::GlowQuickPaletteSubwindow* MakePalette() {
        // Builds a vertical palette in the fixture's window. The tests expect packed widgets to
        // sit at least 10 pixels inside the panel on each side.
        auto* palette = new glow::GlowQuickPaletteSubwindow(
            window, 0, 0, -1, -1, GlowQuickPalette::vertical, 0, 8, 10, 10);
        // Every creation, pack and deletion in these tests is followed by EndEvent.
        EndEvent();
        return palette;
    }
    // A press, drags and a release in the palette's window, at (dx, dy) from
    // the widget's top left.
    static void Press(glow::GlowSubwindow* palette, const glow::GlowWidget* w, int dx, int dy) {
        // Converts a widget-relative offset into the palette window's coordinates by adding the
        // widget's root position. The events go to the palette, not to the widget.
        glowtest::SendMouse(palette, 0, GLUT_DOWN, w->RootPositionX() + dx,
                            w->RootPositionY() + dy);
    }
    static void Drag(glow::GlowSubwindow* palette, const glow::GlowWidget* w, int dx, int dy) {
        glowtest::SendMotion(palette, w->RootPositionX() + dx, w->RootPositionY() + dy);
    }
    static void Release(glow::GlowSubwindow* palette, const glow::GlowWidget* w, int dx, int dy) {
        glowtest::SendMouse(palette, 0, GLUT_UP, w->RootPositionX() + dx, w->RootPositionY() + dy);
    }
};

// The class of a widget as its name is written: "glow::GlowLabelWidget".
std::string ClassOf(const glow::GlowWidget& w) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so unique_ptr frees it with std::free. It returns
    // null when demangling fails.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(w).name(), nullptr, nullptr, &status), std::free);
    // On failure (status non-zero) the mangled name is returned as is, which makes the class-name
    // comparison fail visibly instead of crashing on null.
    return status == 0 ? name.get() : typeid(w).name();
}

// Each Add of the palette, by the widget it makes; `menu` is for the menu
// button.
struct PaletteAdd {
    // Must equal the widget's kind name in widgettest::kEveryWidget. With "glow::" prefixed it
    // must also equal ClassOf of the made widget.
    const char* widget;
    // Adds one widget to the palette and returns it as a plain GlowWidget*. Only the menu button
    // row uses the menu argument.
    glow::GlowWidget* (*make)(GlowQuickPalette* palette, glow::GlowMenu* menu);
};

const PaletteAdd kAdds[] = {
    {"GlowQuickPanelWidget",
     [](GlowQuickPalette* p, glow::GlowMenu*) -> glow::GlowWidget* {
         // Gives the arranging panel a child panel, so it has content when packed, and returns the
         // arranging panel, not the child.
         glow::GlowQuickPanelWidget* panel = p->AddArrangingPanel(1, "Title", -1, -1, -1, -1, -1);
         panel->AddPanel(40, 20, 1);
         return panel;
     }},
    {"GlowPanelWidget",
     [](GlowQuickPalette* p, glow::GlowMenu*) -> glow::GlowWidget* {
         return p->AddPanel(40, 20, 1);
     }},
    {"GlowSeparatorWidget",
     [](GlowQuickPalette* p, glow::GlowMenu*) -> glow::GlowWidget* { return p->AddSeparator(2); }},
    {"GlowLabelWidget",
     [](GlowQuickPalette* p, glow::GlowMenu*) -> glow::GlowWidget* {
         return p->AddLabel("Label");
     }},
    {"GlowPushButtonWidget",
     [](GlowQuickPalette* p, glow::GlowMenu*) -> glow::GlowWidget* {
         return p->AddPushButton("Push", nullptr);
     }},
    {"GlowDismissPushButtonWidget",
     [](GlowQuickPalette* p, glow::GlowMenu*) -> glow::GlowWidget* {
         return p->AddDismissButton("Close", nullptr, nullptr);
     }},
    {"GlowCheckBoxWidget",
     [](GlowQuickPalette* p, glow::GlowMenu*) -> glow::GlowWidget* {
         return p->AddCheckBox("Check", 1, nullptr);
     }},
    {"GlowQuickRadioGroupWidget",
     [](GlowQuickPalette* p, glow::GlowMenu*) -> glow::GlowWidget* {
         // Two radio buttons are added, and the group itself is returned for the class and
         // position checks.
         glow::GlowQuickRadioGroupWidget* group =
             p->AddRadioGroup(GlowQuickPalette::vertical, 3, nullptr);
         group->AddRadioButton("One");
         group->AddRadioButton("Two");
         return group;
     }},
    {"GlowLabeledTextFieldWidget",
     [](GlowQuickPalette* p, glow::GlowMenu*) -> glow::GlowWidget* {
         return p->AddTextField(80, "text", "Text:");
     }},
    {"GlowLabeledHiddenTextFieldWidget",
     [](GlowQuickPalette* p, glow::GlowMenu*) -> glow::GlowWidget* {
         return p->AddHiddenTextField(80, "pw", '*', "Password:");
     }},
    {"GlowMenuButtonWidget",
     [](GlowQuickPalette* p, glow::GlowMenu* menu) -> glow::GlowWidget* {
         return p->AddMenuButton("File", menu, glow::GlowMenuButtonWidget::menuIcon);
     }},
    {"GlowLabeledPopupMenuWidget",
     [](GlowQuickPalette* p, glow::GlowMenu*) -> glow::GlowWidget* {
         // One item is added before the pop-up is returned and later packed.
         glow::GlowLabeledPopupMenuWidget* popup = p->AddPopupMenu("Colour", nullptr);
         popup->AddItem("Red");
         return popup;
     }},
    {"GlowScrollBarWidget",
     [](GlowQuickPalette* p, glow::GlowMenu*) -> glow::GlowWidget* {
         return p->AddScrollBar(0, 100, 10, 5, nullptr);
     }},
    {"GlowLabeledSliderWidget",
     [](GlowQuickPalette* p, glow::GlowMenu*) -> glow::GlowWidget* {
         return p->AddSlider(0.0, 1.0, 0.5, 0, 0, nullptr, "%.1f", nullptr);
     }},
};

// Each Add makes its widget in the palette's panel at the panel's origin;
// the pack places it within the panel's margins.
TEST_F(QuickPaletteControlsTest, EveryAddMakesItsWidgetInThePanel) {
    glow::GlowMenu menu;
    menu.AddEntry("Open", 1);
    // Each row gets a fresh palette, so the positions checked below are not shifted by widgets
    // from earlier rows.
    for (const PaletteAdd& add : kAdds) {
        SCOPED_TRACE(add.widget);
        glow::GlowQuickPaletteSubwindow* palette = MakePalette();
        glow::GlowWidget* made = add.make(palette, &menu);
        EXPECT_EQ(ClassOf(*made), std::string("glow::") + add.widget);
        EXPECT_EQ(made->Parent(), palette->QuickPanel());
        // Before packing, each Add leaves its widget at the panel's origin.
        EXPECT_EQ(made->PositionX(), 0);
        EXPECT_EQ(made->PositionY(), 0);
        // After the pack, the widget must lie at least 10 pixels inside every edge of the panel
        // and have a positive size.
        palette->Pack(false);
        EndEvent();
        const glow::GlowWidget* panel = palette->QuickPanel();
        EXPECT_GE(made->PositionX(), 10);
        EXPECT_GE(made->PositionY(), 10);
        EXPECT_GT(made->Width(), 0);
        EXPECT_GT(made->Height(), 0);
        EXPECT_LE(made->PositionX() + made->Width(), panel->Width() - 10);
        EXPECT_LE(made->PositionY() + made->Height(), panel->Height() - 10);
        // Deleting the palette also removes the widget made in it before the next row runs.
        delete palette;
        EndEvent();
    }
}

// Every widget that the palette makes has its row above.
TEST(QuickPaletteControls, EveryAddHasItsRow) {
    // Only kinds that name a palette Add are required to have a row. Their Add name is printed in
    // the failure message.
    for (const widgettest::WidgetKind& kind : widgettest::kEveryWidget) {
        if (kind.paletteAdd == nullptr) continue;
        bool found = false;
        // Matching is by exact name string, so the row's widget name must be spelled as in
        // kEveryWidget.
        for (const PaletteAdd& add : kAdds) found = found || std::string(add.widget) == kind.name;
        EXPECT_TRUE(found) << kind.name << " (" << kind.paletteAdd << ") has no row in the table "
                           << "of every Add of QuickPaletteControlsTest.cpp";
    }
}

TEST_F(QuickPaletteControlsTest, AddsTheControlsWithTheirStartingSizes) {
    glow::GlowMenu menu;
    menu.AddEntry("Open", 1);
    // Runs once per arrangement. The scroll bar and slider defaults (120x20 and 130x30 in
    // ParamsDefaultsTest) appear unchanged in a column and swapped in a row.
    for (int arrangement : {glow::GlowQuickPalette::vertical, glow::GlowQuickPalette::horizontal}) {
        SCOPED_TRACE(arrangement);
        const bool vertical = arrangement == glow::GlowQuickPalette::vertical;
        auto* palette =
            new glow::GlowQuickPaletteSubwindow(window, 0, 0, -1, -1, arrangement, 0, 8, 10, 10);
        glow::GlowMenuButtonWidget* button = palette->AddMenuButton("File", &menu, 1);
        glow::GlowLabeledPopupMenuWidget* popup = palette->AddPopupMenu("Colour", nullptr);
        glow::GlowScrollBarWidget* bar = palette->AddScrollBar(0, 100, 10, 5, nullptr);
        GlowLabeledSliderWidget* slider =
            palette->AddSlider(1.0, 100.0, 10.0, glow::logarithmic, 3, "%g", "%.0f", nullptr);
        // The starting sizes follow the arrangement.
        EXPECT_EQ(bar->Width(), vertical ? 120 : 20);
        EXPECT_EQ(bar->Height(), vertical ? 20 : 120);
        EXPECT_EQ(slider->Width(), vertical ? 130 : 30);
        EXPECT_EQ(slider->Height(), vertical ? 30 : 130);
        // The menu button keeps the address of the caller's menu, which outlives the palette in
        // this test.
        EXPECT_EQ(button->GetMenu(), &menu);
        EXPECT_EQ(popup->NumItems(), 0);
        // The scroll bar's fourth Add argument, 5, becomes its top entry.
        EXPECT_EQ(bar->GetTopEntry(), 5);
        EXPECT_DOUBLE_EQ(slider->GetValue(), 10.0);
        // The slider starts at 10.0, which prints as "10" under either "%g" or "%.0f", so this
        // line does not tell which format string the value label uses.
        EXPECT_STREQ(slider->ValueLabel()->GetText(), "10");
        // A pop-up without a receiver packs like any other control.
        popup->AddItem("Red");
        palette->Pack(false);
        EndEvent();
        // The pop-up is packed only after it has an item and is then expected to have a positive
        // width.
        EXPECT_GT(popup->Width(), 0);
        // The value label on the left in a column, above in a row.
        if (vertical) {
            EXPECT_LT(slider->ValueLabel()->PositionX(), 0);
        } else {
            EXPECT_LT(slider->ValueLabel()->PositionY(), 0);
        }
        // Everything inside the panel, in the order added.
        const int along[] = {vertical ? button->PositionY() : button->PositionX(),
                             vertical ? popup->PositionY() : popup->PositionX(),
                             vertical ? bar->PositionY() : bar->PositionX(),
                             vertical ? slider->PositionY() : slider->PositionX()};
        // Positions must strictly increase along the arrangement's axis. For example, in a column
        // the button's y must be less than the pop-up's y, and so on down to the slider.
        for (int i = 0; i + 1 < 4; ++i) EXPECT_LT(along[i], along[i + 1]);
        popup->OnItemChosen(0);  // nobody to tell
        delete palette;
        EndEvent();
    }
}

TEST_F(QuickPaletteControlsTest, ReceiversHearTheirControls) {
    // Each Recorder collects every message its control sends, in order, in messages.
    Recorder<glow::GlowPopupMenuMessage> popupHeard;
    Recorder<glow::GlowScrollBarMessage> barHeard;
    Recorder<glow::GlowSliderMessage> sliderHeard;
    glow::GlowQuickPaletteSubwindow* palette = MakePalette();
    glow::GlowLabeledPopupMenuWidget* popup = palette->AddPopupMenu("Colour", &popupHeard);
    popup->AddItem("Red");
    popup->AddItem("Green");
    // The bar's top entry starts at 50 so that a step on the minus arrow has room to go down.
    glow::GlowScrollBarWidget* bar = palette->AddScrollBar(0, 100, 10, 50, &barHeard);
    GlowLabeledSliderWidget* slider =
        palette->AddSlider(0.0, 1.0, 0.5, 0, 0, nullptr, nullptr, &sliderHeard);
    palette->Pack(false);
    EndEvent();

    // GLUT reports the pop-up's menu used over its face, then Green chosen.
    glutSetWindow(popup->Face()->WindowId());
    Glow::OnGlutMenuStatus(GLUT_MENU_IN_USE, 5, 5);
    Glow::OnGlutMenuStatus(GLUT_MENU_NOT_IN_USE, 5, 5);
    glutSetMenu(popup->Menu()->MenuId());
    Glow::OnGlutMenu(1);
    ASSERT_EQ(popupHeard.messages.size(), 1u);
    EXPECT_EQ(popupHeard.messages[0].widget, popup);
    EXPECT_EQ(popupHeard.messages[0].item, 1);

    // The bar's minus arrow, clicked.
    Press(palette, bar, 5, 10);
    Release(palette, bar, 5, 10);
    // The press and the release each send one message, both reporting 49. Only the second is
    // marked released, so the release does not step again.
    ASSERT_EQ(barHeard.messages.size(), 2u);
    for (const glow::GlowScrollBarMessage& m : barHeard.messages) {
        EXPECT_EQ(m.widget, bar);
        EXPECT_EQ(m.part, glow::GlowScrollBarWidget::minusArrowPart);
        EXPECT_EQ(m.topEntry, 49);
    }
    EXPECT_TRUE(barHeard.messages[1].released);

    // The slider's thumb, from the middle a quarter of its travel further.
    const int centre = slider->Width() / 2;
    const int quarter = (slider->Width() - slider->Height()) / 4;
    // Row 15 is the slider's vertical middle at its default height of 30. The press itself sends
    // no message, since only two are expected.
    Press(palette, slider, centre, 15);
    Drag(palette, slider, centre + quarter, 15);
    Release(palette, slider, centre + quarter, 15);
    // The drag sends a message that is not released, and the release sends a second one. Both
    // carry 0.75.
    ASSERT_EQ(sliderHeard.messages.size(), 2u);
    for (const glow::GlowSliderMessage& m : sliderHeard.messages) {
        EXPECT_EQ(m.widget, slider);
        EXPECT_DOUBLE_EQ(m.value, 0.75);
    }
    EXPECT_FALSE(sliderHeard.messages[0].released);
    EXPECT_TRUE(sliderHeard.messages[1].released);
}

// The icon asked for is the one the face shows: the menu icon a white page
// under a blue bar, the arrow a blue triangle, none nothing; each takes
// three quarters of the face's height beside the label.
TEST_F(QuickPaletteControlsTest, MenuButtonShowsTheIconAskedFor) {
    glow::GlowMenu menu;
    menu.AddEntry("Open", 1);
    const struct {
        const char* name;
        int iconType;
        // Whether pure blue, and whether pure white, pixels are expected inside the icon's box for
        // that icon type.
        bool blue, page;
    } icons[] = {
        {"no icon", glow::GlowMenuButtonWidget::noIcon, false, false},
        {"menu icon", glow::GlowMenuButtonWidget::menuIcon, true, true},
        {"arrow icon", glow::GlowMenuButtonWidget::arrowIcon, true, false},
    };
    glow::GlowQuickPaletteSubwindow* palette = MakePalette();
    std::vector<glow::GlowMenuButtonWidget*> buttons;
    for (const auto& icon : icons)
        buttons.push_back(palette->AddMenuButton("File", &menu, icon.iconType));
    palette->Pack(false);
    EndEvent();
    const glow::GlowFont font;
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(icons[i].name);
        glow::GlowMenuButtonWidget* button = buttons[i];
        EXPECT_EQ(button->GetMenu(), &menu);
        EXPECT_EQ(button->Face()->IconType(), icons[i].iconType);
        // The expected face height is the default font's leading plus 12, and the icon is three
        // quarters of it, using integer division. If Leading() were 15, the height would be 27 and
        // the icon 81/4 = 20 pixels wide.
        const int height = font.Leading() + 12;
        const int iconWidth =
            icons[i].iconType == glow::GlowMenuButtonWidget::noIcon ? 0 : height * 3 / 4;
        // 20 pixels of padding, plus the label's width, plus the icon's width, which is zero for
        // no icon.
        EXPECT_EQ(button->Width(), 20 + glow::GlowWidget::StringWidth(font, "File") + iconWidth);
        glow::GlowSubwindow* face = button->Face();
        // Waits until the face window is mapped and has taken the button's width, so the pixels
        // read back cover the whole face.
        ASSERT_TRUE(glowtest::WaitUntilMapped(face));
        ASSERT_TRUE(glowtest::PumpUntil([&] { return face->Width() == button->Width(); }));
        const glowtest::Pixels p = glowtest::PaintAndRead(face);
        // Saves each face's pixels under the button's index, so a failure can be inspected.
        glowtest::SavePicture(std::string("palette_menu_button_") + std::to_string(i), p);
        // The icon's box, inside the face's bevel.
        const int right = p.width - p.height / 4;
        const int left = right - p.height / 2;
        int blue = 0, white = 0;
        // Skips the top and bottom 3 rows so the bevel's light pixels are not counted as the
        // icon's white page.
        for (int y = 3; y < p.height - 3; ++y) {
            for (int x = left; x <= right; ++x) {
                const std::uint8_t* c = p.At(x, y);
                // Only exact pure blue (0, 0, 255) and pure white pixels are counted. Blended edge
                // pixels count as neither.
                blue += c[0] == 0 && c[1] == 0 && c[2] == 255 ? 1 : 0;
                white += c[0] == 255 && c[1] == 255 && c[2] == 255 ? 1 : 0;
            }
        }
        // The menu icon must show both blue and white, the arrow only blue, and no icon neither.
        EXPECT_EQ(blue > 0, icons[i].blue);
        EXPECT_EQ(white > 0, icons[i].page);
    }
}

}  // namespace
