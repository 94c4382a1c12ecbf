#pragma once

#include "host/services/host_service.h"

#include <QUrl>

namespace tavro::host {

// Opens web and mail addresses with the system's default handler.
class LinkOpener : public HostService {
public:
    QString name() const override { return QStringLiteral("opener"); }
    std::optional<QString> initialize() override { return std::nullopt; }

    // Only http, https and mailto addresses leave the program.
    static bool mayOpen(const QUrl& url);
    std::optional<QString> open(const QUrl& url);
};

} // namespace tavro::host
