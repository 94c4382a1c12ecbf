#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace tavro::net {

// Where the session's bearer token is kept (key "tavro-token").
//
// The store keeps the token in memory and is the one place that reads and
// writes it: it loads the stored value once at start (asynchronously for the
// OS credential store), and setToken()/removeToken() change the in-memory
// value at once and then persist it. token() is therefore always the current
// value and can be read synchronously at the moment of every request.
// Before loading has finished token() is empty; code that must know whether a
// session was stored (the session restore) waits with whenLoaded().
class SecretStore : public QObject {
    Q_OBJECT
public:
    static constexpr const char* tokenKey = "tavro-token";

    bool isLoaded() const { return m_loaded; }
    QString token() const { return m_token; }
    bool hasToken() const { return !m_token.isEmpty(); }

    void setToken(const QString& token);
    void removeToken();

    // Calls `done` once the stored token is known: at once when it already
    // is, else when loading finishes (unless `context` is gone by then).
    void whenLoaded(const QObject* context, std::function<void()> done);

signals:
    void loaded();

protected:
    explicit SecretStore(QObject* parent = nullptr);
    // Implementations report the value read at start ("" when none). A value
    // read after setToken()/removeToken() was called is stale and ignored.
    void finishLoading(const QString& stored);
    // Saves the token; an empty token removes it.
    virtual void persist(const QString& token) = 0;

private:
    void change(const QString& token);

    QString m_token;
    bool m_loaded = false;
    bool m_changedBeforeLoad = false;
};

// Keeps the token for the life of this process only: for tests, and for
// running without an OS credential store.
class MemorySecretStore final : public SecretStore {
    Q_OBJECT
public:
    explicit MemorySecretStore(const QString& token = {}, QObject* parent = nullptr);

protected:
    void persist(const QString&) override {}
};

} // namespace tavro::net
