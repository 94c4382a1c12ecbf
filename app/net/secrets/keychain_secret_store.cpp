#include "net/secrets/keychain_secret_store.h"

#include <QLoggingCategory>
#include <qt6keychain/keychain.h>

namespace tavro::net {

namespace {
Q_LOGGING_CATEGORY(secretsLog, "tavro.secrets")
}

KeychainSecretStore::KeychainSecretStore(const QString& service, QObject* parent)
    : SecretStore(parent), m_service(service) {
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    prepare(job);
    connect(job, &QKeychain::Job::finished, this, [this, job] {
        noteFailure(job);
        finishLoading(job->error() == QKeychain::NoError ? job->textData() : QString());
    });
    job->start();
}

void KeychainSecretStore::persist(const QString& token) {
    if (!m_persistent)
        return;
    QKeychain::Job* job = nullptr;
    if (token.isEmpty()) {
        job = new QKeychain::DeletePasswordJob(m_service);
    } else {
        auto* write = new QKeychain::WritePasswordJob(m_service);
        write->setTextData(token);
        job = write;
    }
    prepare(job);
    connect(job, &QKeychain::Job::finished, this, [this, job] { noteFailure(job); });
    // QtKeychain runs jobs one after the other in start order, so a write
    // followed by a removal leaves nothing stored.
    job->start();
}

// Jobs have no parent: a write or removal started just before the store goes
// (at quit, say) still completes, and deletes itself when done.
void KeychainSecretStore::prepare(QKeychain::Job* job) {
    job->setKey(QString::fromLatin1(tokenKey));
    job->setInsecureFallback(false); // never a plain-text file
    job->setAutoDelete(true);
}

void KeychainSecretStore::noteFailure(const QKeychain::Job* job) {
    if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound)
        return;
    if (m_persistent) {
        m_persistent = false;
        qCWarning(secretsLog).noquote()
            << "The OS credential store is unavailable (" + job->errorString() +
                   "); the session lasts only for this process.";
    }
}

} // namespace tavro::net
