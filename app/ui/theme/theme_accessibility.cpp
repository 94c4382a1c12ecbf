/*
 * Wraps Qt Quick's accessible interface for theme text fields and buttons, so screen readers get a
 * label as the name, the disabled and busy states, a Press action that clicks, and password text
 * as bullets. themeFactory recognizes these objects by their Qt Quick class and their QML
 * properties. It asks Qt Quick for the object's own interface, guarding against re-entering
 * itself, and hooks announcements of enabled changes. It then returns a ThemeAccessible that
 * forwards everything it does not change to that inner interface.
 */
#include "ui/theme/theme_accessibility.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QQuickItem>
#include <QVariant>

namespace tavro::ui {
namespace {

// Looks the name up in the object's meta-object; theme components are told apart from plain Qt
// Quick items by properties their QML declares.
bool hasProperty(const QObject* object, const char* name) {
    return object->metaObject()->indexOfProperty(name) >= 0;
}

// A plain TextInput without a `label` property is left entirely to Qt Quick.
bool isThemeField(const QObject* object) {
    return object->inherits("QQuickTextInput") && hasProperty(object, "label");
}

// Both `busy` and `busyText` are required, so a button with only `busy` falls through to Qt Quick.
bool isThemeButton(const QObject* object) {
    return object->inherits("QQuickAbstractButton") && hasProperty(object, "busy") &&
           hasProperty(object, "busyText");
}

bool isPasswordField(const QObject* object) {
    // Any echo mode other than Normal counts, so Password, NoEcho and PasswordEchoOnEdit fields
    // are all masked.
    return isThemeField(object) && object->property("echoMode").toInt() != 0; // not Normal
}

QString masked(const QString& text) {
    // One U+2022 bullet per UTF-16 code unit: "ab" gives two bullets, and a character outside the
    // BMP also gives two.
    return QString(text.size(), QChar(0x2022));
}

// A password field's text as screen readers may read it: every character a
// bullet, as on screen; Qt Quick 6.4 hands out what was typed.
class MaskedText : public QAccessibleTextInterface {
public:
    // Keeps the outer interface and asks it for its text interface on every call, through own().
    explicit MaskedText(QAccessibleInterface* inner)
        : inner_(inner) {}

    // Only text() is masked. Counts, cursor, selections and geometry pass through unchanged, so
    // offsets still line up with the real text.
    QString text(int start, int end) const override { return masked(own()->text(start, end)); }
    int characterCount() const override { return own()->characterCount(); }
    int cursorPosition() const override { return own()->cursorPosition(); }
    void setCursorPosition(int position) override { own()->setCursorPosition(position); }
    void selection(int index, int* start, int* end) const override {
        own()->selection(index, start, end);
    }
    int selectionCount() const override { return own()->selectionCount(); }
    void addSelection(int start, int end) override { own()->addSelection(start, end); }
    void removeSelection(int index) override { own()->removeSelection(index); }
    void setSelection(int index, int start, int end) override {
        own()->setSelection(index, start, end);
    }
    QRect characterRect(int offset) const override { return own()->characterRect(offset); }
    int offsetAtPoint(const QPoint& point) const override { return own()->offsetAtPoint(point); }
    void scrollToSubstring(int start, int end) override { own()->scrollToSubstring(start, end); }
    QString attributes(int offset, int* start, int* end) const override {
        return own()->attributes(offset, start, end);
    }

private:
    // Fetched afresh on each call. interface_cast hands out MaskedText only when the inner
    // interface has a text interface.
    QAccessibleTextInterface* own() const { return inner_->textInterface(); }
    QAccessibleInterface* inner_;
};

// Qt Quick's own interface for the object, with the name, the disabled and
// the busy state added, a Press action that clicks, and a password field's
// text masked. The inner interface stays in the
// accessibility cache, which owns it.
class ThemeAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Holds the inner interface without owning it; maskedText_ wraps the same pointer.
    explicit ThemeAccessible(QAccessibleInterface* inner)
        : inner_(inner)
        , maskedText_(inner) {}

