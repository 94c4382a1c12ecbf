#pragma once
#include "mail/mailer.h"

#include <string>

namespace tavro::server {

// The link a user opens to verify an address: public origin +
// "/verify-email?token=" + the token.
std::string verificationLink(const std::string& publicOrigin, const std::string& token);
Mail verificationMail(const std::string& to, const std::string& displayName,
                      const std::string& link);

} // namespace tavro::server
