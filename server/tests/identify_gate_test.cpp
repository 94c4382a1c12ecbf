// Admission of identifications, and what IDENTIFY's capabilities read as.
#include "gateway/capabilities.h"
#include "gateway/identify_gate.h"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>
#include <vector>

namespace tavro::server {
namespace {
using namespace std::chrono_literals;

// Checks IdentifyGate, which runs a capped number of identifications at once, queues a capped
// number more in arrival order, and refuses the rest with a suggested wait. It also checks how
// Capabilities reads an IDENTIFY object. Each gate reads the time from now_, so tests move time
// forward by adding to that field. Start callbacks append their ticket to started_, so the order
// in which tickets started can be compared as a vector. A ticket leaves the gate through finished
// or withdraw. When a running ticket leaves, its place goes to the first waiting ticket.
class IdentifyGateTest : public ::testing::Test {
protected:
    // The first argument caps running tickets and the second caps the queue. The clock lambda
    // captures this, so a gate must not outlive its fixture.
    IdentifyGate gate(int inFlight, std::size_t queue) {
        return IdentifyGate({inFlight, queue}, [this] { return now_; });
    }
    std::function<void()> starts(std::uint64_t ticket) {
        return [this, ticket] { started_.push_back(ticket); };
    }
    // Begins an hour after the steady clock's epoch; the tests only ever move it forward.
    std::chrono::steady_clock::time_point now_{std::chrono::hours(1)};
    std::vector<std::uint64_t> started_;
};

TEST_F(IdentifyGateTest, RunsABoundedNumberQueuesInOrderAndRefusesBeyond) {
    // Tickets 1 and 2 take both places and 3 and 4 fill the queue. An empty optional from admit
    // means the ticket was accepted.
    IdentifyGate g = gate(2, 2);
    for (std::uint64_t t = 1; t <= 4; ++t)
        EXPECT_FALSE(g.admit(t, starts(t)).has_value()) << t;
    EXPECT_EQ(started_, (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(g.waiting(), 2u);
    // With both places and both queue slots taken, ticket 5 is refused; the returned value is the
    // suggested wait, which is only required to be at least one.
    auto refused = g.admit(5, starts(5));
    ASSERT_TRUE(refused.has_value());
    EXPECT_GE(*refused, 1);

    // Finishing 1 frees a place, which goes to the head of the queue, ticket 3.
    g.finished(1);
    EXPECT_EQ(started_, (std::vector<std::uint64_t>{1, 2, 3}));
    g.withdraw(4); // closed while waiting: never starts
    // Ticket 4 was withdrawn, so no one is waiting when 2 finishes. The repeated finished(2) is
    // for a ticket no longer running and must not lower the running count below 1, which is ticket
    // 3 alone.
    g.finished(2);
    g.finished(2); // twice: nothing more
    EXPECT_EQ(started_, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(g.running(), 1);
    g.withdraw(3); // closed while running: its place is free
    EXPECT_EQ(g.running(), 0);
    // With nothing running or waiting, the new ticket starts inside admit itself.
    EXPECT_FALSE(g.admit(6, starts(6)).has_value());
    EXPECT_EQ(started_.back(), 6u);
}

TEST_F(IdentifyGateTest, AStartThatFinishesAtOnceLetsTheNextIn) {
    // One running place, so ticket 2 waits behind 1; 2's start callback reports its own end, and
    // the gate must handle that call while it is still starting 2.
    IdentifyGate g = gate(1, 10);
    EXPECT_FALSE(g.admit(1, starts(1)).has_value());
    EXPECT_FALSE(g.admit(2, [&] { g.finished(2); }).has_value()); // refused token, say
    EXPECT_FALSE(g.admit(3, starts(3)).has_value());
    // Finishing 1 starts 2, which finishes at once and must pass the place on to 3. So started_
    // holds 1 then 3, because 2's callback records nothing.
    g.finished(1);
    EXPECT_EQ(started_, (std::vector<std::uint64_t>{1, 3}));
}

TEST_F(IdentifyGateTest, SuggestedWaitFollowsTheRecentRate) {
    IdentifyGate g = gate(1, 200);
    // Before any completion is measured, the suggested wait defaults to 5 seconds.
    EXPECT_EQ(g.retryAfterSeconds(), 5) << "nothing measured yet";
    // Ten a second for two seconds.
    for (std::uint64_t t = 1; t <= 20; ++t) {
        // Each ticket starts at once, runs for 100 ms of clock time, then finishes. Twenty
        // completions over 2 seconds measure about 10 per second.
        ASSERT_FALSE(g.admit(t, [] {}).has_value());
        now_ += 100ms;
        g.finished(t);
    }
    // Ticket 100 takes the free place and 101 to 199 queue behind it. That leaves 100 ahead, and
    // 100 at 10 a second gives 10 seconds.
    for (std::uint64_t t = 100; t < 200; ++t)
        ASSERT_FALSE(g.admit(t, [] {}).has_value());
    EXPECT_EQ(g.retryAfterSeconds(), 10) << "100 ahead at about 10 a second";
    // After a minute with no completion, the old measurement is dropped and the default of 5
    // returns.
    now_ += 60s; // an old rate says nothing
    EXPECT_EQ(g.retryAfterSeconds(), 5);
}

TEST(Capabilities, ReadFromIdentify) {
    struct Case {
        const char* d;
        bool lazy;
        int threshold;
    };
    // lazyMembers is set only by the JSON value true. largeThreshold defaults to 250 and is
    // clamped into 50..1000, even from the largest unsigned 64-bit value. A whole-valued double
    // such as 300.0 counts, but a fraction or a string falls back to 250. A non-object
    // capabilities value leaves every default.
    const Case cases[] = {
        {R"({"token":"t"})", false, 250},
        {R"({"capabilities":{"lazyMembers":true}})", true, 250},
        {R"({"capabilities":{"lazyMembers":true,"largeThreshold":75}})", true, 75},
        {R"({"capabilities":{"lazyMembers":true,"largeThreshold":10}})", true, 50},
        {R"({"capabilities":{"lazyMembers":true,"largeThreshold":5000}})", true, 1000},
        {R"({"capabilities":{"lazyMembers":true,"largeThreshold":18446744073709551615}})", true,
         1000},
        {R"({"capabilities":{"lazyMembers":true,"largeThreshold":300.0}})", true, 300},
        {R"({"capabilities":{"lazyMembers":true,"largeThreshold":300.5}})", true, 250},
        {R"({"capabilities":{"lazyMembers":true,"largeThreshold":"300"}})", true, 250},
        {R"({"capabilities":{"lazyMembers":"yes"}})", false, 250},
        {R"({"capabilities":true})", false, 250},
    };
    for (const auto& c : cases) {
        // as_object requires every case document to be a JSON object.
        auto caps = Capabilities::fromIdentify(boost::json::parse(c.d).as_object());
        EXPECT_EQ(caps.lazyMembers, c.lazy) << c.d;
        EXPECT_EQ(caps.largeThreshold, c.threshold) << c.d;
    }
}

} // namespace
} // namespace tavro::server
