#pragma once

#include "voice/frame_clock.h"
#include "voice/media_room.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace tavro::net {
class ApiCall;
struct GatewayMessage;
} // namespace tavro::net
namespace tavro::state {
class SessionStore;
class WorkspaceStore;
} // namespace tavro::state

namespace tavro::voice {

// What every voice session of the client shares: the media library, the
// stores it reads, the media token request, the gateway it reports to, the
// navigation after a leave, the media server's address and the display
// frames. Built once by the client; sessions created by views find it as
// the default.
class VoiceServices : public QObject {
    Q_OBJECT
public:
    // GET /token for the room and the user's displayName; finishes with the
    // token text as its value.
    using TokenRequest = std::function<net::ApiCall*(const QString& room, const QString& username)>;
    using Send = std::function<void(const net::GatewayMessage&)>;
    using Navigate = std::function<void(const QString& location)>;

    struct Parts {
        MediaClient* media = nullptr;
        state::SessionStore* session = nullptr;
        state::WorkspaceStore* workspace = nullptr;
        TokenRequest requestToken;
        Send send;
        Navigate navigate;
        QUrl mediaOrigin;
        FrameClock* frames = nullptr;
    };

    explicit VoiceServices(Parts parts, QObject* parent = nullptr);
    ~VoiceServices() override;

    MediaClient& media() const { return *parts_.media; }
    state::SessionStore& session() const { return *parts_.session; }
    state::WorkspaceStore& workspace() const { return *parts_.workspace; }
    net::ApiCall* requestToken(const QString& room, const QString& username) const {
        return parts_.requestToken(room, username);
    }
    void send(const net::GatewayMessage& message) const { parts_.send(message); }
    void navigate(const QString& location) const { parts_.navigate(location); }
    QUrl mediaOrigin() const { return parts_.mediaOrigin; }
    FrameClock& frames() const { return *parts_.frames; }

    // VOICE_LEAVE: the one way it is sent, by a session's leave and by the
    // channel sidebar's "Leave voice" button.
    Q_INVOKABLE void sendVoiceLeave() const;

    // The services a VoiceSession made by a view starts with: the last one
    // made that still exists.
    static VoiceServices* defaultServices();

private:
    Parts parts_;
};

} // namespace tavro::voice
