#pragma once

#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>

namespace tavro::host {

class ResourceTable;

// The private origin the interface is loaded from: "tavro-ui:/index.qml".
inline constexpr char resourceScheme[] = "tavro-ui";

// Serves the resource scheme from the compiled-in table and passes every other
// request on. One is created per thread (the QML engine loads on its own
// thread); the table behind it is read-only.
class ResourceNetworkAccessManager : public QNetworkAccessManager {
public:
    explicit ResourceNetworkAccessManager(const ResourceTable& table, QObject* parent = nullptr);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;

private:
    const ResourceTable& table_;
};

class ResourceNetworkAccessManagerFactory : public QQmlNetworkAccessManagerFactory {
public:
    explicit ResourceNetworkAccessManagerFactory(const ResourceTable& table) : table_(table) {}
    QNetworkAccessManager* create(QObject* parent) override;

private:
    const ResourceTable& table_;
};

} // namespace tavro::host
