/*
 * Table-driven checks of chooseSceneGraph and parseRendererSetting. chooses_data pairs a setting,
 * a Qt override text, a probe outcome and a renderer name with the backend expected. chooses runs
 * each row through chooseSceneGraph with a probe lambda that counts its calls. It then checks the
 * backend, that the reason is non-empty, how often the probe ran and, when a renderer was probed,
 * that the reason quotes its name. reads_the_setting checks the three accepted spellings and that
 * any other yields an empty result.
 */
#include "host/scene_graph_choice.h"

#include <QTest>

using namespace tavro::host;

// QTest::addColumn and QFETCH can only hold these enum types in the data table once they are
// declared as metatypes.
Q_DECLARE_METATYPE(RendererSetting)
Q_DECLARE_METATYPE(GlProbe::Kind)
Q_DECLARE_METATYPE(SceneGraphChoice::Backend)

class SceneGraphChoiceTest : public QObject {
    Q_OBJECT
private slots:
    void chooses_data() {
        QTest::addColumn<RendererSetting>("setting");
        QTest::addColumn<QString>("qtOverride");
        QTest::addColumn<GlProbe::Kind>("found");
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<SceneGraphChoice::Backend>("backend");
        using K = GlProbe::Kind;
        using B = SceneGraphChoice::Backend;
        // Most rows use the automatic setting, where the probe's outcome alone picks the backend.
        const auto a = RendererSetting::Auto;
        // Mesa's software rasterisers, also behind zink and in the old spellings.
        QTest::newRow("llvmpipe") << a << "" << K::Renderer << "llvmpipe (LLVM 15.0.6, 256 bits)"
                                  << B::Software;
        QTest::newRow("softpipe") << a << "" << K::Renderer << "softpipe" << B::Software;
        QTest::newRow("swrast") << a << "" << K::Renderer << "Mesa swrast" << B::Software;
        QTest::newRow("classic software rasterizer")
            << a << "" << K::Renderer << "Software Rasterizer" << B::Software;
        // Zink expects Software because llvmpipe appears inside its Vulkan renderer name, while
        // virgl wraps a hardware device's name and expects Gl.
        QTest::newRow("zink on lavapipe")
            << a << "" << K::Renderer
            << "zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))" << B::Software;
        QTest::newRow("Windows basic renderer")
            << a << "" << K::Renderer << "D3D12 (Microsoft Basic Render Driver)" << B::Software;
        // Graphics processors, some of which name LLVM for their shader compiler.
        QTest::newRow("intel") << a << "" << K::Renderer
                               << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)" << B::Gl;
        QTest::newRow("amd") << a << "" << K::Renderer
                             << "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)"
                             << B::Gl;
        QTest::newRow("nvidia") << a << "" << K::Renderer << "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2"
                                << B::Gl;
        QTest::newRow("virgl") << a << "" << K::Renderer << "virgl (AMD Radeon RX 6600)" << B::Gl;
        QTest::newRow("vmware svga")
            << a << "" << K::Renderer << "SVGA3D; build: RELEASE; LLVM;" << B::Gl;
        // Nothing to ask, or nothing answers.
        QTest::newRow("no graphics device") << a << "" << K::NoGraphicsDevice << "" << B::Software;
        QTest::newRow("X server without DRI")
            << a << "" << K::NoDirectRendering << "" << B::Software;
        QTest::newRow("no OpenGL") << a << "" << K::NoOpenGl << "" << B::Software;
        // With no OpenGL renderer to judge here, the row expects Default, unlike the three failure
        // rows above, which expect Software.
        QTest::newRow("Direct3D or Metal platform")
            << a << "" << K::OtherGraphicsApi << "" << B::Default;
        // Overrides: ours win over the probe, Qt's own win over auto.
        QTest::newRow("gl forced on llvmpipe")
            << RendererSetting::Gl << "" << K::Renderer << "llvmpipe" << B::Gl;
        QTest::newRow("software forced on a graphics processor")
            << RendererSetting::Software << "" << K::Renderer << "NVIDIA GeForce" << B::Software;
        // A non-empty Qt override under Auto yields Default, and the probe count in chooses must
        // then be zero.
        QTest::newRow("QT_QUICK_BACKEND left alone")
            << a << "QT_QUICK_BACKEND=software" << K::Renderer << "NVIDIA GeForce" << B::Default;
        QTest::newRow("ours beat QT_QUICK_BACKEND")
            << RendererSetting::Software << "QT_QUICK_BACKEND=rhi" << K::Renderer << "llvmpipe"
            << B::Software;
    }
    void chooses() {
        QFETCH(RendererSetting, setting);
        QFETCH(QString, qtOverride);
        QFETCH(GlProbe::Kind, found);
        QFETCH(QString, renderer);
        int probes = 0;
        // The counter shows whether chooseSceneGraph looked at the machine at all.
        const auto choice = chooseSceneGraph(setting, "--renderer", qtOverride, [&] {
            ++probes;
            return GlProbe{found, renderer};
        });
        QTEST(choice.backend, "backend");
        QVERIFY(!choice.reason.isEmpty());
        // Only auto looks at the machine: an override costs nothing.
        QCOMPARE(probes, setting == RendererSetting::Auto && qtOverride.isEmpty() ? 1 : 0);
        // Rows that skip the probe are exempt, since no renderer name reached the reason.
        if (found == GlProbe::Kind::Renderer && probes) QVERIFY(choice.reason.contains(renderer));
    }

    // Matching is exact and case-sensitive, so "GL", "opengl", "soft" and the empty text are all
    // rejected.
    void reads_the_setting() {
        QCOMPARE(parseRendererSetting("auto"), RendererSetting::Auto);
        QCOMPARE(parseRendererSetting("gl"), RendererSetting::Gl);
        QCOMPARE(parseRendererSetting("software"), RendererSetting::Software);
        for (const char* bad : {"", "GL", "opengl", "vulkan", "soft"})
            QVERIFY2(!parseRendererSetting(bad), bad);
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(SceneGraphChoiceTest)
#include "scene_graph_choice_test.moc"
