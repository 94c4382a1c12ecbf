#pragma once

#include "state/models/workspace_models.h"
#include "ui/router.h"
#include "ui/shell/shell_routes.h"
#include "ui/timer_source_handle.h"
#include "ui/workspace_view_model.h"
#include "voice/voice_services.h"

#include <QPointer>
#include <memory>

namespace tavro::ui {

// The application shell's logic: which page the path names (replacing
// unknown paths and the home page's path as the home page does), what the
// context bar marks and shows, and the navigation of its buttons.
class ShellModel : public WorkspaceViewModel {
    Q_OBJECT
    Q_PROPERTY(tavro::ui::Router* router READ router WRITE setRouter NOTIFY dependenciesChanged)
    Q_PROPERTY(
        tavro::ui::TimerSourceHandle* timers READ timers WRITE setTimers NOTIFY dependenciesChanged)
    // What "Leave voice" tells the server through; the client's voice
    // services unless set.
    Q_PROPERTY(
        tavro::voice::VoiceServices* voice READ voice WRITE setVoice NOTIFY dependenciesChanged)

    Q_PROPERTY(tavro::ui::ShellPage::Page page READ page NOTIFY changed)
    // Parameters of the path: the channel page's community and channel, the
    // direct-message page's user.
    Q_PROPERTY(QString communityId READ communityId NOTIFY changed)
    Q_PROPERTY(QString channelId READ channelId NOTIFY changed)
    Q_PROPERTY(QString userId READ userId NOTIFY changed)
    // The channel page's community and channel as the store knows them.
    Q_PROPERTY(bool communityKnown READ communityKnown NOTIFY changed)
    Q_PROPERTY(QString communityName READ communityName NOTIFY changed)
    Q_PROPERTY(bool channelKnown READ channelKnown NOTIFY changed)
    Q_PROPERTY(QString channelName READ channelName NOTIFY changed)
    Q_PROPERTY(bool voiceChannel READ voiceChannel NOTIFY changed)
    // The mobile header's title on the channel page.
    Q_PROPERTY(QString channelTitle READ channelTitle NOTIFY changed)
    // The direct-messages button's red dot.
    Q_PROPERTY(bool hasConversations READ hasConversations NOTIFY changed)
    // The communities of the context bar, in store order.
    Q_PROPERTY(QAbstractItemModel* communities READ communities NOTIFY communitiesChanged)
public:
    static constexpr int voiceJoinDelayMs = 300;

    explicit ShellModel(QObject* parent = nullptr);
    ~ShellModel() override;

    Router* router() const { return router_; }
    void setRouter(Router* router);
    TimerSourceHandle* timers() const { return timers_; }
    void setTimers(TimerSourceHandle* timers);
    voice::VoiceServices* voice() const { return voice_; }
    void setVoice(voice::VoiceServices* voice);

    ShellPage::Page page() const { return route_.page; }
    QString communityId() const { return route_.communityId; }
    QString channelId() const { return route_.channelId; }
    QString userId() const { return route_.userId; }
    bool communityKnown() const;
    QString communityName() const;
    bool channelKnown() const { return channel_.has_value(); }
    QString channelName() const { return channel_ ? channel_->name : QString(); }
    bool voiceChannel() const { return channel_ && channel_->type == net::ChannelType::Voice; }
    QString channelTitle() const;
    bool hasConversations() const;
    QAbstractItemModel* communities() const;

    // The logo: home.
    Q_INVOKABLE void goHome();
    // The direct-messages button: the first conversation's other participant.
    Q_INVOKABLE void openDirectMessages();
    // A community button: the community's first channel, if it has one.
    Q_INVOKABLE void openCommunity(const QString& communityId);
    Q_INVOKABLE void openChannel(const QString& communityId, const QString& channelId);
    Q_INVOKABLE void openDm(const QString& userId);
    // A sidebar's join button: opens the voice channel and, a moment later,
    // asks its stage to join (voiceJoinRequested) if the stage still shows it.
    Q_INVOKABLE void joinVoice(const QString& communityId, const QString& channelId);
    // "Leave voice": ends the media session of a stage on show
    // (voiceLeaving), tells the gateway, then opens the community's first
    // text channel, if any.
    Q_INVOKABLE void leaveVoice(const QString& communityId);

signals:
    void changed();
    void communitiesChanged();
    void voiceJoinRequested(const QString& channelId);
    void voiceLeaving();

protected:
    void attach() override;

private:
    void update();
    void navigate(const QString& location);

    QPointer<Router> router_;
    QPointer<TimerSourceHandle> timers_;
    QPointer<voice::VoiceServices> voice_ = voice::VoiceServices::defaultServices();
    QMetaObject::Connection routerConnection_;
    std::unique_ptr<state::CommunityListModel> communities_;
    QPointer<state::WorkspaceStore> communitiesStore_; // the store communities_ follows
    ShellRoute route_;
    std::optional<net::Channel> channel_;
};

} // namespace tavro::ui
