/*
 * Builds the main window on the given engine, named after its label, and loads the entry document.
 * The view has no parent, so the caller owns it.
 */
#include "host/main_window.h"

#include "host/resource_scheme.h"
#include "host/resource_table.h"

#include <QGuiApplication>
#include <QScreen>

namespace tavro::host {

QQuickView* createMainWindow(QQmlEngine* engine) {
    auto* view = new QQuickView(engine, nullptr);
    view->setObjectName(QString::fromLatin1(MainWindowSpec::label));
    view->setTitle(QString::fromLatin1(MainWindowSpec::title));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setColor(QColor(0x07, 0x07, 0x0e)); // the window background until the interface draws
    view->resize(MainWindowSpec::initialSize);
    view->setMinimumSize(MainWindowSpec::minimumSize);
    // The window is centred in the screen's available area. For example, an area of 1920x1080 at
    // 0,0 with a 1280x800 window gives position 320,140. Without a primary screen, placement is
    // left to the platform.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        view->setPosition(area.x() + (area.width() - view->width()) / 2,
                          area.y() + (area.height() - view->height()) / 2);
    }
    // The source URL is the resource scheme, a colon, then the entry document's path as stored in
    // the table.
    view->setSource(QUrl(QString::fromLatin1(resourceScheme) + QLatin1Char(':') +
                         QString::fromLatin1(ResourceTable::entryDocument.data(),
                                             ResourceTable::entryDocument.size())));
    view->show();
    view->requestActivate();
    return view;
}

} // namespace tavro::host
