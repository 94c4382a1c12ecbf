#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace tavro::host {

// The outcome of one host command: an answer (null for a command without a
// result), or a rejection text instead.
struct CommandResult {
    QJsonValue answer;
    std::optional<QString> rejection;

    static CommandResult answered(QJsonValue value = QJsonValue::Null) {
        return {value, std::nullopt};
    }
    static CommandResult rejected(QString text) { return {QJsonValue::Null, std::move(text)}; }
};

// A required text argument, or the rejection that names the command and the
// argument when it is missing or not text.
std::optional<QString> textArgument(const QJsonObject& arguments, const QString& key,
                                    const QString& command, CommandResult& rejection);

} // namespace tavro::host
