/*
 * Sends mail through libcurl's SMTP support on one background thread. send only appends a copy to
 * a mutex-guarded deque and signals the condition variable; run waits, pops one mail at a time and
 * hands it to deliver outside the lock, so a slow server delays only later mails. deliver builds a
 * fresh curl handle per mail and streams the formatted text through readUpload. Destruction sets
 * stopping_, and the worker drains whatever is still queued before it exits.
 */
#include "mail/smtp_mailer.h"

#include "mail/outbox_mailer.h"
#include "util/log.h"

#include <cstring>
#include <curl/curl.h>

namespace tavro::server {
namespace {

struct Upload {
    std::string text;
    std::size_t offset = 0;
};

// libcurl calls this repeatedly for upload data; each call copies at most size*count bytes from
// offset onward, and returning 0 once offset reaches the end finishes the upload.
std::size_t readUpload(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    std::size_t n = std::min(size * count, upload->text.size() - upload->offset);
    std::memcpy(buffer, upload->text.data() + upload->offset, n);
    upload->offset += n;
    return n;
}

// The bare address of "Name <addr>" or "addr".
std::string envelopeAddress(const std::string& from) {
    auto open = from.find('<');
    auto close = from.find('>', open == std::string::npos ? 0 : open);
    if (open != std::string::npos && close != std::string::npos)
        return from.substr(open, close - open + 1);
    return "<" + from + ">";
}

} // namespace

SmtpMailer::SmtpMailer(SmtpSettings settings)
    : settings_(std::move(settings)) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    worker_ = std::thread([this] { run(); });
}

SmtpMailer::~SmtpMailer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void SmtpMailer::send(const Mail& mail) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(mail);
    }
    wake_.notify_one();
}

void SmtpMailer::run() {
    for (;;) {
        Mail mail;
        {
            std::unique_lock lock(mutex_);
            // The predicate covers spurious wakeups; once stopping_ is set the loop still pops the
            // remaining mails and returns only when the queue is empty.
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            mail = std::move(queue_.front());
            queue_.pop_front();
        }
        deliver(mail);
    }
}

void SmtpMailer::deliver(const Mail& mail) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        log::error("mail not sent", {{"reason", "curl init failed"}});
        return;
    }
    Upload upload{formatMail(mail, settings_.from)};
    std::string from = envelopeAddress(settings_.from);
    std::string to = "<" + mail.to + ">";
    curl_slist* recipients = curl_slist_append(nullptr, to.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, settings_.url.c_str());
    if (!settings_.user.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, settings_.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, settings_.password.c_str());
        // Credentials never travel in the clear.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    } else {
        // Without credentials STARTTLS is attempted, but the mail still goes out unencrypted if
        // the server does not offer it.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    // Blocks the worker thread for up to the 60-second timeout; failures are only logged, and the
    // mail is not requeued.
    CURLcode rc = curl_easy_perform(curl);
    if (rc != CURLE_OK)
        log::error("mail not sent", {{"to", mail.to}, {"reason", curl_easy_strerror(rc)}});
    else
        log::info("mail sent", {{"to", mail.to}});
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
}

} // namespace tavro::server
