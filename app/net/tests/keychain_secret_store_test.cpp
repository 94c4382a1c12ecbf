// Runs twice: against the session's credential store (desktop label, inside
// the headless session with an unlocked keyring) and, with the environment
// variable TAVRO_TEST_NO_CREDENTIAL_STORE set and the session bus pointed
// nowhere, against none at all.
#include "net/secrets/keychain_secret_store.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

using namespace tavro::net;

namespace {

QStringList capturedWarnings;
void captureWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg)
        capturedWarnings << message;
}

std::unique_ptr<KeychainSecretStore> loadedStore(const QString& service) {
    auto store = std::make_unique<KeychainSecretStore>(service);
    if (!QTest::qWaitFor([&] { return store->isLoaded(); }, 10000))
        return nullptr;
    return store;
}

// Files below `root` whose bytes contain `secret`.
QStringList filesContaining(const QString& root, const QByteArray& secret) {
    QStringList found;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret))
            found << file.fileName();
    }
    return found;
}

} // namespace

class KeychainSecretStoreTest : public QObject {
    Q_OBJECT
    const QString service = "tavro-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray secret = "tok-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    bool withoutCredentialStore = qEnvironmentVariableIsSet("TAVRO_TEST_NO_CREDENTIAL_STORE");

private slots:
    void initTestCase() {
        qInstallMessageHandler(captureWarnings);
    }

    void keeps_the_token_in_the_credential_store_across_instances() {
        if (withoutCredentialStore)
            QSKIP("needs the session's credential store");
        {
            auto first = loadedStore(service);
            QVERIFY(first);
            QVERIFY(!first->hasToken());
            first->setToken(QString::fromLatin1(secret));
        }
        // Jobs run in start order, so this read comes after the write.
        auto second = loadedStore(service);
        QVERIFY(second);
        QVERIFY(second->isPersistent());
        QCOMPARE(second->token(), QString::fromLatin1(secret));
        // Stored, but nowhere in the clear.
        QCOMPARE(filesContaining(QDir::homePath(), secret), QStringList());

        second->removeToken();
        auto third = loadedStore(service);
        QVERIFY(third);
        QVERIFY(!third->hasToken());
        QCOMPARE(capturedWarnings, QStringList());
    }

    void without_a_credential_store_keeps_the_session_in_memory_only() {
        if (!withoutCredentialStore)
            QSKIP("runs with TAVRO_TEST_NO_CREDENTIAL_STORE");
        QTemporaryDir home;
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());

        auto store = loadedStore(service);
        QVERIFY(store);
        QVERIFY(!store->isPersistent());
        QVERIFY(!store->hasToken());
        store->setToken(QString::fromLatin1(secret));
        QCOMPARE(store->token(), QString::fromLatin1(secret)); // the session goes on
        store->removeToken();
        store->setToken(QString::fromLatin1(secret));
        QTest::qWait(50); // let any (wrongly) started job finish and write

        QCOMPARE(capturedWarnings.size(), 1); // said once
        QVERIFY(capturedWarnings.first().contains("the session lasts only for this process"));
        QVERIFY(!capturedWarnings.first().contains(QString::fromLatin1(secret)));
        QCOMPARE(filesContaining(home.path(), secret), QStringList());
    }
};

QTEST_GUILESS_MAIN(KeychainSecretStoreTest)
#include "keychain_secret_store_test.moc"
