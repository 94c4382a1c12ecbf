/*
 * Builds the text of the address-verification mail and the link it carries; the display name and
 * link are inserted verbatim, and the body uses plain "\n" line endings.
 */
#include "mail/verification_mail.h"

namespace tavro::server {

// publicOrigin is used exactly as given, so a trailing slash would yield "//verify-email".
std::string verificationLink(const std::string& publicOrigin, const std::string& token) {
    // Tokens are URL-safe Base64, so they need no escaping in the query.
    return publicOrigin + "/verify-email?token=" + token;
}

Mail verificationMail(const std::string& to, const std::string& displayName,
                      const std::string& link) {
    Mail mail;
    mail.to = to;
    mail.subject = "Verify your Tavro email address";
    mail.body =
        "Hi " + displayName +
        ",\n\nWelcome to Tavro! Please confirm your email address by opening this link:\n\n" +
        link +
        "\n\nThe link is valid for 24 hours and can be used once. If you did not create a Tavro "
        "account, you can ignore this mail.\n";
    return mail;
}

} // namespace tavro::server
