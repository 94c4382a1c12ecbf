#pragma once

#include <QString>
#include <QStringList>
#include <QTest>
#include <algorithm>

namespace tavro::testing {

// Collects the lines written to the log (qWarning and friends) while it
// lives, instead of printing them.
class LogCapture {
public:
    LogCapture()
        : previous_(qInstallMessageHandler(
              [](QtMsgType, const QMessageLogContext&, const QString& line) { lines() << line; })) {
        lines().clear();
    }
    ~LogCapture() { qInstallMessageHandler(previous_); }

    static QStringList& lines() {
        static QStringList captured;
        return captured;
    }
    // Waits for a line that starts with this text.
    bool waitFor(const QString& start, int ms = 5000) const {
        return QTest::qWaitFor(
            [&] {
                return std::any_of(lines().cbegin(), lines().cend(),
                                   [&](const QString& line) { return line.startsWith(start); });
            },
            ms);
    }

private:
    QtMessageHandler previous_;
};

} // namespace tavro::testing
