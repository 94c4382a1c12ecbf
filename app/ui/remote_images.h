#pragma once

#include <QObject>
#include <QUrl>

namespace tavro::ui {

// Which picture addresses (avatars, community icons) the interface fetches:
// http(s) addresses on the service's own origin, which serves the uploads.
// Anything else shows the initials instead. Fetched pictures are decoded once
// per shown size and shared by every view through the engine's image cache.
bool isFetchablePicture(const QUrl& url, const QUrl& serviceOrigin);

class RemoteImages : public QObject {
    Q_OBJECT
public:
    explicit RemoteImages(QUrl serviceOrigin, QObject* parent = nullptr)
        : QObject(parent)
        , origin_(std::move(serviceOrigin)) {}

    // What an Image loads for a picture address through the "picture"
    // provider, its corners rounded to `roundness` times its width (0.5:
    // round); an empty URL when the address must not be fetched (none,
    // another origin, another scheme), so the view shows initials.
    Q_INVOKABLE QUrl picture(const QString& address, qreal roundness) const;

private:
    QUrl origin_;
};

} // namespace tavro::ui
