/*
 * Lets an address out only if it passes the link rule, parses as a valid address, and has a system
 * handler; each refusal returns its own cause.
 */
#include "host/services/link_opener.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>

namespace tavro::host {

bool isOpenableAddress(const QString& address) {
    static const QRegularExpression rule(
        QStringLiteral(R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)"),
        QRegularExpression::UseUnicodePropertiesOption);
    return rule.match(address).hasMatch();
}

std::optional<QString> LinkOpener::open(const QString& address) {
    if (!isOpenableAddress(address)) return QStringLiteral("the link rule refuses this address");
    const QUrl url(address);
    if (!url.isValid()) return QStringLiteral("not a valid address");
    if (!QDesktopServices::openUrl(url)) return QStringLiteral("no handler for the address");
    return std::nullopt;
}

} // namespace tavro::host
