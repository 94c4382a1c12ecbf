#pragma once
// Pictures from the service (avatars, community icons) for every view, as
// the engine's "picture" provider:
//
//   image://picture/F?u=ADDRESS    (F: corner radius over width; 0.5 is round)
//
// The address is fetched once, decoded once and kept in a cache shared by
// every view; each request is the decoded picture scaled to cover the
// requested size (an Image's sourceSize times the screen's pixel ratio),
// cropped to it, its corners rounded to F times its width. Addresses
// that isFetchablePicture refuses, and failed fetches, end in an error, so
// views show the initials they draw underneath.
#include <QCache>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QQuickAsyncImageProvider>
#include <QUrl>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QQmlEngine;

namespace tavro::ui {

class PictureFetcher;

// Decoded pictures by address, shared between threads.
class PictureCache {
public:
    PictureCache();
    QImage find(const QString& address);
    void insert(const QString& address, const QImage& picture);

private:
    QMutex mutex_;
    QCache<QString, QImage> cache_; // cost: kilobytes
};

class PictureProvider : public QQuickAsyncImageProvider {
public:
    explicit PictureProvider(QUrl serviceOrigin);
    ~PictureProvider() override;

    QQuickImageResponse* requestImageResponse(const QString& id,
                                              const QSize& requestedSize) override;

private:
    QUrl origin_;
    std::unique_ptr<PictureFetcher> fetcher_; // lives on the thread that made the provider
    std::shared_ptr<PictureCache> cache_;
};

// Fetches addresses on its own thread's event loop, one request per address
// however many views wait for it.
class PictureFetcher : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const QByteArray& bytes, bool ok)>;
    explicit PictureFetcher(QObject* parent = nullptr);

    // Thread-safe: queues the fetch on the fetcher's thread.
    void fetch(const QUrl& url, Done done);

private:
    void start(const QUrl& url, Done done);

    QNetworkAccessManager* network_ = nullptr;
    QHash<QUrl, QList<Done>> waiting_;
};

// Registers the provider as "picture" unless the engine has one already.
void installPictureProvider(QQmlEngine& engine, const QUrl& serviceOrigin);

// The picture scaled to cover `size`, cropped to it, corners rounded to radius.
QImage coverAndRound(const QImage& picture, QSize size, qreal radius);
// Decodes a picture, shrunk to at most `maxSide` pixels on its longer side.
QImage decodePicture(const QByteArray& bytes, int maxSide);

} // namespace tavro::ui
