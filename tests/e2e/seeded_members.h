#pragma once

#include <QString>

namespace tavro::e2e {

class ServerProcess;

// Writes `count` verified users ("PREFIX0", …, shown as "PREFIX0 Display")
// straight into the running server's database as members of a community
// (registering that many through the API costs two password hashes each).
// Do it before any client identifies: the server reads a community's members
// once, when first asked, and follows them through its own events. Answers
// "" or why it failed.
QString seedMembers(const ServerProcess& server, const QString& communityId, const QString& prefix,
                    int count);

} // namespace tavro::e2e
