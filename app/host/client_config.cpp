/*
 * Builds the client's configuration from compiled-in defaults, the command line and three
 * environment texts. `compiledIn` reads the three URLs from build-time macros. `parseCommandLine`
 * copies the defaults it is given. For each setting, a flag wins over its environment text, and a
 * local check validates the value before it replaces the default. The first bad value stops
 * parsing with exit status 2 and a message. `--help` and `--version` return text with status 0 and
 * no configuration, so callers must look at `config`, not `exitCode`, to know whether to run.
 */
#include "host/client_config.h"

#include "host/app_identity.h"

#include <QCommandLineParser>

namespace tavro::host {

// The start link and settings file stay empty. Each macro must expand to a string literal, because
// `QStringLiteral` accepts nothing else.
ClientConfig ClientConfig::compiledIn() {
    return {QUrl(QStringLiteral(TAVRO_SERVICE_ORIGIN)),
            QUrl(QStringLiteral(TAVRO_GATEWAY_URL)),
            QUrl(QStringLiteral(TAVRO_MEDIA_ORIGIN)),
            {},
            {}};
}

QUrl gatewayUrlFor(const QUrl& serviceOrigin) {
    QUrl url;
    url.setScheme(serviceOrigin.scheme() == QLatin1String("https") ? QStringLiteral("wss")
                                                                   : QStringLiteral("ws"));
    url.setHost(serviceOrigin.host());
    url.setPort(serviceOrigin.port());
    url.setPath(QStringLiteral("/ws"));
    return url;
}

namespace {

std::optional<QUrl> httpOrigin(const QString& text) {
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return std::nullopt;
    url.setPath({});
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

// Unlike `httpOrigin`, path and query are kept, and ws and wss are allowed as well.
std::optional<QUrl> mediaUrl(const QString& text) {
    QUrl url(text, QUrl::StrictMode);
    static const QStringList schemes{"ws", "wss", "http", "https"};
    if (!url.isValid() || url.host().isEmpty() || !schemes.contains(url.scheme()))
        return std::nullopt;
    return url;
}

} // namespace

CommandLineResult parseCommandLine(const QStringList& arguments, const ClientConfig& defaults,
                                   const QString& serverEnv, const QString& mediaEnv,
                                   const QString& rendererEnv) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(identity::description));
    QCommandLineOption help({"h", "help"}, "Show this help and exit.");
    QCommandLineOption version({"v", "version"}, "Show the version and exit.");
    QCommandLineOption server("server",
                              "Service origin to connect to, e.g. https://chat.example.org "
                              "(also TAVRO_SERVER). The gateway follows from it.",
                              "origin");
    QCommandLineOption media("media", "Media server URL (also TAVRO_MEDIA).", "url");
    QCommandLineOption renderer("renderer",
                                "How windows are drawn: gl (OpenGL), software (on the processor) "
                                "or auto: software where OpenGL has no graphics processor behind "
                                "it (the default; also TAVRO_RENDERER).",
                                "gl|software|auto");
    parser.addOptions({help, version, server, media, renderer});
    parser.addPositionalArgument("link", "A tavro:// link to open, e.g. tavro://invite/CODE.",
                                 "[link]");

    CommandLineResult result;
    // An unknown option, or an option missing its value, fails here and prints Qt's own error
    // text.
    if (!parser.parse(arguments)) {
        result.output = parser.errorText() + "\n";
        result.exitCode = 2;
        return result;
    }
    // Help is checked before version, so when both are given only the help is printed.
    if (parser.isSet(help)) {
        result.output =
            parser.helpText().replace(QLatin1String("<executable_name>"), QLatin1String("tavro"));
        return result;
    }
    if (parser.isSet(version)) {
        result.output = QStringLiteral("%1 %2\n").arg(identity::productName, identity::version);
        return result;
    }

    ClientConfig config = defaults;
    // A flag given with an empty value still shadows the environment text, so `--server ""` keeps
    // the compiled-in origin.
    QString serverText = parser.isSet(server) ? parser.value(server) : serverEnv;
    if (!serverText.isEmpty()) {
        auto origin = httpOrigin(serverText);
        if (!origin) {
            result.output =
                QStringLiteral("Not a service origin (http:// or https:// and a host): %1\n")
                    .arg(serverText);
            result.exitCode = 2;
            return result;
        }
        config.serviceOrigin = *origin;
        // The gateway is always derived again from the new origin, so an overridden server never
        // pairs with the compiled-in gateway.
        config.gatewayUrl = gatewayUrlFor(*origin);
    }
    QString mediaText = parser.isSet(media) ? parser.value(media) : mediaEnv;
    if (!mediaText.isEmpty()) {
        auto url = mediaUrl(mediaText);
        if (!url) {
            result.output = QStringLiteral("Not a media server URL: %1\n").arg(mediaText);
            result.exitCode = 2;
            return result;
        }
        config.mediaOrigin = *url;
    }
    // With neither flag nor environment text, `renderer` stays `Auto` and `rendererSource` stays
    // empty.
    const bool rendererFlag = parser.isSet(renderer);
    const QString rendererText = rendererFlag ? parser.value(renderer) : rendererEnv;
    if (!rendererText.isEmpty()) {
        auto setting = parseRendererSetting(rendererText);
        if (!setting) {
            result.output =
                QStringLiteral("Not a renderer (gl, software or auto): %1\n").arg(rendererText);
            result.exitCode = 2;
            return result;
        }
        result.renderer = *setting;
        result.rendererSource =
            rendererFlag ? QStringLiteral("--renderer") : QStringLiteral("TAVRO_RENDERER");
    }
    const QStringList links = parser.positionalArguments();
    if (links.size() > 1) {
        result.output = QStringLiteral("Only one link can be opened at start.\n");
        result.exitCode = 2;
        return result;
    }
    if (!links.isEmpty()) {
        // This is a case-sensitive prefix check only; the rest of the link is not examined.
        if (!links.first().startsWith(QLatin1String("tavro://"))) {
            result.output = QStringLiteral("Not a tavro:// link: %1\n").arg(links.first());
            result.exitCode = 2;
            return result;
        }
        config.startLink = links.first();
    }
    // The configuration is set only here, after every check has passed.
    result.config = config;
    return result;
}

} // namespace tavro::host
