/*
 * Backs the QML voice stage for one channel id. It keeps the store's record for that channel and
 * the voice states in it, and a list model of control-bar rows built from the session's four
 * flags. refresh runs again whenever the id, the store's channels or its voice states change, and
 * then emits changed. refreshControls runs again on each flag signal. Screen, grid, tile and
 * status answers come from the stage rules, with the structured ones turned into QVariantMaps for
 * QML.
 */
#include "ui/stage/voice_stage_model.h"

namespace tavro::ui {

VoiceStageModel::VoiceStageModel(QObject* parent)
    : WorkspaceViewModel(parent)
    , voiceUsers_([this]() -> const QList<net::VoiceState>& { return inChannel_; },
                  [](const net::VoiceState& v) { return v.userId; }, nullptr, this) {
    // The bar is shown at rest even before any session is given.
    refreshControls();
}

void VoiceStageModel::setChannelId(const QString& id) {
    if (channelId_ == id) return;
    channelId_ = id;
    refresh();
    emit channelIdChanged();
}

void VoiceStageModel::setVoice(voice::VoiceSession* voice) {
    if (voice_ == voice) return;
    // The old session's connections go first, so a session that has been replaced can no longer
    // rebuild the bar.
    for (const auto& c : voiceConnections_)
        disconnect(c);
    voiceConnections_.clear();
    voice_ = voice;
    if (voice_) {
        using S = voice::VoiceSession;
        // The phase only decides the screen, so it just emits changed; the four flags change the
        // bar.
        voiceConnections_ << connect(voice_, &S::phaseChanged, this, &VoiceStageModel::changed);
        for (auto flag :
             {&S::mutedChanged, &S::cameraOnChanged, &S::deafenedChanged, &S::sharingChanged})
            voiceConnections_ << connect(voice_, flag, this, &VoiceStageModel::refreshControls);
    }
    // Rebuilt even when the session is cleared, so every control falls back to its at-rest look.
    refreshControls();
    emit voiceChanged();
    emit changed();
}

QString VoiceStageModel::screen() const {
    // With no session the phase counts as idle, so a known channel shows the join screen.
    return stageScreen(channelsLoaded_, channel_.has_value(),
                       voice_ ? voice_->phase() : QStringLiteral("idle"));
}

void VoiceStageModel::join() {
    // Without a session the join button does nothing.
    if (voice_) voice_->join();
}

void VoiceStageModel::press(const QString& key) {
    if (!voice_) return;
    // Unknown keys, the divider keys among them, do nothing.
    if (key == u"mic")
        voice_->toggleMute();
    else if (key == u"camera")
        voice_->toggleCamera();
    else if (key == u"sound")
        voice_->toggleDeafen();
    else if (key == u"screen")
        voice_->toggleScreenShare();
    else if (key == u"leave")
        voice_->leave();
}

QVariantMap VoiceStageModel::grid(int participants, qreal width, qreal height, bool narrow) const {
    const GridLayout layout = layoutGrid(participants, QSizeF(width, height), narrow);
    QVariantList tiles;
    for (const QRectF& tile : layout.tiles)
        tiles.append(tile);
    return {{QStringLiteral("gridClass"), layout.gridClass},
            {QStringLiteral("columns"), layout.columns},
            {QStringLiteral("rows"), layout.rows},
            {QStringLiteral("bounds"), layout.bounds},
            {QStringLiteral("tiles"), tiles}};
}

QString VoiceStageModel::tileContent(bool isSharing, bool hasScreenTrack, bool hasVideo,
                                     bool hasVideoTrack) const {
    return ui::tileContent(isSharing, hasScreenTrack, hasVideo, hasVideoTrack);
}

bool VoiceStageModel::tileFooter(bool isSharing, bool hasScreenTrack, bool hasVideo,
                                 bool hasVideoTrack) const {
    return ui::tileFooter(isSharing, hasScreenTrack, hasVideo, hasVideoTrack);
}

QVariantMap VoiceStageModel::tileStatus(bool isMuted, bool isSpeaking) const {
    const TileStatus status = ui::tileStatus(isMuted, isSpeaking);
    return {{QStringLiteral("icon"), status.icon},
            {QStringLiteral("text"), status.text},
            {QStringLiteral("tone"), status.tone}};
}

void VoiceStageModel::attach() {
    auto* store = workspace();
    follow(store, &state::WorkspaceStore::channelsChanged, [this] { refresh(); });
    follow(store, &state::WorkspaceStore::voiceStatesChanged, [this] { refresh(); });
    refresh();
}

void VoiceStageModel::refresh() {
    // Cleared first, so a channel that has left the store reads as unknown instead of keeping its
    // old record.
    channel_.reset();
    inChannel_.clear();
    const auto* store = workspace();
    // "Loaded" means the store holds at least one channel; an empty list keeps the stage on
    // "loading".
    channelsLoaded_ = store && !store->channels().isEmpty();
    if (store) {
        for (const auto& c : store->channels())
            if (c.id == channelId_) channel_ = c;
        for (const auto& v : store->voiceStates())
            if (!channelId_.isEmpty() && v.channelId == channelId_) inChannel_.append(v);
    }
    voiceUsers_.refresh();
    emit changed();
}

void VoiceStageModel::refreshControls() {
    const bool on = voice_ != nullptr;
    // voice_ is a QPointer, so a session deleted elsewhere reads as null here and every flag reads
    // false.
    controls_.setRows(voiceControls(on && voice_->muted(), on && voice_->cameraOn(),
                                    on && voice_->deafened(), on && voice_->sharing()));
}

} // namespace tavro::ui
