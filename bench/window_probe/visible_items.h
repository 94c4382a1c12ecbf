#pragma once

#include <QQuickItem>
#include <QString>
#include <QVariant>

namespace tavro::bench {

// Whether a visible item of that objectName whose `property` reads `value`
// is in the visual tree under `root` (delegates of lists included).
bool showsItem(QQuickItem* root, const QString& objectName, const char* property, const QVariant& value);

// The process's resident memory now, in MiB (VmRSS).
double residentMiB();

} // namespace tavro::bench
