/*
 * Checks both TimerSource implementations. The virtual clock's firing order, cancellation and
 * time-keeping are traced against exact timestamps. The Qt source is checked for single-shot
 * firing and cancellation in real time.
 */
#include "net/time/manual_timer_source.h"
#include "net/time/qt_timer_source.h"

#include <QDateTime>
#include <QTest>

using namespace tavro::net;
using namespace std::chrono_literals;

class TimerSourceTest : public QObject {
    Q_OBJECT
private slots:
    void virtual_timers_fire_in_due_order_at_their_due_time() {
        ManualTimerSource timers(1000);
        QStringList fired;
        // Makes a callback that logs its name together with the virtual time at which it fired.
        auto record = [&](const QString& name) {
            return [&, name] { fired << name + "@" + QString::number(timers.nowMSecsSinceEpoch()); };
        };
        timers.start(300ms, record("c"));
        timers.start(100ms, record("a"));
        timers.start(100ms, record("b")); // same due time: start order
        const auto cancelled = timers.start(200ms, record("cancelled"));
        timers.start(100ms, [&] {
            fired << "chain@" + QString::number(timers.nowMSecsSinceEpoch());
            timers.start(50ms, record("started while firing"));
        });
        timers.cancel(cancelled);
        // The id is already gone, so the second cancel must have no effect.
        timers.cancel(cancelled); // unknown by now: ignored

        // At 1099 nothing is due yet, and the earliest timers fall due at 1100, 1 ms away.
        timers.advance(99ms);
        QVERIFY(fired.isEmpty());
        QCOMPARE(timers.timeUntilNext(), std::optional(1ms));
        // This advance ends at 1249. a, b and chain fire at 1100 in start order. Chain's new 50 ms
        // timer is due at 1150, within this advance, so it fires too. c (1300) stays pending.
        timers.advance(150ms);
        QCOMPARE(fired, QStringList({"a@1100", "b@1100", "chain@1100", "started while firing@1150"}));
        QCOMPARE(timers.nowMSecsSinceEpoch(), 1249);
        QCOMPARE(timers.pendingCount(), 1);
        // This advance ends at 1349, but c fires at its own due time, 1300.
        timers.advance(100ms);
        QCOMPARE(fired.last(), QString("c@1300"));
        QCOMPARE(timers.nowMSecsSinceEpoch(), 1349);
        QCOMPARE(timers.pendingCount(), 0);
        QVERIFY(!timers.timeUntilNext());
    }

    void qt_timers_fire_once_unless_cancelled() {
        QtTimerSource timers;
        int fired = 0, cancelledFired = 0;
        timers.start(1ms, [&] { ++fired; });
        const auto cancelled = timers.start(1ms, [&] { ++cancelledFired; });
        timers.cancel(cancelled);
        QVERIFY(QTest::qWaitFor([&] { return fired == 1; }, 5000));
        QTest::qWait(20); // long enough for a wrongly repeating or uncancelled timer to show
        QCOMPARE(fired, 1);
        QCOMPARE(cancelledFired, 0);
        // The Qt source reports the wall clock.
        QVERIFY(qAbs(timers.nowMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch()) < 1000);
    }
};

QTEST_GUILESS_MAIN(TimerSourceTest)
#include "timer_source_test.moc"
