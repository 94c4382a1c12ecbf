/*
 * Turns a READY payload object into a ReadySnapshot, reading each named array with recordList.
 */
#include "state/ready_snapshot.h"

#include "net/records/json_fields.h"

namespace tavro::state {

ReadySnapshot ReadySnapshot::fromJson(const QJsonObject& d) {
    using net::json::recordList;
    // Brace initialisation fills the fields in declaration order, so these six reads must stay in
    // the struct's field order.
    return {recordList<net::Community>(d, "communities"), recordList<net::Channel>(d, "channels"),
            recordList<net::Category>(d, "categories"),  recordList<net::Member>(d, "members"),
            recordList<net::DmConversation>(d, "dmConvs"),
            recordList<net::VoiceState>(d, "voiceStates")};
}

} // namespace tavro::state