    bool isValid() const override { return inner_->isValid(); }
    QObject* object() const override { return inner_->object(); }
    QWindow* window() const override { return inner_->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        return inner_->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return inner_->focusChild(); }
    QAccessibleInterface* childAt(int x, int y) const override { return inner_->childAt(x, y); }
    QAccessibleInterface* parent() const override { return inner_->parent(); }
    QAccessibleInterface* child(int index) const override { return inner_->child(index); }
    int childCount() const override { return inner_->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return inner_->indexOfChild(child);
    }
    // The label replaces only an empty name, so a name set in QML still wins. A password field's
    // value is masked whatever Qt Quick returned.
    QString text(QAccessible::Text type) const override {
        QString text = inner_->text(type);
        if (type == QAccessible::Name && text.isEmpty() && isValid() && isThemeField(object()))
            text = object()->property("label").toString();
        if (type == QAccessible::Value && isValid() && isPasswordField(object()))
            text = masked(text);
        return text;
    }
    void setText(QAccessible::Text type, const QString& text) override {
        inner_->setText(type, text);
    }
    QRect rect() const override { return inner_->rect(); }
    QAccessible::Role role() const override { return inner_->role(); }
    QAccessible::State state() const override {
        QAccessible::State state = inner_->state();
        // Once the interface is invalid, Qt Quick's state is returned as is, before object() is
        // used.
        if (!isValid()) return state;
        // A disabled item is also marked not focusable. Busy comes from the `busy` property, which
        // reads false on fields that lack it.
        if (auto* item = qobject_cast<QQuickItem*>(object()); item && !item->isEnabled()) {
            state.disabled = true;
            state.focusable = false;
        }
        if (object()->property("busy").toBool()) state.busy = true;
        return state;
    }
    QColor foregroundColor() const override { return inner_->foregroundColor(); }
    QColor backgroundColor() const override { return inner_->backgroundColor(); }
    // This object is the action interface only when Qt Quick offers one, since the action methods
    // below forward to it. The text interface becomes MaskedText only on password fields.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface && inner_->actionInterface())
            return static_cast<QAccessibleActionInterface*>(this);
        if (type == QAccessible::TextInterface && inner_->textInterface() && isValid() &&
            isPasswordField(object()))
            return static_cast<QAccessibleTextInterface*>(&maskedText_);
        return inner_->interface_cast(type);
    }

    // Qt Quick's own actions, except that Press on a button clicks it.
    QStringList actionNames() const override { return inner_->actionInterface()->actionNames(); }
    QString localizedActionDescription(const QString& name) const override {
        return inner_->actionInterface()->localizedActionDescription(name);
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        return inner_->actionInterface()->keyBindingsForAction(name);
    }
    // Press on an enabled theme button invokes its `clicked` signal. On a disabled one it does
    // nothing and is not passed on. Other actions, and Press on fields, go to Qt Quick.
    void doAction(const QString& name) override {
        auto* item = qobject_cast<QQuickItem*>(object());
        if (name == pressAction() && item && isThemeButton(item)) {
            if (item->isEnabled()) QMetaObject::invokeMethod(item, "clicked");
            return;
        }
        inner_->actionInterface()->doAction(name);
    }

private:
    QAccessibleInterface* inner_;
    MaskedText maskedText_;
};

// Qt Quick 6.4 says nothing when an item is enabled or disabled: tell
// screen readers, as it does for other state changes.
void announceEnabledChanges(QObject* object) {
    // Only QQuickItems report enabled changes; any other object gets no announcement.
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) return;
    // The item is also the connection's context, so the connection ends with the item. The event
    // only flags that the disabled state changed; readers then ask state() for the new value.
    QObject::connect(item, &QQuickItem::enabledChanged, item, [item] {
        QAccessible::State changed;
        changed.disabled = true;
        QAccessibleStateChangeEvent event(item, changed);
        QAccessible::updateAccessibility(&event);
    });
}

// Returns null for anything but theme fields and buttons, so later factories, Qt Quick's among
// them, answer for those.
QAccessibleInterface* themeFactory(const QString&, QObject* object) {
    // Asked again below for Qt Quick's own interface: let it answer.
    static bool askingQtQuick = false;
    // While the flag is set, this factory declines everything, so queryAccessibleInterface reaches
    // Qt Quick's factory instead of coming back here.
    if (askingQtQuick || !object || !(isThemeField(object) || isThemeButton(object)))
        return nullptr;
    askingQtQuick = true;
    QAccessibleInterface* inner = QAccessible::queryAccessibleInterface(object);
    askingQtQuick = false;
    // Without a Qt Quick interface there is nothing to wrap.
    if (!inner) return nullptr;
    announceEnabledChanges(object);
    return new ThemeAccessible(inner);
}

} // namespace

void installThemeAccessibility() {
    // Factories installed later are asked first; Qt Quick installs its own
    // when its library loads.
    QAccessible::installFactory(themeFactory);
}

} // namespace tavro::ui
