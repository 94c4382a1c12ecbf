// The channel view against a real tavro-server, used as a person would:
// Maya in the program, Jonas through his own service and gateway clients.
// Everything Maya does shows only once its event is back; a message missed
// while her gateway was down shows after it re-connects; a long channel
// scrolls back page by page without gaps or duplicates.
#include "api_test_support.h"
#include "net/api/api_call.h"
#include "net/api/api_client.h"
#include "net/api/service_api.h"
#include "net/gateway/gateway_client.h"
#include "net/records/community.h"
#include "net/secrets/secret_store.h"
#include "net/time/qt_timer_source.h"
#include "server_process.h"
#include "store_client.h"
#include "test_account.h"
#include "ui/client.h"
#include "ui_client.h"

#include <QQmlProperty>
#include <QTest>

using namespace tavro;
using net::testing::finished;

namespace {

// What Jonas posts: the new message's id.
QString post(e2e::StoreClient& peer, const QString& channel, const QString& text) {
    // Blocks until the send finishes and returns the new message's id, or an empty string if the
    // response has none.
    return finished(peer.api.sendMessage(channel, text, {})).object().value("id").toString();
}

// Reads a string field from the result's object, "id" by default.
QString idOf(const net::ApiResult& r, const char* field = "id") {
    return r.object().value(field).toString();
}

} // namespace

// One server and two accounts are shared by every test. Both accounts belong to the community made
// in initTestCase.
class ChannelE2eTest : public QObject {
    Q_OBJECT

    std::unique_ptr<e2e::ServerProcess> server;
    e2e::TestAccount maya, jonas;
    QString community, general;

    // Waits for the message-item whose messageId equals id.
    QQuickItem* messageItem(const e2e::UiClient& ui, const QString& id) {
        return ui.awaitWith("message-item", "messageId", id);
    }
    QQuickItem* child(const e2e::UiClient& ui, QQuickItem* in, const QString& name) {
        QQuickItem* found = nullptr;
        // value(0) yields nullptr while nothing matches, so the poll keeps trying for up to 5
        // seconds and then throws UiFailure, which the tests turn into QFAIL.
        QTest::qWaitFor([&] { return (found = ui.all(name, in).value(0)) != nullptr; }, 5000);
        if (!found) throw e2e::UiFailure(("no " + name).toStdString());
        return found;
    }
    // Puts the pointer on a message and presses one of its action buttons.
    void action(const e2e::UiClient& ui, const QString& id, const QString& name) {
        // Hovers over the row's horizontal middle, 10 px below its top, so that its action bar is
        // shown.
        QQuickItem* row = messageItem(ui, id)->property("row").value<QQuickItem*>();
        QTest::mouseMove(&ui.view(), row->mapToScene(QPointF(row->width() / 2, 10)).toPoint());
        QQuickItem* bar = child(ui, row, "msg-actions");
        for (QQuickItem* button : ui.all("msg-action-btn", bar)) {
            // Accessible.name is read through QQmlProperty in the button's own QML context, and
            // the button whose name equals the requested action is clicked.
            if (QQmlProperty(button, "Accessible.name", qmlContext(button)).read().toString() ==
                name)
                return ui.click(button);
        }
        throw e2e::UiFailure(("no action " + name).toStdString());
    }
    void typeAndSend(const e2e::UiClient& ui, const QString& text) {
        ui.click(ui.await("compose-input"));
        // Each character is sent as its Latin-1 key, so only Latin-1 text can be typed this way.
        for (const QChar c : text)
            QTest::keyClick(&ui.view(), c.toLatin1());
        QTest::keyClick(&ui.view(), Qt::Key_Return);
    }

private slots:
    void initTestCase() {
        // Rate limits are off because a later test sends 3,000 messages in quick batches.
        server = std::make_unique<e2e::ServerProcess>(QStringList{"--rate-limits", "off"});
        QVERIFY2(server->started(), qPrintable(server->errors()));
        QString failure;
        maya = e2e::TestAccount::create(*server, "maya", &failure);
        jonas = e2e::TestAccount::create(*server, "jonas", &failure);
        QVERIFY2(!maya.user.id.isEmpty() && !jonas.user.id.isEmpty(), qPrintable(failure));
        // These objects act for Maya only while the community is created, and they go out of scope
        // at the end of this function.
        net::MemorySecretStore secrets(maya.token);
        net::ApiClient client(server->origin(), secrets);
        net::ServiceApi api(client);
        const auto made = finished(api.createCommunity("Ink Lab", {}, true, {}));
        community = made.object().value("community").toObject().value("id").toString();
        // general is the first channel listed for the new community. Jonas then joins through his
        // store client.
        general =
            made.object().value("channels").toArray().first().toObject().value("id").toString();
        QVERIFY(!general.isEmpty());
        e2e::StoreClient joiner(*server, jonas);
        QVERIFY(finished(joiner.api.joinCommunity(community)).ok);
    }

