// Windows: a toast attributed to the application identifier (the
// AppUserModelID that the installer gives the program's start menu shortcut),
// shown silently for the short duration. Built only on Windows; not tested
// here.
#include "host/app_identity.h"
#include "host/services/desktop_notifications.h"

#include <QCoreApplication>
#include <QPointer>
#include <deque>
#include <winrt/Windows.Data.Xml.Dom.h>
#include <winrt/Windows.Foundation.h>
#include <winrt/Windows.UI.Notifications.h>

namespace tavro::host {
namespace {

namespace xml = winrt::Windows::Data::Xml::Dom;
namespace toasts = winrt::Windows::UI::Notifications;

winrt::hstring toHString(const QString& text) {
    return winrt::hstring(reinterpret_cast<const wchar_t*>(text.utf16()), uint32_t(text.size()));
}

QString fromHString(const winrt::hstring& text) {
    return QString::fromWCharArray(text.c_str(), qsizetype(text.size()));
}

// Title and body are added as text nodes, never parsed as markup.
toasts::ToastNotification buildToast(const QString& title, const QString& body) {
    xml::XmlDocument document;
    document.LoadXml(L"<toast duration=\"short\"><visual><binding template=\"ToastGeneric\">"
                     L"<text/><text/></binding></visual><audio silent=\"true\"/></toast>");
    auto texts = document.GetElementsByTagName(L"text");
    texts.Item(0).AppendChild(document.CreateTextNode(toHString(title)));
    texts.Item(1).AppendChild(document.CreateTextNode(toHString(body)));
    return toasts::ToastNotification(document);
}

} // namespace

struct DesktopNotifications::Platform {
    toasts::ToastNotifier notifier{nullptr};
    std::deque<toasts::ToastNotification> recent;
};

DesktopNotifications::DesktopNotifications(QObject* parent)
    : QObject(parent)
    , platform_(std::make_unique<Platform>()) {}

DesktopNotifications::~DesktopNotifications() = default;

std::optional<QString> DesktopNotifications::initialize() {
    try {
        platform_->notifier = toasts::ToastNotificationManager::CreateToastNotifier(
            toHString(QString::fromLatin1(identity::applicationId)));
    } catch (const winrt::hresult_error& error) {
        return fromHString(error.message());
    }
    return std::nullopt;
}

void DesktopNotifications::notify(const QString& title, const QString& body, const QString& tag) {
    if (!platform_->notifier) {
        qWarning("Native notification failed: no toast notifier");
        return;
    }
    try {
        toasts::ToastNotification toast = buildToast(title, body);
        QPointer<DesktopNotifications> self(this);
        // Clicks arrive on a thread of the toast service.
        toast.Activated([self, tag](const auto&, const auto&) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, tag] {
                    if (self) emit self->activated(tag);
                },
                Qt::QueuedConnection);
        });
        // Show hands the toast over and returns; the toast must stay
        // referenced for its click to be reported.
        platform_->notifier.Show(toast);
        platform_->recent.push_back(toast);
        if (platform_->recent.size() > 32) platform_->recent.pop_front();
    } catch (const winrt::hresult_error& error) {
        qWarning("Native notification failed: %s", qPrintable(fromHString(error.message())));
    }
}

} // namespace tavro::host
