/*
 * Serves the resource scheme from the resource table inside Qt's network layer and hands every
 * other scheme to the base manager. createRequest makes a ResourceReply and either answers it with
 * the whole decompressed body or fails it. Both paths report through a zero-delay timer. readData
 * then hands the body out in pieces, tracking an offset. The factory gives the QML engine a
 * manager bound to the same table on each call.
 */
#include "host/resource_scheme.h"

#include "host/resource_table.h"

#include <QNetworkReply>
#include <QTimer>

namespace tavro::host {
namespace {

// A finished answer held in memory.
class ResourceReply : public QNetworkReply {
public:
    // Recording the request, address and operation lets whoever reads the reply see what was
    // asked.
    ResourceReply(const QNetworkRequest& request, QNetworkAccessManager::Operation op, QObject* parent)
        : QNetworkReply(parent) {
        setRequest(request);
        setUrl(request.url());
        setOperation(op);
    }

    // The body is held whole; the content length comes from its size.
    void answer(QByteArray body, const QByteArray& type) {
        body_ = std::move(body);
        setHeader(QNetworkRequest::ContentTypeHeader, type);
        setHeader(QNetworkRequest::ContentLengthHeader, body_.size());
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
        // The reply must be open before it can be read. Unbuffered sends each read straight to
        // readData.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        // Deferred because createRequest returns the reply before the caller can connect to it, so
        // signals emitted now would be lost. Metadata comes first, then data, then finished.
        QTimer::singleShot(0, this, [this] {
            emit metaDataChanged();
            emit readyRead();
            setFinished(true);
            emit finished();
        });
    }

    // No body is stored, so bytesAvailable is 0 and readData returns -1 at once.
    void fail(NetworkError code, const QString& text) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        setError(code, text);
        QTimer::singleShot(0, this, [this, code] {
            emit errorOccurred(code);
            setFinished(true);
            emit finished();
        });
    }

    void abort() override { close(); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override {
        // Unread body bytes plus whatever the base class still reports.
        return body_.size() - offset_ + QNetworkReply::bytesAvailable();
    }

protected:
    // Example: a 10-byte body at offset 8 with maxSize 4 gives n = 2. The next call gives n = 0
    // with the offset at the end, so it returns -1, the end of data.
    qint64 readData(char* data, qint64 maxSize) override {
        qint64 n = std::min<qint64>(maxSize, body_.size() - offset_);
        if (n <= 0) return offset_ >= body_.size() ? -1 : 0;
        memcpy(data, body_.constData() + offset_, size_t(n));
        offset_ += n;
        return n;
    }

private:
    QByteArray body_;
    qint64 offset_ = 0;
};

} // namespace

ResourceNetworkAccessManager::ResourceNetworkAccessManager(const ResourceTable& table,
                                                           QObject* parent)
    : QNetworkAccessManager(parent), table_(table) {}

QNetworkReply* ResourceNetworkAccessManager::createRequest(Operation op,
                                                           const QNetworkRequest& request,
                                                           QIODevice* outgoingData) {
    if (request.url().scheme() != QLatin1String(resourceScheme))
        return QNetworkAccessManager::createRequest(op, request, outgoingData);

    auto* reply = new ResourceReply(request, op, this);
    // Any operation other than GET, such as a POST, fails with ContentOperationNotPermittedError.
    if (op != GetOperation) {
        reply->fail(QNetworkReply::ContentOperationNotPermittedError,
                    QStringLiteral("The interface resources are read-only"));
        return reply;
    }
    // Only the path is used; the query and fragment play no part in the lookup.
    const QString path = request.url().path();
    // A folder listing the engine asks for either exists or does not: never
    // answer it with the entry document.
    const PackedResource* resource = path.endsWith(QLatin1String("/qmldir"))
                                         ? table_.find(path.toStdString())
                                         : table_.resolve(path);
    // A missing resource and damaged stored bytes both end in the same not-found failure.
    auto body = resource ? ResourceTable::contents(*resource) : std::nullopt;
    if (!body) {
        reply->fail(QNetworkReply::ContentNotFoundError,
                    QStringLiteral("No interface resource for %1").arg(request.url().path()));
        return reply;
    }
    // The type comes from the resource's stored path, not the request path: "/settings" resolved
    // to "/settings.qml" is sent as text/x-qml.
    reply->answer(std::move(*body), ResourceTable::contentType(resource->path));
    return reply;
}

// Each manager keeps a reference to the table, so the table must outlive every manager made here.
QNetworkAccessManager* ResourceNetworkAccessManagerFactory::create(QObject* parent) {
    return new ResourceNetworkAccessManager(table_, parent);
}

} // namespace tavro::host
