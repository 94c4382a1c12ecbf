/*
 * Holds the composer's state. send() passes the trimmed text and reply id to the installed send
 * function, then tracks the returned call until it finishes. typed() throttles typing notices
 * using the clock set with setTyping().
 */
#include "ui/channel/composer_model.h"

#include "net/time/timer_source.h"
#include "ui/view_rules.h"

namespace tavro::ui {

void ComposerModel::setReplyTarget(const QString& id, const QString& author,
                                   const QString& content) {
    replyId_ = id;
    replyAuthor_ = author;
    replyExcerpt_ = excerpt(content, replyExcerptLength, true);
    emit replyChanged();
}

void ComposerModel::clearReply() {
    if (replyId_.isEmpty()) return;
    replyId_.clear();
    replyAuthor_.clear();
    replyExcerpt_.clear();
    emit replyChanged();
}

bool ComposerModel::send(const QString& text) {
    const QString content = text.trimmed();
    if (content.isEmpty() || sending_ || !send_) return false;
    net::ApiCall* call = send_(content, replyId_);
    // No call means nothing went out, so sending_ and error stay as they were.
    if (!call) return false;
    sending_ = true;
    emit sendingChanged();
    setError({});
    call->then(this, [this](const net::ApiResult& result) {
        sending_ = false;
        emit sendingChanged();
        if (result.ok) {
            clearReply();
            emit sent();
        } else {
            setError(result.error);
        }
        emit finished();
    });
    return true;
}

void ComposerModel::typed() {
    if (!typing_) return;
    // Without a clock every call reads 0, so after the first notice none follows; with a clock,
    // calls at 0, 500, …, 4500 ms send at 0, 2000 and 4000.
    const qint64 now = clock_ ? clock_->nowMSecsSinceEpoch() : 0;
    if (lastTypingAt_ && now - *lastTypingAt_ < typingIntervalMs) return;
    lastTypingAt_ = now;
    typing_();
}

void ComposerModel::setError(const QString& error) {
    if (error_ == error) return;
    error_ = error;
    emit errorChanged();
}

} // namespace tavro::ui
