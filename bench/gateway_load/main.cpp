// bench-gateway-load: opens gateway sessions against a server on loopback and
// prints one line of figures:
//   - HTTP sign-ins per second (optional; Argon2id bound on the server),
//   - identifications per second: connect + handshake + IDENTIFY until READY,
//     `concurrency` in flight,
//   - memory per idle session: the server's VmRSS with the sessions open and
//     settled, minus its VmRSS after the warm-up sessions, over the count,
//   - delivery latency: each bench message is POSTed by the first session's
//     user and timed to every receipt in the sessions of the loaded group;
//     p50/p99 over all receipts of all messages.
// Bounded: the sessions get `--time-limit` seconds to open, each message 5 s
// to arrive everywhere; then the program ends and its sockets close.
#include "figures.h"
#include "gateway_sessions.h"
#include "http_post.h"
#include "load_options.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sys/resource.h>

namespace tavro::bench {
namespace {

struct Figures {
    int loginsOk = 0;
    double loginSeconds = 0;
    double identifySeconds = 0;
    long rssBeforeKib = -1;
    long rssAfterKib = -1;
    int opened = 0;   // measured sessions that got READY
    int expected = 0; // receipts per message
};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

net::awaitable<void> pause(std::chrono::milliseconds ms) {
    net::steady_timer timer(co_await net::this_coro::executor, ms);
    co_await timer.async_wait(net::use_awaitable);
}

// Runs job(i) for i in [first, last) with at most `width` running at once,
// taking no new index after the deadline.
template <typename Job>
net::awaitable<void> runBounded(int first, int last, int width, Clock::time_point deadline,
                                Job job) {
    auto executor = co_await net::this_coro::executor;
    int next = first;
    int running = 0;
    for (int w = 0; w < width; ++w) {
        ++running;
        net::co_spawn(
            executor,
            [&]() -> net::awaitable<void> {
                while (next < last && Clock::now() < deadline)
                    co_await job(next++);
                --running;
            },
            net::detached);
    }
    while (running > 0)
        co_await pause(std::chrono::milliseconds(5));
}

// As the client identifies: members of large communities on demand.
std::string identifyFrame(const std::string& token, int group) {
    return boost::json::serialize(
        boost::json::value{{"op", "IDENTIFY"},
                           {"d",
                            {{"token", token},
                             {"group", group},
                             {"capabilities", {{"lazyMembers", true}, {"largeThreshold", 250}}}}}});
}

std::string loginEmail(const std::string& pattern, int n) {
    char number[16];
    std::snprintf(number, sizeof number, "%05d", n);
    std::string email = pattern;
    email.replace(email.find("{}"), 2, number);
    return email;
}

net::awaitable<void> timeLogins(const LoadOptions& o, tcp::endpoint server, Figures& f) {
    auto executor = co_await net::this_coro::executor;
    int width = o.loginConcurrency;
    auto start = Clock::now();
    // Each worker signs in users w, w + width, ... over a connection of its own.
    co_await runBounded(
        0, width, width, Clock::time_point::max(), [&](int w) -> net::awaitable<void> {
            HttpPoster poster(executor, server);
            for (int i = w; i < o.logins; i += width) {
                std::string body = boost::json::serialize(boost::json::value{
                    {"email", loginEmail(o.loginEmail, i)}, {"password", o.loginPassword}});
                if (co_await poster.post("/api/auth/login", body) == 200) ++f.loginsOk;
            }
        });
    f.loginSeconds = secondsSince(start);
}

net::awaitable<void> run(const LoadOptions& o, Figures& f, Deliveries& deliveries,
                         SessionCounts& counts) {
    auto executor = co_await net::this_coro::executor;
    tcp::endpoint server(net::ip::make_address(o.host), o.port);
    if (o.logins) co_await timeLogins(o, server, f);

    // Session i < count is user i of the file; warm-up session w is the file's
    // last user but w (a second session when that user is measured too).
    const int users = int(o.tokens.size());
    auto userOf = [&](int i) { return i < o.count ? i : users - 1 - (i - o.count); };
    std::vector<char> opened(o.count + o.warmup, 0);
    auto open = [&](int i) -> net::awaitable<void> {
        int user = userOf(i);
        int group = user < o.groupSize ? 0 : 1;
        opened[i] = co_await openGatewaySession(server, identifyFrame(o.tokens[user], group),
                                                deliveries, counts);
    };
    co_await runBounded(o.count, o.count + o.warmup, o.concurrency, Clock::time_point::max(), open);
    // The same settling time as after the measured sessions, so both samples
    // see the server idle.
    co_await pause(std::chrono::seconds(3));
    f.rssBeforeKib = residentKib(o.serverPid);

    auto start = Clock::now();
    auto deadline = start + std::chrono::milliseconds(long(o.timeLimitS * 1000));
    co_await runBounded(0, o.count, o.concurrency, deadline, open);
    f.identifySeconds = secondsSince(start);
    for (int i = 0; i < o.count; ++i)
        f.opened += opened[i];
    // Presence announcements of the last sessions settle, then the server idles.
    co_await pause(std::chrono::seconds(3));
    f.rssAfterKib = residentKib(o.serverPid);

    for (int i = 0; i < o.count + o.warmup; ++i)
        if (userOf(i) < o.groupSize) f.expected += opened[i];
    HttpPoster sender(executor, server);
    for (int k = 0; k < o.messages; ++k) {
        deliveries.addMessage();
        std::string body = boost::json::serialize(boost::json::value{
            {"content", Deliveries::marker(k) + "a message to everyone in the community"}});
        deliveries.sentAt[k] = Clock::now();
        int status = co_await sender.post(o.postPath, body, o.tokens[0]);
        if (status != 200 && status != 201)
            throw std::runtime_error("sending a message answered " + std::to_string(status));
        auto until = deliveries.sentAt[k] + std::chrono::seconds(5);
        while (deliveries.received[k] < f.expected && Clock::now() < until)
            co_await pause(std::chrono::milliseconds(2));
        co_await pause(std::chrono::milliseconds(50));
    }
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace
} // namespace tavro::bench

int main(int argc, char** argv) {
    using namespace tavro::bench;
    LoadOptions o;
    try {
        o = parseLoadOptions(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench-gateway-load: %s\n%s", e.what(), kLoadUsage);
        return 2;
    }
    long files = raiseOpenFileLimit();
    if (files < o.count + o.warmup + 64) {
        std::printf("error=open-file-limit-%ld\n", files);
        return 1;
    }

    net::io_context io(1);
    Figures f;
    Deliveries deliveries;
    SessionCounts counts;
    std::string failure;
    net::co_spawn(io, run(o, f, deliveries, counts), [&](std::exception_ptr e) {
        if (e) try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                failure = x.what();
            }
        io.stop();
    });
    io.run();

    if (!failure.empty()) {
        for (char& c : failure)
            if (c == ' ') c = '-';
        std::printf("error=%s\n", failure.c_str());
        return 1;
    }
    int receipts = 0;
    for (int r : deliveries.received)
        receipts += r;
    double p50 = percentile(deliveries.latencyMs, 50);
    double p99 = percentile(deliveries.latencyMs, 99);
    double maxMs = percentile(deliveries.latencyMs, 100);
    int measured = f.opened;
    std::printf("sessions=%d identified=%d failed=%d dropped=%d identify_s=%.3f "
                "identify_per_s=%.1f rss_before_mib=%.1f rss_after_mib=%.1f "
                "bytes_per_session=%.0f messages=%d expected=%d receipts=%d missing=%d "
                "p50_ms=%.2f p99_ms=%.2f max_ms=%.2f logins=%d logins_ok=%d logins_per_s=%.1f "
                "generator_cpu_s=%.2f",
                o.count, measured, counts.failed, counts.dropped, f.identifySeconds,
                f.identifySeconds > 0 ? measured / f.identifySeconds : 0.0, f.rssBeforeKib / 1024.0,
                f.rssAfterKib / 1024.0,
                measured > 0 ? (f.rssAfterKib - f.rssBeforeKib) * 1024.0 / measured : 0.0,
                o.messages, f.expected, receipts, f.expected * o.messages - receipts, p50, p99,
                maxMs, o.logins, f.loginsOk, f.loginSeconds > 0 ? f.loginsOk / f.loginSeconds : 0.0,
                cpuSeconds());
    if (!counts.firstFailure.empty()) {
        std::string reason = counts.firstFailure;
        for (char& c : reason)
            if (c == ' ') c = '-';
        std::printf(" first_failure=%s", reason.c_str());
    }
    std::printf("\n");
    return 0;
}
