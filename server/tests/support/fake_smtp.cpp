#include "support/fake_smtp.h"

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <istream>

namespace tavro::server::testing {
namespace asio = boost::asio;
using asio::ip::tcp;

struct FakeSmtp::Impl {
    asio::io_context io;
    tcp::acceptor acceptor{io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> mails;
    std::atomic<bool> stopping{false};

    void serveOne(tcp::socket& socket) {
        asio::streambuf buffer;
        auto say = [&](const std::string& line) { asio::write(socket, asio::buffer(line)); };
        auto readLine = [&] {
            asio::read_until(socket, buffer, "\r\n");
            std::istream in(&buffer);
            std::string line;
            std::getline(in, line);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
        };
        say("220 fake ESMTP\r\n");
        for (;;) {
            std::string line = readLine();
            std::string verb = line.substr(0, 4);
            if (verb == "EHLO") {
                say("250-fake\r\n250 8BITMIME\r\n");
            } else if (verb == "DATA") {
                say("354 go ahead\r\n");
                asio::read_until(socket, buffer, "\r\n.\r\n");
                std::string all(asio::buffers_begin(buffer.data()),
                                asio::buffers_end(buffer.data()));
                std::size_t end = all.find("\r\n.\r\n");
                buffer.consume(end + 5);
                {
                    std::lock_guard lock(mutex);
                    mails.push_back(all.substr(0, end));
                }
                arrived.notify_all();
                say("250 queued\r\n");
            } else if (verb == "QUIT") {
                say("221 bye\r\n");
                return;
            } else {
                say("250 OK\r\n");
            }
        }
    }
};

FakeSmtp::FakeSmtp()
    : impl_(std::make_shared<Impl>()) {
    port_ = impl_->acceptor.local_endpoint().port();
    thread_ = std::thread([impl = impl_] {
        for (;;) {
            tcp::socket socket(impl->io);
            boost::system::error_code ec;
            impl->acceptor.accept(socket, ec);
            if (ec || impl->stopping) return;
            try {
                impl->serveOne(socket);
            } catch (const std::exception&) {
                // The client went away; wait for the next one.
            }
        }
    });
}

FakeSmtp::~FakeSmtp() {
    impl_->stopping = true;
    // Wake the blocking accept with a connection of our own.
    boost::system::error_code ignored;
    {
        asio::io_context io;
        tcp::socket poke(io);
        poke.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_), ignored);
    }
    thread_.join();
    impl_->acceptor.close(ignored);
}

std::string FakeSmtp::waitForMail(std::size_t n) {
    std::unique_lock lock(impl_->mutex);
    impl_->arrived.wait_for(lock, std::chrono::seconds(5),
                            [&] { return impl_->mails.size() >= n; });
    return impl_->mails.size() >= n ? impl_->mails[n - 1] : "";
}

} // namespace tavro::server::testing
