/*
 * Reads one required text argument. When the argument is absent or not a string, it fills the
 * caller's rejection and returns nullopt, so the caller can return that rejection as it is.
 */
#include "host/commands/command_result.h"

namespace tavro::host {

std::optional<QString> textArgument(const QJsonObject& arguments, const QString& key,
                                    const QString& command, CommandResult& rejection) {
    const QJsonValue value = arguments.value(key);
    if (value.isString()) return value.toString();
    // Undefined means the key is absent. A present null or number gets the "must be text" wording
    // instead.
    rejection = CommandResult::rejected(
        value.isUndefined() ? QStringLiteral("%1: missing argument \"%2\"").arg(command, key)
                            : QStringLiteral("%1: argument \"%2\" must be text").arg(command, key));
    return std::nullopt;
}

} // namespace tavro::host
