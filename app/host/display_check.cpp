/*
 * Detects an unusable display before and during Qt's start-up. `missingDisplay` is a plain check
 * of environment texts. `DisplayGuard` installs a process-wide message handler that holds back
 * Qt's messages and turns a fatal one into this file's line and exit status 1. Its destructor
 * restores the previous handler and replays the held messages in order. The state lives in
 * file-level globals, so only one guard can be meaningful at a time.
 */
#include "host/display_check.h"

#include <QList>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tavro::host {
namespace {

const QString headlessHint = QStringLiteral(
    "To run Tavro without a screen, start it in a virtual X server: xvfb-run -a tavro");

// The strings are copied because the context's pointers are not kept past the handler call; the
// destructor builds a new context from these copies.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QByteArray file;
    QByteArray function;
    int line;
    QString text;
};

QString guardedDisplay;
QList<HeldMessage> held;

void holdOrFail(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // `_Exit` ends the process without destructors or atexit handlers, so the held messages
        // are dropped and Qt's abort never runs.
        std::fputs(qPrintable(unreachableDisplay(guardedDisplay) + QLatin1Char('\n')), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    held.append({type, context.category, context.file, context.function, context.line, text});
}

} // namespace

std::optional<QString> missingDisplay(const QString& qpaPlatform, const QString& display,
                                      const QString& waylandDisplay) {
    // Any one non-empty value is enough to proceed; the platform name itself is not checked.
    if (!qpaPlatform.isEmpty() || !display.isEmpty() || !waylandDisplay.isEmpty())
        return std::nullopt;
    return QStringLiteral("Tavro needs a display to show its window, and none is set (DISPLAY and "
                          "WAYLAND_DISPLAY are empty). ") +
           headlessHint;
}

QString unreachableDisplay(const QString& display) {
    return QStringLiteral("Tavro cannot open the display \"%1\". ").arg(display) + headlessHint;
}

DisplayGuard::DisplayGuard(QString display) {
    guardedDisplay = std::move(display);
    held.clear();
    previous_ = qInstallMessageHandler(holdOrFail);
}

DisplayGuard::~DisplayGuard() {
    qInstallMessageHandler(previous_);
    // `qt_message_output` passes each held message to the handler now installed, which is the
    // restored previous one.
    for (const HeldMessage& m : std::as_const(held)) {
        QMessageLogContext context(m.file.constData(), m.line, m.function.constData(),
                                   m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
    held.clear();
}

} // namespace tavro::host
