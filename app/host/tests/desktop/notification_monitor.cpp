/*
 * Runs dbus-monitor on the session bus, filtered to Notify method calls, and turns its text output
 * into ObservedNotification records. The constructor waits until the monitor has attached. calls()
 * and waitForCalls() read whatever output has arrived and parse the complete calls into calls_,
 * while a partial call stays in pending_ for the next parse. The destructor stops the process.
 */
#include "notification_monitor.h"

#include <QRegularExpression>
#include <QTest>

namespace tavro::testing {
namespace {

// The value between the first and the last quote of a line such as
//    string "text"
QString quoted(const QString& line) {
    const qsizetype first = line.indexOf(QLatin1Char('"'));
    const qsizetype last = line.lastIndexOf(QLatin1Char('"'));
    // Without two distinct quotes the result is empty; for  string "Hi"  it is Hi.
    return first < 0 || last <= first ? QString() : line.mid(first + 1, last - first - 1);
}

} // namespace

NotificationMonitor::NotificationMonitor() {
    process_.setProgram(QStringLiteral("dbus-monitor"));
    process_.setArguments({QStringLiteral("--session"), QStringLiteral("--monitor"),
                           QStringLiteral("type='method_call',interface='org.freedesktop."
                                          "Notifications',member='Notify'")});
    process_.start();
    // The monitor announces itself with a NameAcquired/NameLost signal pair
    // once it is attached.
    started_ = process_.waitForStarted(5000) && QTest::qWaitFor(
                                                    [this] {
                                                        // Output builds up across polls, since the
                                                        // announcement may come in several reads.
                                                        pending_ +=
                                                            process_.readAllStandardOutput();
                                                        return pending_.contains("NameLost");
                                                    },
                                                    5000);
    // The announcement is discarded so that parse starts at the first Notify call.
    pending_.clear();
}

NotificationMonitor::~NotificationMonitor() {
    process_.terminate();
    if (!process_.waitForFinished(3000)) process_.kill();
}

const QList<ObservedNotification>& NotificationMonitor::calls() {
    parse();
    return calls_;
}

bool NotificationMonitor::waitForCalls(int count, int ms) {
    // calls() parses on every poll, so the wait sees output as it arrives.
    return QTest::qWaitFor([&] { return calls().size() >= count; }, ms);
}

void NotificationMonitor::parse() {
    pending_ += process_.readAllStandardOutput();
    // One call is a header line and its argument lines; it is complete when
    // the next header (or the timeout's int32 line) has arrived.
    for (;;) {
        const QString text = QString::fromUtf8(pending_);
        const qsizetype start = text.indexOf(QLatin1String("member=Notify"));
        if (start < 0) return;
        // The call ends at an indented int32 line. The newline after that line must already be
        // there, so a timeout line read only in part is left for a later parse.
        const qsizetype end =
            text.indexOf(QRegularExpression(QStringLiteral("\n   int32 -?\\d+\n")), start);
        if (end < 0) return;
        // end is the newline before int32, so searching from end + 1 finds the newline that ends
        // the timeout line.
        const qsizetype endOfCall = text.indexOf(QLatin1Char('\n'), end + 1) + 1;
        const QStringList lines = text.mid(start, endOfCall - start).split(QLatin1Char('\n'));
        // The parsed call and any text before its header leave pending_; the rest may hold the
        // start of the next call.
        pending_ = text.mid(endOfCall).toUtf8();

        // Arguments: application name, replaced id, icon, title, body,
        // actions (array), hints (array of dict entries), timeout.
        ObservedNotification call;
        int argument = 0;
        bool inArray = false;
        QString hintKey;
        // The header line is skipped. Outside an array, each non-blank line is the next argument.
        for (const QString& line : lines.mid(1)) {
            const QString item = line.simplified();
            if (item.isEmpty()) continue;
            if (!inArray) {
                if (item.startsWith(QLatin1String("array ["))) {
                    inArray = true;
                    continue;
                }
                switch (argument++) {
                case 0:
                    call.appName = quoted(line);
                    break;
                case 2:
                    call.icon = quoted(line);
                    break;
                case 3:
                    call.title = quoted(line);
                    break;
                case 4:
                    call.body = quoted(line);
                    break;
                case 7:
                    // Takes the second word, e.g. 5000 from  int32 5000.
                    call.timeout = item.section(QLatin1Char(' '), 1).toInt();
                    break;
                default:
                    break;
                }
                continue;
            }
            if (item == QLatin1String("]")) {
                inArray = false;
                // Closing an array ends argument 5 (actions) or 6 (hints).
                ++argument;
            } else if (argument == 5 && item.startsWith(QLatin1String("string "))) {
                call.actions << quoted(line);
            } else if (argument == 6 && item.startsWith(QLatin1String("string ")) &&
                       hintKey.isNull()) {
                // Inside the hints array, a string is taken as a dict entry's key only while no
                // key is waiting.
                hintKey = quoted(item);
            } else if (argument == 6 && item.startsWith(QLatin1String("variant "))) {
                // Drops the word variant. A string value loses its quotes and another type keeps
                // only its value, so  variant int32 2  gives 2.
                const QString value = item.section(QLatin1Char(' '), 1);
                call.hints << hintKey + QLatin1Char('=') +
                                  (value.startsWith(QLatin1String("string "))
                                       ? quoted(value)
                                       : value.section(QLatin1Char(' '), 1));
                // Clearing the key lets the next entry's string become its key.
                hintKey = QString();
            }
        }
        calls_ << call;
    }
}

} // namespace tavro::testing
