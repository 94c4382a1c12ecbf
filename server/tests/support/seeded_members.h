#pragma once
#include "support/accounts.h"

#include <string>
#include <vector>

namespace tavro::server::testing {

// Adds `count` verified users ("PREFIX0", "PREFIX1", …) to the server's
// database, each a member of `communityId` with a bearer session of its own,
// and answers their accounts. Registering that many through the API would
// cost two password hashes each; this writes them straight into the store
// while the server is stopped, then starts it again (on a new port).
std::vector<Account> seedMembers(ServerProcess& server, const std::string& communityId,
                                 const std::string& prefix, int count);

} // namespace tavro::server::testing
