#pragma once

#include "net/secrets/secret_store.h"

namespace QKeychain {
class Job;
}

namespace tavro::net {

// The token in the OS credential store (Secret Service on Linux, the
// Credential Manager on Windows) through QtKeychain, under the given service
// name and the key "tavro-token". Loading starts in the constructor.
//
// When the credential store cannot be used (no service, access refused), the
// store logs one warning and from then on keeps the token in memory only: the
// session then lasts for this process. The token never goes to a file.
class KeychainSecretStore final : public SecretStore {
    Q_OBJECT
public:
    explicit KeychainSecretStore(const QString& service, QObject* parent = nullptr);

    // False once the credential store failed and the token lives in memory only.
    bool isPersistent() const { return m_persistent; }

protected:
    void persist(const QString& token) override;

private:
    void prepare(QKeychain::Job* job);
    // A job that failed for another reason than a missing entry means the
    // credential store cannot be used: switch to memory only, say so once.
    void noteFailure(const QKeychain::Job* job);

    QString m_service;
    bool m_persistent = true;
};

} // namespace tavro::net
