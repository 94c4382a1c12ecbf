/*
 * Hosts the real client in this process with its main window. The constructor registers fonts once
 * per process, points the compiled-in config at the test server, then builds the engine, the
 * client and the window in that order. The finders walk the visible item tree from the window's
 * content item. The await helpers poll through QTest::qWaitFor, which keeps processing events, and
 * throw UiFailure on timeout.
 */
#include "ui_client.h"

#include "host/client_config.h"
#include "host/fonts.h"
#include "host/main_window.h"
#include "host/resource_scheme.h"
#include "host/resource_table.h"
#include "net/secrets/secret_store.h"
#include "server_process.h"
#include "ui/client.h"
#include "ui/client_setup.h"

#include <QQmlEngine>
#include <QTest>

namespace tavro::e2e {

namespace {
host::ResourceNetworkAccessManagerFactory& resourceNetwork() {
    // One static factory serves every engine; the engine keeps only a pointer to it, so it must
    // outlive the engine.
    static host::ResourceNetworkAccessManagerFactory factory(host::ResourceTable::compiledIn());
    return factory;
}
} // namespace

UiClient::UiClient(const ServerProcess& server, const TestAccount& account, QSize size,
                   const QUrl& mediaOrigin) {
    // The static initialiser runs registerFonts only on the first construction.
    static const int fonts = host::registerFonts(host::ResourceTable::compiledIn());
    Q_UNUSED(fonts);
    host::ClientConfig config = host::ClientConfig::compiledIn();
    config.serviceOrigin = server.origin();
    config.gatewayUrl = server.gatewayUrl();
    // The default, invalid mediaOrigin keeps the compiled-in media origin.
    if (mediaOrigin.isValid()) config.mediaOrigin = mediaOrigin;
    engine_ = std::make_unique<QQmlEngine>();
    engine_->setNetworkAccessManagerFactory(&resourceNetwork());
    client_ = ui::setupClientWith(*engine_, config, host_,
                                  std::make_unique<net::MemorySecretStore>(account.token));
    view_.reset(host::createMainWindow(engine_.get()));
    view_->resize(size);
}

UiClient::~UiClient() {
    // The window was created on the engine, so it is destroyed while the engine still exists.
    view_.reset();
    engine_.reset();
}

QList<QQuickItem*> UiClient::all(const QString& name, QQuickItem* from) const {
    QList<QQuickItem*> found;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        // A hidden item cuts off its whole subtree, so nothing under it is found even if it reads
        // visible itself.
        if (!item->isVisible()) return;
        if (item->objectName() == name) found.append(item);
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    // The window's content holds the views and the popups over them.
    if (QQuickItem* root = from ? from : view_->contentItem()) walk(root);
    return found;
}

QQuickItem* UiClient::await(const QString& name, int ms) const {
    QQuickItem* item = nullptr;
    // value(0) gives nullptr for an empty list; the assignment keeps the last found item for the
    // return.
    if (!QTest::qWaitFor([&] { return (item = all(name).value(0)) != nullptr; }, ms))
        throw UiFailure(("no visible item " + name).toStdString());
    return item;
}

QQuickItem* UiClient::awaitWith(const QString& name, const char* property, const QVariant& value,
                                int ms) const {
    QQuickItem* match = nullptr;
    const bool found = QTest::qWaitFor(
        [&] {
            for (QQuickItem* item : all(name))
                if (item->property(property) == value) return (match = item) != nullptr;
            return false;
        },
        ms);
    if (!found)
        throw UiFailure(QStringLiteral("no visible %1 with %2 = %3")
                            .arg(name, QString::fromLatin1(property), value.toString())
                            .toStdString());
    return match;
}

void UiClient::awaitLocation(const QString& location, int ms) const {
    if (!QTest::qWaitFor([&] { return client_->router.location() == location; }, ms))
        throw UiFailure(QStringLiteral("the location is %1, not %2")
                            .arg(client_->router.location(), location)
                            .toStdString());
}

void UiClient::click(QQuickItem* item, Qt::MouseButton button) const {
    // Clicks the item's centre in scene coordinates: a 100×40 item at scene (10, 20) is clicked at
    // (60, 40).
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(view_.get(), button, {}, centre.toPoint());
}

QQuickItem* UiClient::awaitStill(const QString& name, int ms) const {
    QQuickItem* item = nullptr;
    // Starting at (-1, -1), the first poll never counts as still.
    QPointF last(-1, -1);
    const bool still = QTest::qWaitFor(
        [&] {
            item = all(name).value(0);
            if (!item) return false;
            const QPointF place = item->mapToScene(QPointF());
            const bool same = place == last;
            last = place;
            // Each poll also waits 20 ms, so an item is still when two polls about 20 ms apart
            // find it at the same scene position.
            QTest::qWait(20);
            return same;
        },
        ms);
    if (!still) throw UiFailure(("no settled item " + name).toStdString());
    return item;
}

} // namespace tavro::e2e
