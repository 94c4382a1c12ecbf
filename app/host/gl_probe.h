#pragma once

#include "host/scene_graph_choice.h"

namespace tavro::host {

// Looks at what OpenGL would run on. On Linux, a machine without a graphics
// processor's device node (/dev/dri, /dev/nvidia*, /dev/dxg), and an X server
// without direct rendering, answer at once without loading any OpenGL
// library; otherwise an offscreen context is made current and asked for
// GL_RENDERER. Needs the QGuiApplication.
GlProbe probeGl();

} // namespace tavro::host
