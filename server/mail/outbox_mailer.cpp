/*
 * Turns each `Mail` into a plain-text message with From, To, Subject, Date and MIME headers and
 * CRLF line endings, and stores it as its own file in an outbox directory. Each file is first
 * written under a hidden temporary name and then renamed, so a finished `.eml` file only ever
 * appears whole.
 */
#include "mail/outbox_mailer.h"

#include "util/clock.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tavro::server {

std::string formatMail(const Mail& mail, const std::string& from) {
    char date[64];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    // The Date header is always given in UTC with a +0000 offset.
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &tm);
    std::string out = "From: " + from + "\r\nTo: " + mail.to + "\r\nSubject: " + mail.subject +
                      "\r\nDate: " + date +
                      "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n";
    // Normalises line endings: "a\nb" and "a\r\nb" both become "a\r\nb", and a lone "\r" is
    // dropped.
    for (char c : mail.body) {
        if (c == '\n')
            out += "\r\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}

OutboxMailer::OutboxMailer(std::string outboxDir, std::string from)
    : dir_(std::move(outboxDir))
    , from_(std::move(from)) {
    std::filesystem::create_directories(dir_);
}

void OutboxMailer::send(const Mail& mail) {
    // Names sort by time, also as plain text: padded milliseconds and counter.
    char name[64];
    // A timestamp zero-padded to 15 digits, then a 6-digit counter, keeps mails written in the
    // same millisecond distinct and in order.
    std::snprintf(name, sizeof name, "%015lld-%06u.eml", static_cast<long long>(nowMillis()),
                  ++counter_);
    auto finalPath = std::filesystem::path(dir_) / name;
    // A leading dot and ".tmp" keep the half-written file from matching the final ".eml" name.
    std::string tempName = ".";
    tempName += name;
    tempName += ".tmp";
    auto tempPath = std::filesystem::path(dir_) / tempName;
    {
        std::ofstream out(tempPath, std::ios::binary);
        out << formatMail(mail, from_);
        // A failed write throws before the rename, so no final file appears.
        if (!out.flush()) throw std::runtime_error("cannot write mail to " + tempPath.string());
    }
    std::filesystem::rename(tempPath, finalPath);
}

} // namespace tavro::server
