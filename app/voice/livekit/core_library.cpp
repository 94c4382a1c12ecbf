/*
 * Loads the LiveKit client core at run time and carries every request to it and every event from
 * it. load() finds a stub library and the core in the search folders and opens the stubs globally.
 * It then looks up four C entry points and initializes the core with receive as its callback.
 * request() serializes a protobuf request, parses the synchronous answer and frees its handle.
 * receive() moves events onto this object's thread, where orphaned connects are closed before each
 * event is re-emitted.
 */
#include "core_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QtDebug>
#include <dlfcn.h>

namespace tavro::voice::livekit {

namespace {

const char* coreFileName() {
    return "rtc-node.linux-x64-gnu.node";
}
const char* stubsFileName() {
    return "libtavro_napi_stubs.so";
}

QString findFile(const char* name) {
    // The folders come in priority order: the environment override, the executable's folder,
    // ../lib/tavro beside it, then the build directory. The first folder holding the file wins.
    for (const QString& folder : CoreLibrary::searchFolders()) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(name));
        if (QFileInfo::exists(path)) return path;
    }
    return {};
}

QString dlerrorText() {
    const char* error = dlerror();
    return error ? QString::fromLocal8Bit(error) : QStringLiteral("unknown error");
}

} // namespace

CoreLibrary& CoreLibrary::instance() {
    // Lives as long as the process: the core cannot be unloaded.
    static auto* core = new CoreLibrary;
    return *core;
}

QStringList CoreLibrary::searchFolders() {
    QStringList folders;
    const QString env = qEnvironmentVariable("TAVRO_MEDIA_CORE_DIR");
    if (!env.isEmpty()) folders << env;
    if (QCoreApplication::instance()) {
        const QString app = QCoreApplication::applicationDirPath();
        folders << app << app + QStringLiteral("/../lib/tavro");
    }
    folders << QStringLiteral(TAVRO_MEDIA_CORE_BUILD_DIR);
    return folders;
}

MediaResult CoreLibrary::load() {
    // Only the first call tries to load. Later calls repeat its outcome, with the same failure
    // text.
    if (tried_) return loaded_ ? MediaResult::success() : MediaResult::failure(failure_);
    tried_ = true;
    auto fail = [this](const QString& why) {
        failure_ = QStringLiteral("Voice is not available: ") + why;
        return MediaResult::failure(failure_);
    };

    const QString stubs = findFile(stubsFileName());
    const QString core = findFile(coreFileName());
    if (stubs.isEmpty() || core.isEmpty())
        return fail(QStringLiteral("LiveKit's client core is not installed (run scripts/setup)"));
    // RTLD_GLOBAL makes the stub symbols visible to libraries opened afterwards, so the stubs are
    // opened before the core.
    if (!dlopen(QFile::encodeName(stubs).constData(), RTLD_NOW | RTLD_GLOBAL))
        return fail(dlerrorText());
    // The core is opened local, so its symbols stay out of the global namespace; its handle is
    // never closed.
    void* library = dlopen(QFile::encodeName(core).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return fail(dlerrorText());

    auto initialize = reinterpret_cast<InitializeFn>(dlsym(library, "livekit_ffi_initialize"));
    request_ = reinterpret_cast<RequestFn>(dlsym(library, "livekit_ffi_request"));
    drop_ = reinterpret_cast<DropFn>(dlsym(library, "livekit_ffi_drop_handle"));
    dispose_ = reinterpret_cast<DisposeFn>(dlsym(library, "livekit_ffi_dispose"));
    // Any missing entry point fails the load. loaded_ then stays false, so request() and drop()
    // never call the pointers.
    if (!initialize || !request_ || !drop_ || !dispose_)
        return fail(QStringLiteral("the core lacks its C interface"));

    // From here on, the core may call receive from its own threads.
    initialize(&CoreLibrary::receive, false, "cpp", "0.12.73");
    loaded_ = true;
    // On the way out every room still open is left properly (this blocks
    // until the core has closed them); nothing is sent to the core after.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            // Cleared before dispose, so request() and drop() send nothing to the core after it is
            // disposed.
            loaded_ = false;
            dispose_();
        });
    return MediaResult::success();
}

// On one of the core's threads: copy, post, return.
void CoreLibrary::receive(const uint8_t* data, size_t length) {
    // Copied into the QByteArray, since the queued lambda runs later on this object's thread.
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(length));
    CoreLibrary* core = &instance();
    QMetaObject::invokeMethod(
        core,
        [core, bytes] {
            auto event = std::make_shared<::livekit::proto::FfiEvent>();
            if (!event->ParseFromArray(bytes.constData(), int(bytes.size()))) return;
            // A connect answer whose async id was marked as orphaned is closed and freed here. The
            // event is still emitted afterwards.
            if (event->has_connect() && core->orphans_.remove(event->connect().async_id()))
                core->closeOrphan(event->connect());
            if (event->has_panic())
                qWarning().noquote() << "Voice error: media core panic:"
                                     << QString::fromStdString(event->panic().message());
            emit core->event(event);
        },
        Qt::QueuedConnection);
}

void CoreLibrary::closeOrphan(const ::livekit::proto::ConnectCallback& callback) {
    // A connect without a result has no room or handles to free.
    if (!callback.has_result()) return;
    const auto& result = callback.result();
    ::livekit::proto::FfiRequest request;
    request.mutable_disconnect()->set_room_handle(result.room().handle().id());
    request.mutable_disconnect()->set_request_async_id(nextAsyncId());
    this->request(request);
    // Drops every handle the connect answer handed out: each publication and remote participant,
    // then the local participant and the room.
    for (const auto& p : result.participants()) {
        for (const auto& publication : p.publications())
            drop(publication.handle().id());
        drop(p.participant().handle().id());
    }
    drop(result.local_participant().handle().id());
    drop(result.room().handle().id());
}

std::optional<::livekit::proto::FfiResponse>
CoreLibrary::request(const ::livekit::proto::FfiRequest& request) {
    // Before a successful load and after quit, no request reaches the core.
    if (!loaded_) return std::nullopt;
    const std::string bytes = request.SerializeAsString();
    const uint8_t* answer = nullptr;
    size_t answerLength = 0;
    const uint64_t handle = request_(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                     &answer, &answerLength);
    // A zero handle means there is no answer to read or free.
    if (handle == 0) return std::nullopt;
    ::livekit::proto::FfiResponse response;
    const bool ok = response.ParseFromArray(answer, int(answerLength));
    // Parsed before the handle is dropped; the answer is read from the buffer that came with the
    // handle.
    drop_(handle);
    if (!ok) return std::nullopt;
    return response;
}

void CoreLibrary::drop(quint64 handle) {
    // Zero handles are ignored, as is every drop after quit.
    if (loaded_ && handle != 0) drop_(handle);
}

} // namespace tavro::voice::livekit
