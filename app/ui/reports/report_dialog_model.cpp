/*
 * Holds the report dialog's state: target kind and id, a reason from the kind's fixed list,
 * details capped at maxDetails, and one request's progress. Setters ignore unchanged values and
 * all emit the single changed signal. Reason and details are frozen once submitted, and restart
 * bumps a generation counter so an earlier request's answer is ignored.
 */
#include "ui/reports/report_dialog_model.h"

#include "net/api/api_call.h"
#include "net/api/service_api.h"

namespace tavro::ui {

// Anything other than "message", including an empty string, gets the user list.
QStringList ReportDialogModel::reportReasons(const QString& targetType) {
    if (targetType == QLatin1String("message"))
        return {QStringLiteral("Spam or scam"),          QStringLiteral("Harassment"),
                QStringLiteral("Hate speech"),           QStringLiteral("Misinformation"),
                QStringLiteral("Inappropriate content"), QStringLiteral("Other")};
    return {QStringLiteral("Harassment or bullying"),
            QStringLiteral("Hate speech or discrimination"),
            QStringLiteral("Spam or scam"),
            QStringLiteral("Impersonation"),
            QStringLiteral("Inappropriate content"),
            QStringLiteral("Threats or violence"),
            QStringLiteral("Other")};
}

void ReportDialogModel::setClient(net::ApiClient* client) {
    if (client_ == client) return;
    client_ = client;
    emit changed();
}

void ReportDialogModel::setTargetType(const QString& type) {
    // Any type other than "message" is stored as "user", so title and reasons only ever see these
    // two kinds.
    const QString kind = type == QLatin1String("message") ? type : QStringLiteral("user");
    if (targetType_ == kind) return;
    targetType_ = kind;
    // A reason missing from the new kind's list is dropped; "Spam or scam", "Inappropriate
    // content" and "Other" survive a switch because both lists hold them.
    if (!reasons().contains(reason_)) reason_.clear();
    emit changed();
}

void ReportDialogModel::setTargetId(const QString& id) {
    if (targetId_ == id) return;
    targetId_ = id;
    emit changed();
}

QString ReportDialogModel::title() const {
    return targetType_ == QLatin1String("message") ? QStringLiteral("Report Message")
                                                   : QStringLiteral("Report User");
}

void ReportDialogModel::setReason(const QString& reason) {
    if (reason_ == reason || submitted_ || !reasons().contains(reason)) return;
    reason_ = reason;
    emit changed();
}

void ReportDialogModel::setDetails(const QString& details) {
    // Truncated before comparing, so pasting 600 units keeps the first 500, and pasting the same
    // text again changes nothing.
    const QString kept = details.left(maxDetails);
    if (details_ == kept || submitted_) return;
    details_ = kept;
    emit changed();
}

void ReportDialogModel::restart() {
    ++generation_;
    reason_.clear();
    details_.clear();
    submitting_ = false;
    submitted_ = false;
    emit changed();
}

void ReportDialogModel::submit() {
    // canSubmit already rules out an empty reason and a request in flight or finished.
    if (!canSubmit() || !client_) return;
    submitting_ = true;
    emit changed();
    net::ServiceApi api(*client_);
    api.report(targetType_, targetId_, reason_, details_)
        ->then(this, [this, generation = generation_](const net::ApiResult&) {
            if (generation != generation_) return;
            // Shown as received whatever the answer: the user is not told of
            // a failure.
            submitted_ = true;
            submitting_ = false;
            emit changed();
        });
}

} // namespace tavro::ui
