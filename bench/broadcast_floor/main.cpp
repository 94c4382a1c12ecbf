// bench-broadcast-floor: the least a WebSocket broadcast server can do, built
// from the same Asio/Beast as tavro-server, as the floor of the gateway load
// figures. One thread. A WebSocket at /ws reads one token frame, takes its
// "group" number, answers {"op":"READY","d":{}} and from then on every frame
// a connection sends goes to every connection of its group. HTTP
// `POST /broadcast/G` sends {"op":"MESSAGE_CREATE","d":BODY} to group G and
// answers 200. Prints "listening on HOST:PORT"; SIGTERM or SIGINT stops it.
#include "floor_connection.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace tavro::bench;

namespace {

net::awaitable<void> acceptLoop(tcp::acceptor& acceptor, Groups& groups) {
    boost::system::error_code ec;
    for (;;) {
        tcp::socket socket = co_await acceptor.async_accept(net::redirect_error(net::use_awaitable, ec));
        if (ec == net::error::operation_aborted) co_return;
        if (ec) continue; // out of descriptors for a moment, for example
        net::co_spawn(acceptor.get_executor(), serveConnection(std::move(socket), groups),
                      net::detached);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]).rfind("--port=", 0) != 0) {
        std::fprintf(stderr, "usage: bench-broadcast-floor --port=N (0 picks one; binds 127.0.0.1)\n");
        return 2;
    }
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    net::io_context io(1);
    auto port = static_cast<unsigned short>(std::atoi(argv[1] + 7));
    tcp::acceptor acceptor(io, {net::ip::make_address("127.0.0.1"), port});
    acceptor.listen(net::socket_base::max_listen_connections);
    std::printf("listening on 127.0.0.1:%u\n", acceptor.local_endpoint().port());
    std::fflush(stdout);

    Groups groups;
    net::signal_set signals(io, SIGTERM, SIGINT);
    signals.async_wait([&](auto, int) { io.stop(); });
    net::co_spawn(io, acceptLoop(acceptor, groups), net::detached);
    io.run();
    return 0;
}
