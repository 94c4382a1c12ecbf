#pragma once

#include <QObject>
#include <QString>

namespace tavro::ui {

// The checks of the sign-in and registration forms, made before anything is
// sent, and the hint each failing field shows ("" when the field passes).
bool isWellFormedEmail(const QString& text);
bool isValidUsername(const QString& text);
constexpr int minimumPasswordLength = 6;

QString requiredHint(const QString& text);
QString emailHint(const QString& text);
QString usernameHint(const QString& text);
QString newPasswordHint(const QString& text);

// The same for views.
class FormChecks : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QString requiredHint(const QString& text) const { return ui::requiredHint(text); }
    Q_INVOKABLE QString emailHint(const QString& text) const { return ui::emailHint(text); }
    Q_INVOKABLE QString usernameHint(const QString& text) const { return ui::usernameHint(text); }
    Q_INVOKABLE QString newPasswordHint(const QString& text) const { return ui::newPasswordHint(text); }
};

} // namespace tavro::ui
