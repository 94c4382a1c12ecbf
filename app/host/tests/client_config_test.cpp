/*
 * Data-driven Qt tests of parseCommandLine. Each _data slot fills a table, and its matching slot
 * fetches one row at a time, prepends the program name and checks either the parsed config or the
 * failure exit code and output. An exitCode of -1 marks a row that must parse; 0 and 2 mark rows
 * that end with output and no config. Two single checks cover the help and version texts.
 */
#include "host/client_config.h"

#include <QTest>

using namespace tavro::host;

class ClientConfigTest : public QObject {
    Q_OBJECT
    static ClientConfig defaults() {
        return {QUrl("http://127.0.0.1:4000"),
                QUrl("ws://127.0.0.1:4000/ws"),
                QUrl("ws://127.0.0.1:7880"),
                {},
                {}};
    }
private slots:
    void reads_the_command_line_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("serverEnv");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("gateway");
        QTest::addColumn<QString>("media");
        QTest::addColumn<QString>("link");
        // o, g and m repeat the three defaults, so a row that does not touch a setting expects it
        // unchanged.
        const QString o = "http://127.0.0.1:4000", g = "ws://127.0.0.1:4000/ws",
                      m = "ws://127.0.0.1:7880";
        QTest::newRow("defaults") << QStringList{} << "" << -1 << o << g << m << "";
        QTest::newRow("https origin gives wss")
            << QStringList{"--server", "https://chat.example.org"} << "" << -1
            << "https://chat.example.org"
            << "wss://chat.example.org/ws" << m << "";
        QTest::newRow("port and path dropped") << QStringList{"--server=http://10.1.2.3:8080/app/"}
                                               << "" << -1 << "http://10.1.2.3:8080"
                                               << "ws://10.1.2.3:8080/ws" << m << "";
        // TAVRO_SERVER alone sets the origin, and the gateway is derived from it the same way as
        // from the flag.
        QTest::newRow("environment") << QStringList{} << "http://h:9" << -1 << "http://h:9"
                                     << "ws://h:9/ws" << m << "";
        // The --server flag a:1 wins over the environment value b:2.
        QTest::newRow("flag beats environment")
            << QStringList{"--server", "http://a:1"} << "http://b:2" << -1 << "http://a:1"
            << "ws://a:1/ws" << m << "";
        QTest::newRow("media") << QStringList{"--media", "wss://media.example.org"} << "" << -1 << o
                               << g << "wss://media.example.org"
                               << "";
        QTest::newRow("deep link") << QStringList{"tavro://invite/ABC123"} << "" << -1 << o << g
                                   << m << "tavro://invite/ABC123";
        // Rejected input ends with code 2; the expected strings of such rows are never compared,
        // because the test returns first.
        QTest::newRow("not a web origin") << QStringList{"--server", "ftp://x"} << "" << 2 << ""
                                          << ""
                                          << ""
                                          << "";
        QTest::newRow("no host") << QStringList{"--server", "http://"} << "" << 2 << ""
                                 << ""
                                 << ""
                                 << "";
        QTest::newRow("foreign link") << QStringList{"https://evil.example"} << "" << 2 << ""
                                      << ""
                                      << ""
                                      << "";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << "" << 2 << ""
                                        << ""
                                        << ""
                                        << "";
        // --version and --help end with code 0 and output but no config.
        QTest::newRow("version") << QStringList{"--version"} << "" << 0 << ""
                                 << ""
                                 << ""
                                 << "";
        QTest::newRow("help") << QStringList{"--help"} << "" << 0 << ""
                              << ""
                              << ""
                              << "";
    }
    void reads_the_command_line() {
        QFETCH(QStringList, args);
        QFETCH(QString, serverEnv);
        QFETCH(int, exitCode);
        // The rows leave out the program name, so it is added here as the first argument.
        args.prepend("tavro");
        // The media environment is empty and the renderer argument is left out.
        auto result = parseCommandLine(args, defaults(), serverEnv, {});
        // -1 means the row must parse; any other value is the expected failure code.
        if (exitCode >= 0) {
            QVERIFY(!result.config);
            QCOMPARE(result.exitCode, exitCode);
            QVERIFY(!result.output.isEmpty());
            return;
        }
        QVERIFY(result.config);
        QTEST(result.config->serviceOrigin.toString(), "origin");
        QTEST(result.config->gatewayUrl.toString(), "gateway");
        QTEST(result.config->mediaOrigin.toString(), "media");
        QTEST(result.config->startLink, "link");
    }

    void reads_the_renderer_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("rendererEnv");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("setting");
        QTest::addColumn<QString>("source");
        // Settings are stored as ints so the table columns can hold them and compare them.
        const int autoSetting = int(RendererSetting::Auto), gl = int(RendererSetting::Gl),
                  software = int(RendererSetting::Software);
        QTest::newRow("default") << QStringList{} << "" << -1 << autoSetting << "";
        QTest::newRow("flag") << QStringList{"--renderer", "software"} << "" << -1 << software
                              << "--renderer";
        // With no flag, the environment variable is reported as the source.
        QTest::newRow("environment") << QStringList{} << "gl" << -1 << gl << "TAVRO_RENDERER";
        // The flag decides even when it picks auto over software from the environment.
        QTest::newRow("flag beats environment")
            << QStringList{"--renderer=auto"} << "software" << -1 << autoSetting << "--renderer";
        QTest::newRow("unknown flag value")
            << QStringList{"--renderer", "vulkan"} << "" << 2 << 0 << "";
        // Matching is case-sensitive: GL is refused while gl is accepted.
        QTest::newRow("unknown environment value") << QStringList{} << "GL" << 2 << 0 << "";
    }
    void reads_the_renderer() {
        QFETCH(QStringList, args);
        QFETCH(QString, rendererEnv);
        QFETCH(int, exitCode);
        args.prepend("tavro");
        // The renderer environment is the fifth argument; server and media environments are empty.
        auto result = parseCommandLine(args, defaults(), {}, {}, rendererEnv);
        if (exitCode >= 0) {
            QVERIFY(!result.config);
            QCOMPARE(result.exitCode, exitCode);
            // A bad flag value and a bad environment value produce the same message prefix.
            QVERIFY(result.output.startsWith("Not a renderer (gl, software or auto): "));
            return;
        }
        QVERIFY(result.config);
        QTEST(int(result.renderer), "setting");
        QTEST(result.rendererSource, "source");
    }
    void help_names_the_renderer() {
        auto result = parseCommandLine({"tavro", "--help"}, defaults(), {}, {});
        // The help text must name both ways of choosing a renderer.
        QVERIFY(result.output.contains("--renderer <gl|software|auto>"));
        QVERIFY(result.output.contains("TAVRO_RENDERER"));
    }

    void version_text() {
        auto result = parseCommandLine({"tavro", "--version"}, defaults(), {}, {});
        // The whole output is compared, trailing newline included.
        QCOMPARE(result.output, QString("Tavro 1.0.0\n"));
    }
};

QTEST_GUILESS_MAIN(ClientConfigTest)
#include "client_config_test.moc"
