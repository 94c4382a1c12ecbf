/*
 * Serves pictures to QML through the "picture" image provider. An id of the form "<radius
 * fraction>?u=<address>", together with a requested size, yields the picture at that address
 * scaled to fill the size and clipped to a rounded rectangle. requestImageResponse checks the
 * address with isFetchablePicture and checks the size, then looks in a shared cost-limited cache.
 * On a miss, PictureFetcher downloads the address, sharing one download among concurrent requests
 * for the same URL. Decoding, caching and rounding run on the global thread pool, and every path
 * ends in one call to succeed or fail.
 */
#include "ui/picture_provider.h"

#include "ui/remote_images.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QThreadPool>
#include <QUrlQuery>
#include <algorithm>

namespace tavro::ui {

namespace {

// A requested size above 1024 on either side is refused.
constexpr int kMaxSide = 1024;             // larger requests are refused
// Downloads are decoded down to at most 256 px on their longer side before they are cached.
constexpr int kDecodedSide = 256;          // pictures are kept at most this large
// Cache cost is counted in kilobytes, so about 32 MiB of decoded pixels are kept.
constexpr int kCacheKilobytes = 32 * 1024; // decoded pictures kept

// Holds either the finished image or an error text; both are stored before finished is emitted, so
// readers see the final value.
class PictureResponse : public QQuickImageResponse {
public:
    QQuickTextureFactory* textureFactory() const override {
        return QQuickTextureFactory::textureFactoryForImage(image_);
    }
    QString errorString() const override { return error_; }

    void succeed(QImage image) {
        image_ = std::move(image);
        emit finished();
    }
    void fail(QString error) {
        error_ = std::move(error);
        emit finished();
    }

private:
    QImage image_;
    QString error_;
};

} // namespace

// A null picture or an empty size gives a null image. The picture is scaled to cover the whole
// size and centred, so the excess is cut off. For example, 400×200 into 100×100 scales to 200×100
// with x = (100−200)/2 = −50, losing 50 px on each side. The corners outside the rounded clip stay
// transparent.
QImage coverAndRound(const QImage& picture, QSize size, qreal radius) {
    if (picture.isNull() || size.isEmpty()) return {};
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
    painter.setClipPath(clip);
    const QSizeF scaled = QSizeF(picture.size()).scaled(size, Qt::KeepAspectRatioByExpanding);
    const QRectF target((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2,
                        scaled.width(), scaled.height());
    painter.drawImage(target, picture);
    return out;
}

// The size is read from the header before decoding. If either side exceeds maxSide, the image is
// decoded smaller with its ratio kept: 1024×512 with 256 becomes 256×128. When the header gives no
// size, the image is read at full size; unreadable bytes give a null image.
QImage decodePicture(const QByteArray& bytes, int maxSide) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    if (full.isValid() && (full.width() > maxSide || full.height() > maxSide))
        reader.setScaledSize(full.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    return reader.read();
}

PictureFetcher::PictureFetcher(QObject* parent)
    : QObject(parent) {}

void PictureFetcher::fetch(const QUrl& url, Done done) {
    // Queued, so start runs on the fetcher's own thread whatever thread calls fetch; waiting_ and
    // the network manager are touched only there.
    QMetaObject::invokeMethod(
        this, [this, url, done = std::move(done)]() mutable { start(url, std::move(done)); },
        Qt::QueuedConnection);
}

void PictureFetcher::start(const QUrl& url, Done done) {
    // The first waiter for a URL starts the download; later ones only join the list.
    auto& waiters = waiting_[url];
    waiters.append(std::move(done));
    if (waiters.size() > 1) return; // already on its way
    // Created on the first download, on the fetcher's thread, and parented to the fetcher.
    if (!network_) network_ = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    // Redirects are not followed automatically.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        // deleteLater, because the reply must not be deleted inside its own finished signal.
        reply->deleteLater();
        const bool ok = reply->error() == QNetworkReply::NoError;
        const QByteArray bytes = ok ? reply->readAll() : QByteArray();
        // take removes the URL's entry before the waiters run, so a later fetch of that URL starts
        // a new download. On error every waiter gets empty bytes and false.
        for (const Done& waiter : waiting_.take(url))
            waiter(bytes, ok);
    });
}

