#pragma once

#include "net/api/api_call.h"
#include "ui/timer_source_handle.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

namespace tavro::ui {

// The state of a composer: what it answers (the reply target), whether a
// send is on its way, the last send's failure, and typing notices. The text
// itself stays in the field, so it survives a change of channel.
class ComposerModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool replying READ replying NOTIFY replyChanged)
    Q_PROPERTY(QString replyId READ replyId NOTIFY replyChanged)
    Q_PROPERTY(QString replyAuthor READ replyAuthor NOTIFY replyChanged)
    // The target's text as the reply bar shows it: its first 60 characters,
    // then "…" when there is more.
    Q_PROPERTY(QString replyExcerpt READ replyExcerpt NOTIFY replyChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    // Why the last send failed; empty after a success or a new attempt.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    static constexpr int replyExcerptLength = 60;
    // Typing notices go out at most this often (they last 5 s for others).
    static constexpr qint64 typingIntervalMs = 2000;

    using Send = std::function<net::ApiCall*(const QString& text, const QString& replyId)>;

    explicit ComposerModel(QObject* parent = nullptr)
        : QObject(parent) {}

    // How a message goes out, and how a typing notice does (none: no notices).
    void setSend(Send send) { send_ = std::move(send); }
    void setTyping(std::function<void()> typing, net::TimerSource* clock) {
        typing_ = std::move(typing);
        clock_ = clock;
    }

    bool replying() const { return !replyId_.isEmpty(); }
    QString replyId() const { return replyId_; }
    QString replyAuthor() const { return replyAuthor_; }
    QString replyExcerpt() const { return replyExcerpt_; }
    bool sending() const { return sending_; }
    QString error() const { return error_; }

    void setReplyTarget(const QString& id, const QString& author, const QString& content);
    Q_INVOKABLE void clearReply();

    // Sends the text trimmed, unless it is blank or a send is on its way
    // (false). On success the reply target is cleared and sent() tells the
    // view to clear the field; either way finished() follows.
    Q_INVOKABLE bool send(const QString& text);
    // A key press other than the Enter that sends.
    Q_INVOKABLE void typed();

signals:
    void replyChanged();
    void sendingChanged();
    void errorChanged();
    void sent();
    void finished();

private:
    void setError(const QString& error);

    Send send_;
    std::function<void()> typing_;
    net::TimerSource* clock_ = nullptr;
    std::optional<qint64> lastTypingAt_;
    QString replyId_, replyAuthor_, replyExcerpt_;
    bool sending_ = false;
    QString error_;
};

} // namespace tavro::ui
