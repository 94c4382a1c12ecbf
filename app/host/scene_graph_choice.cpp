/*
 * Parses the renderer setting and picks a scene graph backend with a reason for the start-up line.
 * An explicit gl or software setting is taken as given. Auto leaves a Qt override alone; otherwise
 * it runs the probe once, maps its kind, and checks a reported renderer string for a software
 * rasteriser.
 */
#include "host/scene_graph_choice.h"

#include <QStringList>

namespace tavro::host {

std::optional<RendererSetting> parseRendererSetting(const QString& text) {
    if (text == QLatin1String("auto")) return RendererSetting::Auto;
    if (text == QLatin1String("gl")) return RendererSetting::Gl;
    if (text == QLatin1String("software")) return RendererSetting::Software;
    return std::nullopt;
}

// A case-insensitive substring test: "zink (llvmpipe)" or "LLVMPIPE" both count.
bool isSoftwareRasteriser(const QString& renderer) {
    static const QStringList processorRenderers{
        QStringLiteral("llvmpipe"),    QStringLiteral("softpipe"),
        QStringLiteral("swrast"),      QStringLiteral("software rasterizer"),
        QStringLiteral("gdi generic"), QStringLiteral("microsoft basic render driver"),
    };
    for (const QString& name : processorRenderers)
        if (renderer.contains(name, Qt::CaseInsensitive)) return true;
    return false;
}

// Default, and any value outside the enum, falls through to "default".
QString backendName(SceneGraphChoice::Backend backend) {
    switch (backend) {
    case SceneGraphChoice::Backend::Gl:
        return QStringLiteral("gl");
    case SceneGraphChoice::Backend::Software:
        return QStringLiteral("software");
    case SceneGraphChoice::Backend::Default:
        break;
    }
    return QStringLiteral("default");
}

SceneGraphChoice chooseSceneGraph(RendererSetting setting, const QString& source,
                                  const QString& qtOverride,
                                  const std::function<GlProbe()>& probe) {
    using Backend = SceneGraphChoice::Backend;
    // Explicit settings return before the probe, so it never runs; the reason is the source as
    // given, possibly empty.
    if (setting == RendererSetting::Gl) return {Backend::Gl, source};
    if (setting == RendererSetting::Software) return {Backend::Software, source};
    // The override text becomes the reason, and the probe is skipped.
    if (!qtOverride.isEmpty()) return {Backend::Default, qtOverride};

    // The only place the probe runs, so it runs at most once per call.
    const GlProbe found = probe();
    switch (found.kind) {
    case GlProbe::Kind::NoGraphicsDevice:
        return {Backend::Software, QStringLiteral("auto: no graphics processor")};
    case GlProbe::Kind::NoDirectRendering:
        return {Backend::Software, QStringLiteral("auto: the display has no direct rendering")};
    case GlProbe::Kind::NoOpenGl:
        return {Backend::Software, QStringLiteral("auto: no OpenGL")};
    case GlProbe::Kind::OtherGraphicsApi:
        return {Backend::Default, QStringLiteral("auto: the platform's own graphics")};
    case GlProbe::Kind::Renderer:
        break;
    }
    // A context on llvmpipe still has OpenGL, but its renderer string sends it to Software.
    if (isSoftwareRasteriser(found.renderer))
        return {Backend::Software,
                QStringLiteral("auto: OpenGL is %1, a software rasteriser").arg(found.renderer)};
    return {Backend::Gl, QStringLiteral("auto: OpenGL is %1").arg(found.renderer)};
}

} // namespace tavro::host
