#pragma once

class QQmlEngine;

namespace tavro::ui::test {

// Registers the compiled-in fonts once per process.
void registerInterfaceFonts();

// Lets `engine` load "tavro-ui:/..." from the compiled-in table, so views
// import the theme as "tavro-ui:/theme", the same files the program runs.
void serveInterfaceResources(QQmlEngine* engine);

} // namespace tavro::ui::test