    void a_conversation_in_both_directions() {
        // Jonas's gateway must be open before he sends TYPING_START over it further down.
        e2e::StoreClient peer(*server, jonas);
        try {
            e2e::UiClient ui(*server, maya);
            ui.await("compose-input");
            QVERIFY(QTest::qWaitFor(
                [&] { return peer.gateway.state() == net::GatewayClient::State::Open; }, 10000));

            const QString hello = post(peer, general, "Morning all! New palette on the board.");
            // Authors are shown in capitals, so Jonas appears as JONAS.
            QCOMPARE(child(ui, messageItem(ui, hello), "msg-author")->property("text").toString(),
                     QString("JONAS"));

            // Maya answers him.
            action(ui, hello, "Reply");
            QCOMPARE(ui.await("compose-reply-author")->property("text").toString(),
                     QString("JONAS"));
            // The spaces around the text are typed on purpose. The check below expects the stored
            // content to be "Looks great", without them.
            typeAndSend(ui, "  Looks great  ");
            QQuickItem* answer = ui.awaitWith("msg-content", "visible", true);
            QString mine;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    // messages() can be null before the channel loads. The last message must be
                    // Maya's answer, trimmed and carrying a reply reference. Its id is captured
                    // for the later edit and delete.
                    const auto* history = ui.client().workspace.messages(general);
                    if (!history || history->size() < 2) return false;
                    mine = history->last().id;
                    return history->last().content == "Looks great" &&
                           history->last().replyTo.has_value();
                },
                10000));
            // The visible msg-content item is only awaited and is not used afterwards.
            Q_UNUSED(answer);
            child(ui, messageItem(ui, mine), "msg-reply-ref");

            // She edits it; "(edited)" comes with the event.
            action(ui, mine, "Edit");
            QQuickItem* field = child(ui, messageItem(ui, mine), "msg-edit-input");
            // The edit text is set directly instead of typed, and Return submits it.
            field->setProperty("text", "Looks great, ship it");
            QTest::keyClick(&ui.view(), Qt::Key_Return);
            child(ui, messageItem(ui, mine), "msg-edited");

            // A reaction from the strip, then off again from its pill.
            action(ui, hello, "React");
            // Reacts with the strip's first emoji. The pill counts as reacted only once the event
            // returns, and a second click on it must remove every pill from the message.
            QQuickItem* strip = child(ui, messageItem(ui, hello), "emoji-strip");
            ui.click(ui.all("emoji-btn", strip).value(0));
            QQuickItem* pill = child(ui, messageItem(ui, hello), "reaction-pill");
            QVERIFY(QTest::qWaitFor([&] { return pill->property("reacted").toBool(); }, 5000));
            ui.click(pill);
            QVERIFY(QTest::qWaitFor(
                [&] { return ui.all("reaction-pill", messageItem(ui, hello)).isEmpty(); }, 5000));

            // Jonas types.
            peer.gateway.send({"TYPING_START", QJsonObject{{"channelId", general}}});
            QVERIFY(QTest::qWaitFor(
                [&] {
                    // ui.await runs on each poll, so the typing bar may appear at any point within
                    // 5 seconds.
                    return ui.await("typing-bar")->property("text").toString() ==
                           "Someone is typing…";
                },
                5000));

            // Maya deletes her answer.
            action(ui, mine, "Delete");
            // indexOf is negative once the deleted message has left the store.
            QVERIFY(QTest::qWaitFor(
                [&] { return ui.client().workspace.channelMessages().indexOf(general, mine) < 0; },
                5000));

            // Her gateway goes down; Jonas writes; it comes back.
            ui.client().gateway.disconnect();
            // Posted while Maya's gateway is disconnected, so this message can only reach her
            // through what happens on reconnect.
            const QString missed = post(peer, general, "Did you see the pinned link?");
            ui.client().gateway.connect(maya.token);
            // Fails with UiFailure unless the missed message appears after the reconnect.
            messageItem(ui, missed);
        } catch (const e2e::UiFailure& failure) {
            // UiFailure comes from helpers that cannot find an item, and this turns it into a test
            // failure.
            QFAIL(failure.what());
        }
    }

    void a_long_channel_scrolls_back_without_gaps() {
        e2e::StoreClient peer(*server, jonas);
        // Jonas owns this community, and its first channel receives every message below.
        const auto made = finished(peer.api.createCommunity("Archive", {}, true, {}));
        const QString channel =
            made.object().value("channels").toArray().first().toObject().value("id").toString();
        // Maya joins Jonas's archive, which holds 3,000 messages.
        {
            // Maya joins through short-lived objects that are destroyed at the end of this block.
            net::MemorySecretStore secrets(maya.token);
            net::ApiClient client(server->origin(), secrets);
            QVERIFY(
                finished(net::ServiceApi(client).joinCommunity(
                             made.object().value("community").toObject().value("id").toString()))
                    .ok);
        }
        QList<qint64> ids;
        // Sends 60 batches of 50 messages, 3,000 in all. Each batch is sent at once, and the loop
        // waits for the whole batch before starting the next.
        for (int batch = 0; batch < 60; ++batch) {
            QList<net::ApiCall*> calls;
            for (int i = 0; i < 50; ++i)
                calls << peer.api.sendMessage(channel, QString("line %1").arg(batch * 50 + i), {});
            for (const auto& r : net::testing::allFinished(calls))
                ids << idOf(r).toLongLong();
        }
        // Completion order within a batch can differ from send order, so the ids are sorted
        // numerically to give the order expected in history.
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids.size(), 3000);

        try {
            e2e::UiClient ui(*server, maya);
            ui.await("compose-input");
            ui.client().router.push(
                QString("/channels/%1/%2")
                    .arg(made.object().value("community").toObject().value("id").toString(),
                         channel));
            QQuickItem* list = nullptr;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    list = ui.all("messages-list").value(0);
                    const auto* h = ui.client().workspace.messages(channel);
                    // The first load holds exactly 100 messages.
                    return list && h && h->size() == 100;
                },
                10000));
            // The newest message shows at once.
            QVERIFY(QTest::qWaitFor([&] { return list->property("atYEnd").toBool(); }, 5000));

            // Back to the top, page after page.
            for (int page = 0; page < 40 && ui.client().workspace.hasOlderMessages(channel);
                 ++page) {
                const int before = int(ui.client().workspace.messages(channel)->size());
                QMetaObject::invokeMethod(list, "positionViewAtBeginning");
                QVERIFY(QTest::qWaitFor(
                    [&] {
                        return int(ui.client().workspace.messages(channel)->size()) > before ||
                               !ui.client().workspace.hasOlderMessages(channel);
                    },
                    10000));
                // A short pause lets the view settle, then the check confirms that prepending a
                // page did not jump it to the end.
                QTest::qWait(20);
                QVERIFY2(!list->property("atYEnd").toBool(),
                         "an older page moved the view to the end");
            }
            // The full history must match the sorted ids one for one: no gaps, no duplicates, and
            // ascending order.
            const auto& history = *ui.client().workspace.messages(channel);
            QCOMPARE(history.size(), 3000);
            for (int i = 0; i < history.size(); ++i)
                QCOMPARE(history[i].id.toLongLong(), ids[i]);
        } catch (const e2e::UiFailure& failure) {
            QFAIL(failure.what());
        }
    }

    // Stops the shared server after the last test.
    void cleanupTestCase() { server.reset(); }
};

// The UI tests need a GUI application, unlike the headless QTEST_GUILESS_MAIN tests.
QTEST_MAIN(ChannelE2eTest)
#include "channel_e2e_test.moc"
