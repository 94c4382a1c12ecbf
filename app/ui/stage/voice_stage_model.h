#pragma once

#include "net/records/voice_state.h"
#include "state/models/row_list_model.h"
#include "ui/stage/stage_rules.h"
#include "ui/workspace_view_model.h"
#include "voice/voice_session.h"

#include <QPointer>
#include <QVariantMap>

namespace tavro::ui {

// The voice stage's logic: which screen it shows for its channel and its
// voice session, the join screen's voice users, the control bar, and the
// layout of the participants' grid. The view creates the session and hands
// it over as `voice`; the stage's controls act on it.
class VoiceStageModel : public WorkspaceViewModel {
    Q_OBJECT
    Q_PROPERTY(QString channelId READ channelId WRITE setChannelId NOTIFY channelIdChanged)
    Q_PROPERTY(tavro::voice::VoiceSession* voice READ voice WRITE setVoice NOTIFY voiceChanged)

    // "loading", "unknown", "join", "connecting" or "connected".
    Q_PROPERTY(QString screen READ screen NOTIFY changed)
    Q_PROPERTY(QString channelName READ channelName NOTIFY changed)
    // The users the server lists in this voice channel, in store order
    // (roles of VoiceState: userId, isMuted, user ...).
    Q_PROPERTY(QAbstractItemModel* voiceUsers READ voiceUsers CONSTANT)
    // "is in voice" or "are in voice".
    Q_PROPERTY(QString inVoiceText READ inVoiceText NOTIFY changed)
    // The control bar, left to right (roles of VoiceControl).
    Q_PROPERTY(QAbstractItemModel* controls READ controls CONSTANT)
public:
    explicit VoiceStageModel(QObject* parent = nullptr);

    QString channelId() const { return channelId_; }
    void setChannelId(const QString& id);
    voice::VoiceSession* voice() const { return voice_; }
    void setVoice(voice::VoiceSession* voice);

    QString screen() const;
    QString channelName() const { return channel_ ? channel_->name : QString(); }
    QAbstractItemModel* voiceUsers() { return &voiceUsers_; }
    QString inVoiceText() const { return inVoiceWords(int(voiceUsers_.rows().size())); }
    QAbstractItemModel* controls() { return &controls_; }

    // The join button: the session joins.
    Q_INVOKABLE void join();
    // A control of the bar by its key: "mic", "camera", "sound", "screen" or
    // "leave".
    Q_INVOKABLE void press(const QString& key);

    // The grid for that many participants in an area of that size (see
    // layoutGrid): { gridClass, columns, rows, bounds, tiles: [rect …] }.
    Q_INVOKABLE QVariantMap grid(int participants, qreal width, qreal height, bool narrow) const;
    // "screen", "camera" or "avatar" (see tileContent).
    Q_INVOKABLE QString tileContent(bool isSharing, bool hasScreenTrack, bool hasVideo,
                                    bool hasVideoTrack) const;
    // Whether the name footer shows (see tileFooter).
    Q_INVOKABLE bool tileFooter(bool isSharing, bool hasScreenTrack, bool hasVideo,
                                bool hasVideoTrack) const;
    // { icon, text, tone } (see tileStatus).
    Q_INVOKABLE QVariantMap tileStatus(bool isMuted, bool isSpeaking) const;

signals:
    void channelIdChanged();
    void voiceChanged();
    void changed();

protected:
    void attach() override;

private:
    void refresh();
    void refreshControls();

    QString channelId_;
    QPointer<voice::VoiceSession> voice_;
    QList<QMetaObject::Connection> voiceConnections_;
    std::optional<net::Channel> channel_;
    bool channelsLoaded_ = false;
    QList<net::VoiceState> inChannel_;
    state::RecordListModelOf<net::VoiceState> voiceUsers_;
    state::RowListModel<VoiceControl> controls_;
};

} // namespace tavro::ui
