// Community roles: list, create, edit and delete.
#include "api/api.h"
#include "api/api_error.h"
#include "api/json_body.h"
#include "api/permissions.h"
#include "util/text.h"
#include "wire/records_json.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <limits>

namespace tavro::server {
namespace json = boost::json;
namespace {

// Used when a new role's body has no color.
constexpr const char* kDefaultRoleColor = "#99aab5";

// The name is trimmed and must be non-empty and at most 100 characters. Invalid UTF-8 has no
// length, becomes 101 through value_or, and so is refused as too long.
std::string roleName(const std::string& raw) {
    std::string name = trim(raw);
    if (name.empty()) throw badRequest("Role name is required");
    if (utf8Length(name).value_or(101) > 100)
        throw badRequest("Role name must be at most 100 characters");
    return name;
}

// The text is checked as sent. It is not trimmed first.
std::string roleColor(const std::string& raw) {
    if (!isColorText(raw)) throw badRequest("Color must be \"#\" followed by six hex digits");
    return raw;
}

// The bit set as sent: any 64-bit integer, kept whole (bits this server
// does not know included).
std::optional<std::int64_t> permissionsField(const json::object& body) {
    // An absent or null field gives nullopt. PATCH reads that as "leave unchanged" and POST as 0.
    const json::value* v = body.if_contains("permissions");
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_int64()) return v->as_int64();
    // An unsigned value fits only up to the int64 maximum. Anything larger is refused, not wrapped
    // into a negative number.
    if (v->is_uint64() &&
        v->as_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return static_cast<std::int64_t>(v->as_uint64());
    throw badRequest("Field 'permissions' must be an integer");
}

// Managers without Administrator may only add or remove bits they hold
// themselves, and never Administrator.
void requireGrantable(std::int64_t mine, std::int64_t changed) {
    // Holders of Administrator skip every check below.
    if (allows(mine, perm::Administrator)) return;
    // changed is a mask of the bits being switched. On PATCH it is old XOR new, so removing a bit
    // counts just as adding one does.
    if (changed & perm::Administrator)
        throw forbidden("Only administrators can grant or remove Administrator");
    // Example: mine = 0b0110 and changed = 0b0011 give changed & ~mine = 0b0001, a bit the actor
    // lacks, so the answer is 403.
    if (changed & ~mine) throw forbidden("You cannot grant or remove permissions you do not have");
}

// Keeps the actor's membership next to the permission bits that requirePermission returned, so
// later checks need no second lookup.
struct RoleAccess {
    MemberAccess actor;
    std::int64_t permissions; // the actor's
};

// Requires membership in the community named in the path and ManageRoles there. The bits returned
// by requirePermission become the actor's permissions.
RoleAccess requireRoleManager(ApiDeps& deps, RequestContext& ctx) {
    auto actor = requireMember(deps.store, ctx.param("communityId"), ctx.me().id);
    std::int64_t mine = requirePermission(deps.store, actor, perm::ManageRoles,
                                          "You do not have permission to manage roles");
    return {std::move(actor), mine};
}

// The role named in the path, which must belong to the community; a role
// holding Administrator is left to administrators.
RoleRecord requireEditableRole(ApiDeps& deps, const RequestContext& ctx, const RoleAccess& access) {
    auto id = parseId(ctx.param("roleId"));
    auto role = id ? deps.store.findRole(*id) : std::nullopt;
    // A bad id, an unknown role and a role of another community all give the same 404.
    if (!role || role->communityId != access.actor.community.id) throw notFound("Role not found");
    // This applies even to a name- or color-only change: non-administrators cannot touch a role
    // that holds Administrator.
    if (!allows(access.permissions, perm::Administrator) &&
        allows(role->permissions, perm::Administrator))
        throw forbidden("Only administrators can change a role with Administrator");
    return *role;
}

} // namespace

void addRoleRoutes(Router& router, ApiDeps& deps) {
    const std::string roles = "/api/communities/{communityId}/roles";
    const std::string oneRole = roles + "/{roleId}";

    // Listing needs only membership, not ManageRoles.
    router.add("GET", roles, Access::Authenticated, [&deps](RequestContext& ctx) {
        auto access = requireMember(deps.store, ctx.param("communityId"), ctx.me().id);
        json::array out;
        for (const auto& role : deps.store.rolesOf(access.community.id))
            out.push_back(wire::role(role));
        return jsonResponse(200, out);
    });

    router.add("POST", roles, Access::Authenticated, [&deps](RequestContext& ctx) {
        RoleAccess access = requireRoleManager(deps, ctx);
        RoleRecord role;
        role.communityId = access.actor.community.id;
        role.name = roleName(requiredString(ctx.body, "name"));
        role.color = roleColor(optionalString(ctx.body, "color").value_or(kDefaultRoleColor));
        role.permissions = permissionsField(ctx.body).value_or(0);
        // On creation the old set is empty, so every requested bit counts as a change.
        requireGrantable(access.permissions, role.permissions);
        role.id = deps.ids.next();
        // The record returned by the store replaces the local one and is what the client receives.
        role = deps.store.createRole(role);
        return jsonResponse(201, wire::role(role));
    });

    router.add("PATCH", oneRole, Access::Authenticated, [&deps](RequestContext& ctx) {
        RoleAccess access = requireRoleManager(deps, ctx);
        RoleRecord role = requireEditableRole(deps, ctx, access);
        if (auto name = optionalString(ctx.body, "name")) {
            std::string renamed = roleName(*name);
            // The base role may be sent its current name, but any other name is refused.
            if (role.isEveryone && renamed != role.name)
                throw badRequest("The base role cannot be renamed");
            role.name = renamed;
        }
        if (auto color = optionalString(ctx.body, "color")) role.color = roleColor(*color);
        if (auto permissions = permissionsField(ctx.body)) {
            // Example: old 0b1010 and new 0b1100 give changed 0b0110. Both the removed bit and the
            // added bit must be grantable.
            requireGrantable(access.permissions, role.permissions ^ *permissions);
            role.permissions = *permissions;
        }
        // A false result from the store answers 404.
        if (!deps.store.updateRole(role)) throw notFound("Role not found");
        return jsonResponse(200, wire::role(role));
    });

    router.add("DELETE", oneRole, Access::Authenticated, [&deps](RequestContext& ctx) {
        RoleAccess access = requireRoleManager(deps, ctx);
        RoleRecord role = requireEditableRole(deps, ctx, access);
        // This check runs after requireEditableRole, so a non-administrator facing an
        // administrator base role gets 403 first.
        if (role.isEveryone) throw badRequest("The base role cannot be deleted");
        if (!deps.store.deleteRole(role.id)) throw notFound("Role not found");
        return jsonResponse(200, json::object{});
    });
}

} // namespace tavro::server
