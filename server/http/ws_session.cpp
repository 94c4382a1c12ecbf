/*
 * Runs one WebSocket gateway connection for the hub. `run` completes the handshake, reports
 * `onOpen`, passes each text message to `onText`, and always ends with `onClose`. Outgoing frames
 * queue in `outbox_`, and `pump` starts at most one `writeLoop` at a time to drain them. `close`
 * only sets a flag, so the close frame follows the frames already queued. A single timer enforces
 * the identification deadline, pings a quiet peer and drops a silent one. The coroutines hold a
 * shared pointer to the session, and the timer holds only a weak one.
 */
#include "http/ws_session.h"

#include "gateway/hub.h"
#include "http/log_failure.h"
#include "util/log.h"

#include <algorithm>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <tuple>

namespace tavro::server {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::use_awaitable;
using namespace std::chrono_literals;

namespace {

constexpr std::size_t kMaxQueuedFrames = 4096;
constexpr auto kIdentifyTimeout = 30s;
// A peer neither heard from nor taking our bytes for this long is pinged;
// for twice as long, dropped. A peer still reading a large frame is alive.
constexpr auto kPingAfter = 20s;
constexpr auto kDropAfter = 40s;
// Large frames go out in fragments of this size: few system calls, and the
// writing shows progress (see above) while a slow reader takes them in.
constexpr std::size_t kFragmentBytes = 1024 * 1024;

using SteadyClock = std::chrono::steady_clock;

class GatewaySession final : public GatewayConnection,
                             public std::enable_shared_from_this<GatewaySession> {
public:
    GatewaySession(asio::ip::tcp::socket socket, Hub& hub, std::size_t frameLimit)
        : remoteAddress_(peerAddress(socket))
        , ws_(std::move(socket))
        , hub_(hub)
        , timer_(ws_.get_executor()) {
        // A message over this size fails the read, which ends the session.
        ws_.read_message_max(frameLimit);
        // Idle pings are ours (see kPingAfter): Beast counts only what it reads.
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = 10s;
        timeout.idle_timeout = websocket::stream_base::none();
        timeout.keep_alive_pings = false;
        ws_.set_option(timeout);
        // Off so that `writeLoop` alone decides how large frames are split.
        ws_.auto_fragment(false);
        ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& res) {
            res.set(beast::http::field::server, "tavro-server");
        }));
        // Any control frame, including the pong answering our ping, counts as hearing from the
        // peer.
        ws_.control_callback([this](websocket::frame_type, beast::string_view) { heard(); });
    }

    asio::awaitable<void> run(beast::http::request<beast::http::string_body> request) {
        auto self = shared_from_this();
        auto [acceptError] = co_await ws_.async_accept(request, asio::as_tuple(use_awaitable));
        if (acceptError) co_return;
        ws_.text(true);
        // All three clocks start at the handshake, so the first checks measure from then.
        openedAt_ = lastHeard_ = lastProgress_ = SteadyClock::now();
        hub_.onOpen(this, remoteAddress_);
        // With the constants as set this is min(30 s, 20 s) = 20 s; `onTimer` re-arms it from
        // there.
        armTimer(kIdentifyTimeout < kPingAfter ? kIdentifyTimeout : kPingAfter);
        beast::flat_buffer buffer;
        for (;;) {
            auto [ec, n] = co_await ws_.async_read(buffer, asio::as_tuple(use_awaitable));
            if (ec) break;
            heard();
            if (ws_.got_text()) {
                // Any text message clears the identification deadline, whatever it contains.
                firstText_ = true;
                std::string text = beast::buffers_to_string(buffer.data());
                guarded("gateway message failed", [&] { hub_.onText(this, text); });
            }
            // Emptied so the next message is not appended to this one.
            buffer.consume(buffer.size());
        }
        // Set before `onClose`, so any send or close the hub makes during it is ignored.
        closed_ = true;
        timer_.cancel();
        guarded("gateway close failed", [&] { hub_.onClose(this); });
    }

    void sendText(std::string frame, std::function<void()> written) override {
        if (closing_ || closed_) return;
        if (outbox_.size() >= kMaxQueuedFrames) {
            // A client this far behind is not reading; let it reconnect.
            close(kClosePolicy, "Too many unsent messages");
            return;
        }
        outbox_.push_back({std::move(frame), std::move(written)});
        pump();
    }

    void close(std::uint16_t code, std::string reason) override {
        if (closing_ || closed_) return;
        closing_ = true;
        closeReason_.code = code;
        closeReason_.reason = reason;
        // If a write loop is already running, the close frame goes out after the queue drains.
        pump();
    }

