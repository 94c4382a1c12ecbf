#include "host/gl_probe.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#if defined(Q_OS_LINUX)
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#endif

namespace tavro::host {
namespace {

[[maybe_unused]] bool hasGraphicsDevice() {
    if (!QDir(QStringLiteral("/dev/dri"))
             .entryList({QStringLiteral("renderD*"), QStringLiteral("card*")}, QDir::System)
             .isEmpty())
        return true;
    return QFileInfo::exists(QStringLiteral("/dev/nvidiactl")) ||
           QFileInfo::exists(QStringLiteral("/dev/dxg"));
}

#if defined(Q_OS_LINUX)
// An X server without DRI3 or DRI2 (Xvfb, Xvnc, remote desktops, forwarded
// X) leaves OpenGL to Mesa's software rasteriser whatever the machine has.
bool xServerWithoutDirectRendering() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false; // not X11: the context below answers
    bool direct = false;
    for (const char* name : {"DRI3", "DRI2"}) {
        auto cookie = xcb_query_extension(connection, std::strlen(name), name);
        xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookie, nullptr);
        direct = direct || (reply && reply->present);
        std::free(reply);
    }
    return !direct;
}
#endif

[[maybe_unused]] GlProbe askOpenGl() {
    QOpenGLContext context;
    if (!context.create()) return {GlProbe::Kind::NoOpenGl, {}};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) return {GlProbe::Kind::NoOpenGl, {}};
    const auto* renderer = context.functions()->glGetString(GL_RENDERER);
    GlProbe found{GlProbe::Kind::Renderer,
                  QString::fromLatin1(reinterpret_cast<const char*>(renderer))};
    context.doneCurrent();
    return found;
}

} // namespace

GlProbe probeGl() {
#if defined(Q_OS_LINUX)
    // The two cheap answers first: making a context loads the whole OpenGL
    // driver (some 150 ms and 57 MiB with llvmpipe), wasted when it is one
    // that runs on the processor.
    if (!hasGraphicsDevice()) return {GlProbe::Kind::NoGraphicsDevice, {}};
    if (xServerWithoutDirectRendering()) return {GlProbe::Kind::NoDirectRendering, {}};
    return askOpenGl();
#else
    // Windows draws with Direct3D and macOS with Metal by default, each with
    // its own answer for machines without a graphics processor.
    return {GlProbe::Kind::OtherGraphicsApi, {}};
#endif
}

} // namespace tavro::host
