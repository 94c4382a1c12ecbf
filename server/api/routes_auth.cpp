// Registration, e-mail verification and sign-in.
#include "api/api.h"
#include "api/api_error.h"
#include "api/json_body.h"
#include "auth/account_rules.h"
#include "auth/passwords.h"
#include "auth/tokens.h"
#include "mail/verification_mail.h"
#include "util/clock.h"
#include "util/log.h"
#include "util/text.h"
#include "wire/records_json.h"

#include <boost/json/object.hpp>
#include <memory>

namespace tavro::server {
namespace json = boost::json;
namespace {
// One day in milliseconds: 24 × 60 × 60 × 1000 = 86,400,000, added to the current time to give a
// verification token's expiry.
constexpr std::int64_t kVerificationValidity = 24LL * 60 * 60 * 1000;

// Turns the optional problem text returned by the account rules into a 400 refusal; an empty
// optional means the value passed.
void check(const std::optional<std::string>& problem) {
    if (problem) throw badRequest(*problem);
}
} // namespace

// Makes a fresh random token and stores only its hash, tied to the user's id and an expiry one day
// ahead. The raw token then goes out only inside the mailed link, and the log line carries the
// user id alone.
void sendVerificationMail(ApiDeps& deps, const UserRecord& user) {
    std::string token = randomToken();
    deps.store.createVerificationToken(tokenHash(token), user.id,
                                       nowMillis() + kVerificationValidity);
    std::string link = verificationLink(deps.settings.publicOrigin, token);
    deps.mailer.send(verificationMail(user.email, user.displayName, link));
    // The link itself is a credential: it goes to the mailbox (or the outbox
    // file), never to the log.
    log::info(deps.settings.mailToOutbox ? "verification mail written to the outbox"
                                         : "verification mail queued",
              {{"userId", idToString(user.id)}});
}

// An empty token is refused without touching the store. Otherwise the store consumes the token's
// hash, judged against the current time, and the result is true only when it yields a user id.
bool verifyEmailToken(ApiDeps& deps, const std::string& token) {
    if (token.empty()) return false;
    auto userId = deps.store.consumeVerificationToken(tokenHash(token), nowMillis());
    if (userId) log::info("email verified", {{"userId", idToString(*userId)}});
    return userId.has_value();
}

void addAuthRoutes(Router& router, ApiDeps& deps) {
    // All four fields are read and checked before any work is deferred, so bad input answers 400
    // at once. The id is allocated up front. The deferred work runs in two steps: the first hashes
    // the password, the second writes the account.
    router.add("POST", "/api/auth/register", Access::Anonymous,
               [&deps](RequestContext& ctx) -> Outcome {
                   UserRecord user;
                   user.username = trim(requiredString(ctx.body, "username"));
                   user.displayName = trim(requiredString(ctx.body, "displayName"));
                   user.email = trim(requiredString(ctx.body, "email"));
                   // The password is not trimmed, so leading and trailing spaces count as part of
                   // it.
                   std::string password = requiredString(ctx.body, "password");
                   check(checkUsername(user.username));
                   check(checkDisplayName(user.displayName));
                   check(checkEmail(user.email));
                   check(checkPassword(password));
                   user.id = deps.ids.next();
                   // The two deferred lambdas hold copies of this pointer, so the hash written by
                   // the first step is the one the second step stores.
                   auto hash = std::make_shared<std::string>();
                   return Deferred{
                       [password, hash] { *hash = hashPassword(password); },
                       [&deps, user, hash]() mutable {
                           // The creation time is taken when the record is written, after hashing,
                           // not when the request arrived.
                           user.createdAt = nowMillis();
                           // The store decides uniqueness at insert time. A taken username or
                           // e-mail throws 409 before any mail is sent, and a taken username is
                           // reported ahead of a taken e-mail.
                           switch (deps.store.createUser(user, *hash)) {
                           case CreateUserResult::UsernameTaken:
                               throw ApiError(409, "That username is already taken");
                           case CreateUserResult::EmailTaken:
                               throw ApiError(409, "An account with that email already exists");
                           case CreateUserResult::Created:
                               break;
                           }
                           log::info("account registered", {{"userId", idToString(user.id)}});
                           sendVerificationMail(deps, user);
                           return jsonResponse(
                               201, json::object{{"success", true},
                                                 {"message", "Account created. Check your email to "
                                                             "verify your address."}});
                       }};
               });

    // An unknown address and an already verified account both get the same 200 as a real resend,
    // so the answer does not reveal which addresses are registered.
    router.add(
        "POST", "/api/auth/resend-verification", Access::Anonymous, [&deps](RequestContext& ctx) {
            std::string email = trim(requiredString(ctx.body, "email"));
            auto account = deps.store.findCredentialsByEmail(email);
            if (account && !account->user.emailVerified) sendVerificationMail(deps, account->user);
            // Same answer whether or not the address is known.
            return jsonResponse(
                200, json::object{{"success", true},
                                  {"message", "If an unverified account uses that address, a new "
                                              "verification email is on its way."}});
        });

    // This route answers its refusals with its own JSON shape ({"success": false, "error": ...})
    // rather than through ApiError.
    router.add("GET", "/api/auth/verify-email", Access::Anonymous, [&deps](RequestContext& ctx) {
        auto token = queryValue(ctx.request.query, "token");
        if (!token || token->empty())
            return jsonResponse(
                400, json::object{{"success", false}, {"error", "Verification token is missing."}});
        if (!verifyEmailToken(deps, *token))
            return jsonResponse(
                400, json::object{{"success", false},
                                  {"error", "This verification link is invalid or has expired."}});
        return jsonResponse(200, json::object{{"success", true}});
    });

    // An unknown e-mail is refused with 401 immediately, without hashing. A known one is checked
    // by verifyPassword in the deferred step, and both failures carry the same text.
    router.add("POST", "/api/auth/login", Access::Anonymous,
               [&deps](RequestContext& ctx) -> Outcome {
                   std::string email = trim(requiredString(ctx.body, "email"));
                   std::string password = requiredString(ctx.body, "password");
                   auto account = deps.store.findCredentialsByEmail(email);
                   if (!account) throw ApiError(401, "Invalid email or password");
                   // Starts false, so if the verify step does not set it, the second step refuses
                   // with 401.
                   auto matches = std::make_shared<bool>(false);
                   return Deferred{
                       [password, hash = account->passwordHash, matches] {
                           *matches = verifyPassword(password, hash);
                       },
                       [&deps, user = account->user, matches] {
                           if (!*matches) throw ApiError(401, "Invalid email or password");
                           // The password is checked before the verified flag, so the 403 about
                           // verification only reaches someone who knows the password.
                           if (!user.emailVerified)
                               throw forbidden(
                                   "Please verify your email before signing in. Check your inbox "
                                   "for the link.");
                           // The store keeps only the session token's hash; the raw token is
                           // returned once, in this response.
                           std::string token = randomToken();
                           deps.store.createSession(tokenHash(token), user.id, nowMillis());
                           log::info("signed in", {{"userId", idToString(user.id)}});
                           return jsonResponse(
                               200, json::object{{"token", token}, {"user", wire::selfUser(user)}});
                       }};
               });

    router.add("POST", "/api/auth/logout", Access::Authenticated, [&deps](RequestContext& ctx) {
        // substr(7) drops the seven characters of the "Bearer " prefix, leaving the raw token
        // whose hash names the session.
        deps.store.deleteSession(tokenHash(ctx.request.authorization.substr(7)));
        return jsonResponse(200, json::object{});
    });
}

} // namespace tavro::server
