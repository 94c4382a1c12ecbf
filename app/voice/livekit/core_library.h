#pragma once

#include "livekit/ffi_protocol.pb.h"
#include "voice/media_room.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tavro::voice::livekit {

using Event = std::shared_ptr<const ::livekit::proto::FfiEvent>;

// LiveKit's client core, loaded once per process from the binary of its npm
// package. Requests are answered at once; asynchronous results and room
// events come from the core's own threads, are copied there and handed out
// on the thread that loaded the core, through event().
class CoreLibrary : public QObject {
    Q_OBJECT
public:
    static CoreLibrary& instance();

    // Loads the core (first call only) and answers whether it is usable.
    MediaResult load();
    bool loaded() const { return loaded_; }
    // Where the core and its helper library are looked for, in order.
    static QStringList searchFolders();

    // Sends one request; none when the core refused it (the reason only
    // goes to the core's log).
    std::optional<::livekit::proto::FfiResponse>
    request(const ::livekit::proto::FfiRequest& request);
    // Gives a handle back to the core. 0 is no handle.
    void drop(quint64 handle);
    // An id for request_async_id fields, unique in this process.
    quint64 nextAsyncId() { return ++asyncId_; }
    // A room whose connect is under way was given up: once the core has
    // connected it, it is disconnected and its handles dropped.
    void closeWhenConnected(quint64 connectAsyncId) { orphans_.insert(connectAsyncId); }

signals:
    void event(const tavro::voice::livekit::Event& event);

private:
    CoreLibrary() = default;
    static void receive(const uint8_t* data, size_t length);
    void closeOrphan(const ::livekit::proto::ConnectCallback& callback);

    using InitializeFn = void (*)(void (*)(const uint8_t*, size_t), bool, const char*, const char*);
    using RequestFn = uint64_t (*)(const uint8_t*, size_t, const uint8_t**, size_t*);
    using DropFn = bool (*)(uint64_t);
    using DisposeFn = void (*)();

    bool tried_ = false;
    bool loaded_ = false;
    QString failure_;
    RequestFn request_ = nullptr;
    DropFn drop_ = nullptr;
    DisposeFn dispose_ = nullptr;
    quint64 asyncId_ = 0;
    QSet<quint64> orphans_;
};

} // namespace tavro::voice::livekit
