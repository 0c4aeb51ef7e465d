#ifndef TESTS_GLOW_WIDGETS_EVERYWIDGET_H
#define TESTS_GLOW_WIDGETS_EVERYWIDGET_H

// Every widget class of glow/widgets, and which of the tables that should
// hold every widget must hold it. EveryWidgetTest.cpp checks the list
// against the classes the headers declare and the quick palette's Add
// operations; the tables of QuickPaletteControlsTest.cpp and
// DeletedByReceiverTest.cpp are checked against the list, and
// ParamsDefaultsTest.cpp's table of records against the headers' records.

namespace widgettest {

struct WidgetKind {
    // The class.
    const char* name;
    // The quick palette's Add that makes it; null for none.
    const char* paletteAdd;
    // A gesture on it sends a message of its own, whose receiver may delete
    // it (a radio button's goes out through its group).
    bool sends;
};

// clang-format off
inline constexpr WidgetKind kEveryWidget[] = {
    {"GlowWidget",                       nullptr,              false},  // the base
    {"GlowCheckBoxWidget",               "AddCheckBox",        true},
    {"GlowDismissPushButtonWidget",      "AddDismissButton",   true},
    {"GlowHiddenTextFieldWidget",        nullptr,              false},
    {"GlowLabelWidget",                  "AddLabel",           false},
    {"GlowLabeledHiddenTextFieldWidget", "AddHiddenTextField", false},
    {"GlowLabeledPopupMenuWidget",       "AddPopupMenu",       true},
    {"GlowLabeledSliderWidget",          "AddSlider",          true},
    {"GlowLabeledTextFieldWidget",       "AddTextField",       false},
    // Its menu is the caller's, and so are the menu's messages.
    {"GlowMenuButtonWidget",             "AddMenuButton",      false},
    {"GlowPanelWidget",                  "AddPanel",           false},
    {"GlowPopupMenuWidget",              nullptr,              true},
    {"GlowPushButtonWidget",             "AddPushButton",      true},
    {"GlowQuickPanelWidget",             "AddArrangingPanel",  false},
    // A group sends when one of its radio buttons is hit.
    {"GlowQuickRadioGroupWidget",        "AddRadioGroup",      false},
    {"GlowRadioButtonWidget",            nullptr,              true},
    {"GlowRadioGroupWidget",             nullptr,              false},
    {"GlowScrollBarWidget",              "AddScrollBar",       true},
    {"GlowSeparatorWidget",              "AddSeparator",       false},
    {"GlowSliderWidget",                 nullptr,              true},
    {"GlowTextFieldWidget",              nullptr,              false},
    // The label of a labelled widget.
    {"GlowWidgetLabelWidget",            nullptr,              false},
};
// clang-format on

}  // namespace widgettest

#endif
