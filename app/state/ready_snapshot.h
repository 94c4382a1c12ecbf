/*
 * Holds the six record lists a READY payload delivers, one for each store list that a workspace
 * model follows. fromJson builds it from the payload object.
 */
#pragma once

#include "net/records/channel.h"
#include "net/records/community.h"
#include "net/records/direct_message.h"
#include "net/records/member.h"
#include "net/records/voice_state.h"

#include <QJsonObject>
#include <QList>

namespace tavro::state {

// What READY carries; an absent array reads as empty.
struct ReadySnapshot {
    QList<net::Community> communities;
    QList<net::Channel> channels;
    QList<net::Category> categories;
    QList<net::Member> members;
    QList<net::DmConversation> dmConvs;
    QList<net::VoiceState> voiceStates;

    // Each list is read from the array of the same name in d.
    static ReadySnapshot fromJson(const QJsonObject& d);
};

} // namespace tavro::state