PictureCache::PictureCache() {
    cache_.setMaxCost(kCacheKilobytes);
}

QImage PictureCache::find(const QString& address) {
    // Pool threads and the requesting thread share the cache, so each access holds the lock. The
    // image is returned by value, so it stays valid after its cache entry is evicted.
    QMutexLocker lock(&mutex_);
    const QImage* found = cache_.object(address);
    return found ? *found : QImage();
}

void PictureCache::insert(const QString& address, const QImage& picture) {
    QMutexLocker lock(&mutex_);
    // The cost is at least 1, so images under 1 KB still count. A 256×256 ARGB image costs 256.
    cache_.insert(address, new QImage(picture),
                  std::max<qsizetype>(1, picture.sizeInBytes() / 1024));
}

PictureProvider::PictureProvider(QUrl serviceOrigin)
    : origin_(std::move(serviceOrigin))
    , fetcher_(std::make_unique<PictureFetcher>())
    , cache_(std::make_shared<PictureCache>()) {}

PictureProvider::~PictureProvider() = default;

QQuickImageResponse* PictureProvider::requestImageResponse(const QString& id,
                                                           const QSize& requestedSize) {
    auto* response = new PictureResponse;
    // Without a '?', q is −1 and the whole id is parsed twice, but that request is refused just
    // below.
    const qsizetype q = id.indexOf(u'?');
    // A radius fraction that is not a number reads as 0; it is clamped to between 0 and 0.5 of the
    // width, and 0.5 on a square size gives a circle.
    const qreal radiusOverWidth = std::clamp(id.left(q).toDouble(), 0.0, 0.5);
    const QString address =
        QUrlQuery(id.mid(q + 1)).queryItemValue(QStringLiteral("u"), QUrl::FullyDecoded);
    const QUrl url(address, QUrl::StrictMode);
    const QSize size = requestedSize;
    if (q < 0 || !isFetchablePicture(url, origin_)) {
        response->fail(QStringLiteral("not a picture of the service"));
        return response;
    }
    // An empty size or one over kMaxSide is refused before any download or cache lookup.
    if (size.isEmpty() || size.width() > kMaxSide || size.height() > kMaxSide) {
        response->fail(QStringLiteral("no usable size"));
        return response;
    }
    // Runs on a pool thread: the responses may finish on any thread.
    auto finish = [cache = cache_, response, address, size, radiusOverWidth](QImage decoded,
                                                                             bool fresh) {
        if (decoded.isNull()) return response->fail(QStringLiteral("not a picture"));
        // Only fresh decodes are stored. The cache holds the 256-px decode, not the rounded
        // result, so one entry serves every size and radius.
        if (fresh) cache->insert(address, decoded);
        response->succeed(coverAndRound(decoded, size, radiusOverWidth * size.width()));
    };
    if (QImage hit = cache_->find(address); !hit.isNull()) {
        // Even a cache hit finishes on the pool, so cropping and rounding never run on the
        // requesting thread.
        QThreadPool::globalInstance()->start([finish, hit] { finish(hit, false); });
        return response;
    }
    // This callback runs on the fetcher's thread after the download; a failure ends the response
    // there, and decoding moves to the pool.
    fetcher_->fetch(url, [finish, response](const QByteArray& bytes, bool ok) {
        if (!ok) return response->fail(QStringLiteral("fetch failed"));
        QThreadPool::globalInstance()->start(
            [finish, bytes] { finish(decodePicture(bytes, kDecodedSide), true); });
    });
    return response;
}

void installPictureProvider(QQmlEngine& engine, const QUrl& serviceOrigin) {
    // Adds the provider only once per engine, and the engine owns it from then on; a later call
    // with another origin keeps the first provider.
    if (!engine.imageProvider(QStringLiteral("picture")))
        engine.addImageProvider(QStringLiteral("picture"), new PictureProvider(serviceOrigin));
}

} // namespace tavro::ui
