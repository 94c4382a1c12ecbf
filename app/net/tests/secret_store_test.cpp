#include "net/secrets/secret_store.h"

#include <QTest>

using namespace tavro::net;

namespace {

// A store whose loading the test finishes by hand, recording what it persists.
class ControlledStore final : public SecretStore {
public:
    QStringList persisted;
    void load(const QString& stored) { finishLoading(stored); }

protected:
    void persist(const QString& token) override { persisted << token; }
};

} // namespace

class SecretStoreTest : public QObject {
    Q_OBJECT
private slots:
    void holds_the_loaded_token_and_persists_every_change() {
        ControlledStore store;
        QVERIFY(!store.isLoaded());
        QCOMPARE(store.token(), QString());
        store.load("stored");
        QVERIFY(store.isLoaded());
        QCOMPARE(store.token(), QString("stored"));

        store.setToken("new");
        QCOMPARE(store.token(), QString("new")); // at once, before it is persisted
        store.removeToken();
        QVERIFY(!store.hasToken());
        QCOMPARE(store.persisted, QStringList({"new", ""}));
    }

    // A sign-in (or sign-out) that happens before the stored value has been
    // read must not be undone by the stale stored value.
    void a_change_before_loading_wins_over_the_stored_value_data() {
        QTest::addColumn<bool>("remove");
        QTest::newRow("sign-in") << false;
        QTest::newRow("sign-out") << true;
    }
    void a_change_before_loading_wins_over_the_stored_value() {
        QFETCH(bool, remove);
        ControlledStore store;
        if (remove)
            store.removeToken();
        else
            store.setToken("fresh");
        store.load("stale");
        QVERIFY(store.isLoaded());
        QCOMPARE(store.token(), remove ? QString() : QString("fresh"));
    }

    void when_loaded_waits_for_loading_and_for_a_living_context() {
        ControlledStore store;
        int calls = 0;
        QObject context;
        store.whenLoaded(&context, [&] { ++calls; });
        auto* gone = new QObject;
        store.whenLoaded(gone, [&] { calls += 100; });
        delete gone;
        QCOMPARE(calls, 0);
        store.load({});
        QCOMPARE(calls, 1);
        store.load("again"); // loading happens once
        QCOMPARE(calls, 1);
        QCOMPARE(store.token(), QString());
        store.whenLoaded(&context, [&] { ++calls; }); // already loaded: at once
        QCOMPARE(calls, 2);
    }

    void memory_store_is_loaded_at_once() {
        MemorySecretStore store("tok");
        QVERIFY(store.isLoaded());
        QCOMPARE(store.token(), QString("tok"));
    }
};

QTEST_GUILESS_MAIN(SecretStoreTest)
#include "secret_store_test.moc"
