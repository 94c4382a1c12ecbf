/*
 * Checks FrameDecoder, which hands each decoded gateway message to the callback given at
 * construction. A small frame with nothing queued is delivered inside decode. A frame over
 * inlineLimit is read on a worker, and every frame behind it waits, so delivery keeps arrival
 * order. The tests poll pending() through the event loop until the queue drains.
 */
#include "net/gateway/frame_decoder.h"
#include "net/gateway/ready_snapshot.h"

#include <QSignalSpy>
#include <QTest>

using namespace tavro::net;

namespace {
// The pad field is only ballast: a padding longer than inlineLimit is what sends a frame to the
// worker.
QString frame(const QString& op, const QString& padding = {}) {
    return QStringLiteral("{\"op\":\"%1\",\"d\":{\"pad\":\"%2\"}}").arg(op, padding);
}
} // namespace

class FrameDecoderTest : public QObject {
    Q_OBJECT
private slots:
    // A large frame is read on the worker; the frames behind it, large or
    // small, broken or not, come out in arrival order.
    void keeps_the_order_of_arrival() {
        QStringList seen;
        FrameDecoder decoder([&](const GatewayMessage& m) { seen << m.op; });
        const QString big(FrameDecoder::inlineLimit + 10, QLatin1Char('x'));

        decoder.decode(frame("A"));
        QCOMPARE(seen, QStringList{"A"}); // small frames with nothing queued: at once
        decoder.decode(frame("B", big));
        decoder.decode(frame("C"));
        decoder.decode(QStringLiteral("not json ") + big);
        decoder.decode(frame("D", big));
        decoder.decode(frame("E"));
        // C and E are small, but they are held because B is ahead of them in the queue.
        QCOMPARE(seen, QStringList{"A"});
        QVERIFY(QTest::qWaitFor([&] { return decoder.pending() == 0; }, 5000));
        QCOMPARE(seen, (QStringList{"A", "B", "C", "D", "E"}));
    }

    void ready_arrives_with_its_records() {
        std::shared_ptr<const ReadySnapshot> snapshot;
        FrameDecoder decoder([&](const GatewayMessage& m) { snapshot = m.ready; });
        QString members;
        for (int i = 0; i < 3000; ++i)
            members += QStringLiteral("%1{\"userId\":\"u%2\",\"communityId\":\"c1\",\"user\":{\"id\":\"u%2\",\"status\":\"idle\"}}")
                           .arg(i ? "," : "").arg(i);
        decoder.decode(QStringLiteral("{\"op\":\"READY\",\"d\":{\"members\":[%1]}}").arg(members));
        QVERIFY(QTest::qWaitFor([&] { return snapshot != nullptr; }, 5000));
        QCOMPARE(snapshot->members.size(), 3000);
        QCOMPARE(snapshot->presence.value("u2999"), PresenceStatus::Idle);
    }
};

QTEST_GUILESS_MAIN(FrameDecoderTest)
#include "frame_decoder_test.moc"
