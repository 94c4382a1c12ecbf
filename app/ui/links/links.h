#pragma once

#include <QObject>
#include <QString>

namespace tavro::host {
class HostBridge;
}

namespace tavro::ui {

// Addresses in message text, for views (the QML singleton Links):
//   Links.styledText(plainText)  the text for a Text item with
//                                textFormat: Text.StyledText, in which only
//                                addresses the link rule allows are anchors
//   Links.open(link)             opens such an address with the system's
//                                default handler, through the host; anything
//                                else is refused without a report
class Links : public QObject {
    Q_OBJECT
public:
    explicit Links(host::HostBridge* bridge, QObject* parent = nullptr)
        : QObject(parent)
        , bridge_(bridge) {}

    Q_INVOKABLE QString styledText(const QString& plainText) const;
    Q_INVOKABLE void open(const QString& address) const;

private:
    host::HostBridge* bridge_;
};

} // namespace tavro::ui
