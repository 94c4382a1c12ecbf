// Roles and reports in the store, on every storage implementation.
#include "support/store_fixture.h"

#include <gtest/gtest.h>
#include <tuple>

namespace tavro::server {
namespace {

// Checks role and report storage through StoreFixture, with TEST_P and
// TAVRO_INSTANTIATE_STORE_TESTS running each case once per store parameter. newRole fills in a
// role with a fresh id and a fixed color, and returns what createRole hands back, so the position
// the store assigns is visible. fields flattens a role into a tuple, so whole records compare in
// one EXPECT_EQ. The report test reopens the store so values are read back from storage.
class StoreAdminTest : public StoreFixture {
protected:
    RoleRecord newRole(Id communityId, const std::string& name, std::int64_t permissions) {
        RoleRecord role;
        role.id = ids_.next();
        role.communityId = communityId;
        role.name = name;
        role.color = "#a1b2c3";
        role.permissions = permissions;
        // The returned record, not the input, carries the assigned position.
        return store().createRole(role);
    }
};

auto fields(const RoleRecord& r) {
    // Only members listed here are compared; a new RoleRecord member goes unchecked until it is
    // added.
    return std::make_tuple(r.id, r.communityId, r.name, r.color, r.permissions, r.isEveryone,
                           r.position);
}

TEST_P(StoreAdminTest, RolesGoLastAndKeepEveryBitThroughUpdates) {
    NewCommunity c = community(user("anna").id);
    NewCommunity other = community(user("ben").id);
    // Bits no client knows, the top bit included, must survive whole.
    const std::int64_t odd = std::int64_t{0x7000000000000004};
    RoleRecord first = newRole(c.community.id, "Helpers", odd);
    RoleRecord second = newRole(c.community.id, "Artists", 0);
    RoleRecord elsewhere = newRole(other.community.id, "Elsewhere", 0);
    EXPECT_EQ(first.position, 1); // after the base role
    EXPECT_EQ(second.position, 2);
    // Each community numbers its own roles, so the first added role in the other community is also
    // 1.
    EXPECT_EQ(elsewhere.position, 1); // positions count per community

    ASSERT_TRUE(store().findRole(first.id));
    EXPECT_EQ(fields(*store().findRole(first.id)), fields(first));

    first.name = "Helpers 2";
    first.color = "#000000";
    // -1 sets every bit of the 64-bit value, and all of them must read back unchanged.
    first.permissions = -1;
    EXPECT_TRUE(store().updateRole(first));
    EXPECT_EQ(fields(*store().findRole(first.id)), fields(first));
    RoleRecord gone = first;
    // An id the store never saw: updateRole returns false and inserts nothing.
    gone.id = ids_.next();
    EXPECT_FALSE(store().updateRole(gone));

    // Ordered by position: the base role, then first, then second.
    auto roles = store().rolesOf(c.community.id);
    ASSERT_EQ(roles.size(), 3u);
    EXPECT_TRUE(roles[0].isEveryone);
    EXPECT_EQ(fields(roles[1]), fields(first));
    EXPECT_EQ(fields(roles[2]), fields(second));
}

TEST_P(StoreAdminTest, DeleteRemovesARoleButNeverTheBaseRole) {
    NewCommunity c = community(user("anna").id);
    RoleRecord role = newRole(c.community.id, "Temp", 8);
    // Deleting the base role is refused and leaves it in place.
    EXPECT_FALSE(store().deleteRole(c.everyoneRole.id));
    EXPECT_TRUE(store().findRole(c.everyoneRole.id));
    EXPECT_TRUE(store().deleteRole(role.id));
    EXPECT_FALSE(store().findRole(role.id));
    // A second delete of the same role returns false.
    EXPECT_FALSE(store().deleteRole(role.id));
    EXPECT_EQ(store().rolesOf(c.community.id).size(), 1u);
}

TEST_P(StoreAdminTest, ReportsListNewestFirstWithTheirTextIntact) {
    UserRecord anna = user("anna");
    UserRecord ben = user("ben");
    // Positional fields, in order: id, reporter, target type, target id, reason, details, creation
    // time, message author, message content.
    ReportRecord older{ids_.next(), anna.id, "user", ben.id, "Spam or scam", "", 1000, {}, {}};
    // Details with a newline and terminal escape bytes must be stored and returned byte for byte.
    ReportRecord newer{ids_.next(), ben.id, "message", 42, "Other", "line\n\x1b[2Jtext", 2000,
                       anna.id, "what was said"};
    ReportRecord sameTimeLater{ids_.next(), anna.id, "user", anna.id, "Impersonation", "ü", 2000,
                               {}, {}};
    store().createReport(older);
    store().createReport(newer);
    store().createReport(sameTimeLater);
    // Later reads come from storage and not from state kept since creation.
    reopen();

    auto reports = store().listReports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].id, sameTimeLater.id); // equal times: the later id first
    EXPECT_EQ(reports[1].id, newer.id);
    EXPECT_EQ(reports[2].id, older.id);
    const ReportRecord& r = reports[1];
    EXPECT_EQ(r.reporterId, ben.id);
    EXPECT_EQ(r.targetType, "message");
    EXPECT_EQ(r.targetId, 42);
    EXPECT_EQ(r.reason, "Other");
    EXPECT_EQ(r.details, "line\n\x1b[2Jtext");
    EXPECT_EQ(r.createdAt, 2000);
    EXPECT_EQ(r.messageAuthorId, anna.id);
    EXPECT_EQ(r.messageContent, "what was said");
    // A report made with empty optionals reads back without message content.
    EXPECT_FALSE(reports[0].messageContent.has_value());
}

TAVRO_INSTANTIATE_STORE_TESTS(StoreAdminTest);

} // namespace
} // namespace tavro::server