private:
    struct Outgoing {
        std::string frame;
        std::function<void()> written;
    };

    // A failing hub call (say, the database is unavailable) is logged; the
    // session goes on, and its end always reaches the hub.
    template <typename F> static void guarded(const char* what, F&& call) {
        try {
            call();
        } catch (const std::exception& e) {
            log::error(what, {{"reason", e.what()}});
        }
    }

    void heard() {
        lastHeard_ = SteadyClock::now();
        pingSent_ = false;
    }

    void armTimer(SteadyClock::duration after) {
        timer_.expires_after(after);
        timer_.async_wait([weak = weak_from_this()](boost::system::error_code ec) {
            auto session = weak.lock();
            if (!ec && session) session->onTimer();
        });
    }

    // The session's one timer: the identification deadline, then liveness.
    void onTimer() {
        if (closed_) return;
        auto now = SteadyClock::now();
        // Reaching the deadline only starts closing; the liveness checks below still run and
        // re-arm the timer.
        if (!firstText_ && now - openedAt_ >= kIdentifyTimeout)
            close(kCloseNotIdentified, "Identify timeout");
        // Quiet time runs from whichever is later, hearing or write progress: heard 25 s ago and
        // progress 5 s ago gives 5 s, so no ping.
        auto quiet = now - std::max(lastHeard_, lastProgress_);
        if (quiet >= kDropAfter) {
            boost::system::error_code ignored;
            // Closing the socket fails the pending read in `run`, which then reports the close to
            // the hub.
            beast::get_lowest_layer(ws_).socket().close(
                ignored); // the read fails, the session ends
            return;
        }
        if (quiet >= kPingAfter && !pingSent_ && !closing_) {
            pingSent_ = true;
            ws_.async_ping({}, [keep = shared_from_this()](boost::system::error_code) {});
        }
        // Quiet for 5 s re-arms in 15 s, at the ping point; quiet for 25 s after a ping re-arms in
        // 15 s, at the drop point.
        auto next = (quiet >= kPingAfter ? kDropAfter : kPingAfter) - quiet;
        // While unidentified, the timer must also fire at the identification deadline if that
        // comes sooner.
        if (!firstText_)
            next = std::min<SteadyClock::duration>(next, openedAt_ + kIdentifyTimeout - now);
        // At least 100 ms, so a deadline already passed does not re-arm at once in a tight loop.
        armTimer(std::max<SteadyClock::duration>(next, 100ms));
    }

    void pump() {
        // One writer at a time: the stream accepts only one write operation in flight.
        if (writing_) return;
        writing_ = true;
        asio::co_spawn(ws_.get_executor(), writeLoop(shared_from_this()),
                       LogFailure{"gateway write failed"});
    }

    static asio::awaitable<void> writeLoop(std::shared_ptr<GatewaySession> self) {
        // After the read side ends, queued frames are no longer sent.
        while (!self->outbox_.empty() && !self->closed_) {
            const std::string& frame = self->outbox_.front().frame;
            boost::system::error_code ec;
            if (frame.size() <= kFragmentBytes) {
                std::tie(ec, std::ignore) = co_await self->ws_.async_write(
                    asio::buffer(frame), asio::as_tuple(use_awaitable));
            } else {
                for (std::size_t at = 0; at < frame.size() && !ec;) {
                    std::size_t n = std::min(kFragmentBytes, frame.size() - at);
                    // A 2.5 MiB frame goes out as 1 MiB, 1 MiB, then 0.5 MiB marked final.
                    bool fin = at + n == frame.size();
                    std::tie(ec, std::ignore) = co_await self->ws_.async_write_some(
                        fin, asio::buffer(frame.data() + at, n), asio::as_tuple(use_awaitable));
                    at += n;
                    // Marked after each fragment, so a slow but reading peer is not taken as
                    // silent.
                    self->lastProgress_ = SteadyClock::now();
                }
            }
            self->lastProgress_ = SteadyClock::now();
            if (ec) {
                // After a write error the rest of the queue is dropped, and none of its `written`
                // callbacks run.
                self->outbox_.clear();
                break;
            }
            std::function<void()> written = std::move(self->outbox_.front().written);
            self->outbox_.pop_front();
            // The callback runs only after its frame was fully written; a throw from it is logged
            // and the loop goes on.
            if (written) guarded("gateway write notice failed", written);
        }
        // The close frame is sent at most once, and only after the queue has drained.
        if (self->closing_ && !self->closed_ && !self->closeSent_) {
            self->closeSent_ = true;
            co_await self->ws_.async_close(self->closeReason_, asio::as_tuple(use_awaitable));
        }
        self->writing_ = false;
    }

    static std::string peerAddress(const asio::ip::tcp::socket& socket) {
        boost::system::error_code ec;
        auto remote = socket.remote_endpoint(ec);
        return ec ? std::string() : remote.address().to_string();
    }

    std::string remoteAddress_;
    websocket::stream<beast::tcp_stream> ws_;
    Hub& hub_;
    asio::steady_timer timer_;
    std::deque<Outgoing> outbox_;
    websocket::close_reason closeReason_;
    SteadyClock::time_point openedAt_, lastHeard_, lastProgress_;
    bool firstText_ = false;
    bool pingSent_ = false;
    bool writing_ = false;
    bool closing_ = false;
    bool closeSent_ = false;
    bool closed_ = false;
};

} // namespace

void startGatewaySession(asio::ip::tcp::socket socket,
                         beast::http::request<beast::http::string_body> request, Hub& hub,
                         std::size_t frameLimit) {
    // The session keeps itself alive through the shared pointer it takes in `run`.
    auto executor = socket.get_executor();
    auto session = std::make_shared<GatewaySession>(std::move(socket), hub, frameLimit);
    asio::co_spawn(executor, session->run(std::move(request)),
                   LogFailure{"gateway session failed"});
}

} // namespace tavro::server
