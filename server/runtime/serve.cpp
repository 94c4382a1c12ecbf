#include "runtime/serve.h"

#include "api/api.h"
#include "gateway/hub.h"
#include "http/http_server.h"
#include "mail/outbox_mailer.h"
#include "mail/smtp_mailer.h"
#include "runtime/heap_release.h"
#include "store/store.h"
#include "util/log.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace tavro::server {

int serve(const Config& config) {
    std::filesystem::create_directories(config.dataDir);
    std::unique_ptr<Store> store = openStore(config.database, config.dataDir);
    std::unique_ptr<Mailer> mailer;
    bool toOutbox = config.smtp.url.empty();
    if (toOutbox) {
        auto outbox = (std::filesystem::path(config.dataDir) / "outbox").string();
        mailer = std::make_unique<OutboxMailer>(outbox, config.smtp.from);
        log::info("no SMTP server configured: mail goes to the outbox folder",
                  {{"outbox", outbox}});
    } else {
        mailer = std::make_unique<SmtpMailer>(config.smtp);
    }

    IdGenerator ids;
    boost::asio::io_context io(1);
    Hub hub(*store, [&io](std::function<void()> work) { boost::asio::post(io, std::move(work)); });
    ApiSettings settings;
    settings.historyLimit = config.historyLimit;
    settings.dataDir = config.dataDir;
    settings.mediaConfigured = !config.mediaUrl.empty();
    settings.mediaKey = config.mediaKey;
    settings.mediaSecret = config.mediaSecret;
    settings.mailToOutbox = toOutbox;
    settings.rateLimits = config.rateLimits;
    Api api(ApiDeps{*store, *mailer, hub, ids, settings});

    HttpServer server(io, api, hub);
    std::string bound = server.listen(config.listenHost, config.listenPort);
    api.setPublicOrigin(config.publicOrigin.empty() ? "http://" + bound : config.publicOrigin);
    std::printf("listening on %s\n", bound.c_str());
    std::fflush(stdout);
    log::info("tavro-server started", {{"listen", bound}, {"data", config.dataDir}});

    HeapRelease heapRelease(io, hub);
    heapRelease.start();

    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    boost::asio::steady_timer grace(io);
    signals.async_wait([&](boost::system::error_code ec, int signal) {
        if (ec) return;
        log::info("shutting down", {{"signal", std::to_string(signal)}});
        server.stop();
        heapRelease.stop();
        // Handlers run to completion on this thread, so every write that was
        // started is already committed; answers still on the wire get a moment.
        grace.expires_after(std::chrono::milliseconds(1500));
        grace.async_wait([&](boost::system::error_code) { io.stop(); });
    });
    io.run();
    log::info("tavro-server stopped");
    return 0;
}

} // namespace tavro::server
