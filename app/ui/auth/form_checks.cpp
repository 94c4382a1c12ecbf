/*
 * Implements the form checks and the hints for failing fields. Each hint returns the shared
 * fill-out text for an empty field, then an empty string when the matching check passes, or a
 * message specific to that field.
 */
#include "ui/auth/form_checks.h"

#include <QRegularExpression>

namespace tavro::ui {

namespace {
const QString fillOut = QStringLiteral("Please fill out this field.");
} // namespace

bool isWellFormedEmail(const QString& text) {
    // A well-formed address as e-mail fields of web forms accept it: a local
    // part of the allowed characters, "@", and dot-separated host labels.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        "[a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?"
        "(?:\\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*")));
    // The anchored pattern must match the whole text: "a@b" passes, while " a@b" with a leading
    // space and "a@b." with a trailing dot fail; each host label is 1 to 63 characters.
    return pattern.match(text).hasMatch();
}

bool isValidUsername(const QString& text) {
    // Compiled once, on the first call. Anchoring means "bob_1" passes while "bob 1" and "bob.1"
    // fail; the + makes the empty string fail.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z0-9_-]+")));
    return pattern.match(text).hasMatch();
}

QString requiredHint(const QString& text) {
    return text.isEmpty() ? fillOut : QString();
}

QString emailHint(const QString& text) {
    if (text.isEmpty()) return fillOut;
    return isWellFormedEmail(text) ? QString() : QStringLiteral("Please enter a valid email address.");
}

QString usernameHint(const QString& text) {
    if (text.isEmpty()) return fillOut;
    return isValidUsername(text) ? QString()
                                 : QStringLiteral("Letters, numbers, underscores and hyphens only");
}

QString newPasswordHint(const QString& text) {
    if (text.isEmpty()) return fillOut;
    // size() counts UTF-16 code units, so a character outside the Basic Multilingual Plane counts
    // as two toward the minimum.
    return text.size() >= minimumPasswordLength
               ? QString()
               : QStringLiteral("Please use at least %1 characters.").arg(minimumPasswordLength);
}

} // namespace tavro::ui
