/*
 * Searches a Qt Quick item tree depth-first for a visible item with a given objectName, and
 * optionally a property value, and reads this process's resident memory from /proc/self/status.
 */
#include "visible_items.h"

#include <QFile>

#include <functional>

namespace tavro::bench {

bool showsItem(QQuickItem* root, const QString& objectName, const char* property, const QVariant& value) {
    std::function<bool(QQuickItem*)> walk = [&](QQuickItem* item) {
        // A hidden item ends the search below it, so children of an invisible item never count.
        if (!item->isVisible()) return false;
        if (item->objectName() == objectName && (!property || item->property(property) == value)) return true;
        for (QQuickItem* child : item->childItems())
            if (walk(child)) return true;
        return false;
    };
    return root && walk(root);
}

double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

} // namespace tavro::bench
