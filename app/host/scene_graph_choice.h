#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace tavro::host {

// Which scene graph draws the windows: Qt Quick's default (OpenGL here),
// Qt Quick's software renderer (QPainter on the processor), or `Auto`: the
// software one where OpenGL would only be a software rasteriser anyway.
enum class RendererSetting { Auto, Gl, Software };

// "auto", "gl" or "software"; nothing for anything else.
std::optional<RendererSetting> parseRendererSetting(const QString& text);

// What the machine offers for OpenGL.
struct GlProbe {
    enum class Kind {
        NoGraphicsDevice,  // no graphics processor's device node at all
        NoDirectRendering, // the X server offers no direct rendering (DRI)
        NoOpenGl,          // no OpenGL context could be made current
        Renderer,          // a context: `renderer` is its GL_RENDERER
        OtherGraphicsApi,  // the platform does not draw through OpenGL by default
    };
    Kind kind = Kind::NoOpenGl;
    QString renderer;
};

// Whether an OpenGL renderer string names a rasteriser that runs on the
// processor: Mesa's llvmpipe, softpipe and swrast (also under zink), and the
// software renderers of Windows.
bool isSoftwareRasteriser(const QString& renderer);

struct SceneGraphChoice {
    enum class Backend { Default, Gl, Software };
    Backend backend = Backend::Default;
    QString reason; // why, for the start-up line
};

// Decides the scene graph. `source` names where the setting came from
// ("--renderer", "TAVRO_RENDERER" or empty for the default, auto);
// `qtOverride` is a scene graph the user already asked Qt for
// ("QT_QUICK_BACKEND=software"), which auto leaves alone. `probe` runs only
// when auto needs it.
SceneGraphChoice chooseSceneGraph(RendererSetting setting, const QString& source,
                                  const QString& qtOverride, const std::function<GlProbe()>& probe);

// The name of a choice's backend in the start-up line: "gl", "software" or
// "default".
QString backendName(SceneGraphChoice::Backend backend);

} // namespace tavro::host
