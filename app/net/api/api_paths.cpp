#include "net/api/api_paths.h"

#include <QUrl>

namespace tavro::net {

QString encodeUriComponent(const QString& text) {
    // toPercentEncoding leaves A-Z a-z 0-9 - . _ ~ by default.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!*'()"));
}

QString encodeFormValue(const QString& text) {
    QByteArray encoded = QUrl::toPercentEncoding(text, " *");
    encoded.replace(' ', '+');
    return QString::fromLatin1(encoded);
}

QString reactionPath(const QString& channelId, const QString& messageId, const QString& emoji) {
    return QStringLiteral("/api/channels/%1/messages/%2/reactions/%3")
        .arg(channelId, messageId, encodeUriComponent(emoji));
}

QString discoveryPath(const QString& query, int page, int limit) {
    // One arg() call: substituted texts are never scanned for placeholders.
    return QStringLiteral("/api/discovery?q=%1&page=%2&limit=%3")
        .arg(encodeFormValue(query), QString::number(page), QString::number(limit));
}

} // namespace tavro::net
