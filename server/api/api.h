#pragma once
#include "api/http_types.h"
#include "api/request_context.h"
#include "api/router.h"

namespace tavro::server {

// Every HTTP route of the server: the JSON API under /api/, the media token,
// the health check and the browser landing pages.
class Api {
public:
    explicit Api(ApiDeps deps);
    Api(const Api&) = delete;
    Api& operator=(const Api&) = delete;
    // Links in mail start with this origin; known once the server listens.
    void setPublicOrigin(std::string origin) { deps_.settings.publicOrigin = std::move(origin); }
    // The request must outlive a deferred outcome.
    Outcome handle(const HttpRequest& request) const { return router_.handle(request); }

private:
    ApiDeps deps_;
    Router router_;
};

void addAuthRoutes(Router& router, ApiDeps& deps);
void addUserRoutes(Router& router, ApiDeps& deps);
void addCommunityRoutes(Router& router, ApiDeps& deps);
void addMemberRoutes(Router& router, ApiDeps& deps);
void addMessageRoutes(Router& router, ApiDeps& deps);
void addMiscRoutes(Router& router, ApiDeps& deps);
void addDmRoutes(Router& router, ApiDeps& deps);
void addInviteRoutes(Router& router, ApiDeps& deps); // with the /invite/{code} page
void addDiscoveryRoutes(Router& router, ApiDeps& deps);
void addRoleRoutes(Router& router, ApiDeps& deps);
void addUploadRoutes(Router& router, ApiDeps& deps); // with serving /uploads/
void addReportRoutes(Router& router, ApiDeps& deps);
void addLandingPages(Router& router, ApiDeps& deps);

// Creates a verification token for the user and mails the link.
void sendVerificationMail(ApiDeps& deps, const UserRecord& user);
// Uses a verification token; answers whether it verified an address.
bool verifyEmailToken(ApiDeps& deps, const std::string& token);

} // namespace tavro::server
