/*
 * Keeps the token in memory, passes every change on to persist(), and settles the loaded state
 * once. A change made before loading ends wins over the stored value read later.
 */
#include "net/secrets/secret_store.h"

namespace tavro::net {

SecretStore::SecretStore(QObject* parent) : QObject(parent) {}

void SecretStore::setToken(const QString& token) {
    change(token);
}

void SecretStore::removeToken() {
    change({});
}

void SecretStore::change(const QString& token) {
    // Recorded so that finishLoading keeps this newer value instead of the stale stored one.
    if (!m_loaded)
        m_changedBeforeLoad = true;
    m_token = token;
    persist(token);
}

void SecretStore::whenLoaded(const QObject* context, std::function<void()> done) {
    if (m_loaded) {
        done();
        return;
    }
    connect(this, &SecretStore::loaded, context, std::move(done), Qt::SingleShotConnection);
}

void SecretStore::finishLoading(const QString& stored) {
    // A second report is ignored, so loaded is emitted at most once.
    if (m_loaded)
        return;
    if (!m_changedBeforeLoad)
        m_token = stored;
    m_loaded = true;
    emit loaded();
}

MemorySecretStore::MemorySecretStore(const QString& token, QObject* parent) : SecretStore(parent) {
    finishLoading(token);
}

} // namespace tavro::net
