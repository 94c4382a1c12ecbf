#pragma once

#include "host/services/host_service.h"

#include <QString>

namespace tavro::host {

// The link rule: an address may leave the program only when it matches
// ^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+ as written (case-sensitive,
// \w with Unicode letters and digits). Everything else is refused.
bool isOpenableAddress(const QString& address);

// Opens web, mail and telephone addresses with the system's default handler.
class LinkOpener : public HostService {
public:
    QString name() const override { return QStringLiteral("opener"); }
    std::optional<QString> initialize() override { return std::nullopt; }

    // The cause when the address is refused or nothing can open it.
    std::optional<QString> open(const QString& address);
};

} // namespace tavro::host
