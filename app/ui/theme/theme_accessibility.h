#pragma once
// What Qt Quick 6.4 leaves out of what screen readers get from the theme's
// components, added once per process by installThemeAccessibility():
//   - text fields (FieldTextInput) are named by their `label` also when they
//     are password fields: Qt Quick answers an empty name for every password
//     field whatever the QML sets (the label holds nothing typed);
//   - buttons (Btn) and text fields report their disabled state, and its
//     changes, which Qt Quick 6.4 leaves out;
//   - buttons (Btn) report the busy state while `busy`, which QML cannot set;
//   - the bus's Press action clicks a button (Btn); Qt Quick 6.4 lists it but
//     does nothing;
//   - a password field's text reads as bullets, as on screen: Qt Quick 6.4
//     hands what was typed to any program on the accessibility bus.
// Everything else about these objects stays Qt Quick's own answer.
namespace tavro::ui {

void installThemeAccessibility();

} // namespace tavro::ui
