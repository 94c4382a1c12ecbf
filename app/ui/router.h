#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace tavro::ui {

// The interface's location ("/channels/c1/ch1", "/auth?verified=true") with a
// history: push adds an entry, replace swaps the current one, back returns.
class Router : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString location READ location NOTIFY changed)
    Q_PROPERTY(QString path READ path NOTIFY changed)
    Q_PROPERTY(QVariantMap query READ query NOTIFY changed)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
public:
    explicit Router(QString start = QStringLiteral("/"), QObject* parent = nullptr);

    QString location() const { return entries_.at(current_); }
    QString path() const;
    QVariantMap query() const;
    bool canGoBack() const { return current_ > 0; }

    Q_INVOKABLE void push(const QString& location);
    Q_INVOKABLE void replace(const QString& location);
    Q_INVOKABLE void back();
    // The parameters of the current path when it has the shape of the pattern
    // ("/channels/:communityId/:channelId"), else an empty map.
    Q_INVOKABLE QVariantMap match(const QString& pattern) const;

signals:
    void changed();

private:
    QStringList entries_;
    int current_ = 0;
};

// Splits a location into its path and its query parameters (decoded).
QString pathOf(const QString& location);
QVariantMap queryOf(const QString& location);
// Matches a path against a pattern with ":name" segments.
std::optional<QVariantMap> matchPath(const QString& pattern, const QString& path);

// The location a tavro:// link opens: "tavro://invite/CODE" → "/invite/CODE",
// "tavro://verify-email?token=…" → "/verify-email?token=…". Links to anything
// else give nullopt.
std::optional<QString> locationFromLink(const QString& link);

} // namespace tavro::ui
