#pragma once

#include "host/scene_graph_choice.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace tavro::host {

// Where the client finds its service, gateway and media server. Compiled-in
// defaults, overridden by the command line or TAVRO_SERVER / TAVRO_MEDIA.
struct ClientConfig {
    QUrl serviceOrigin;
    QUrl gatewayUrl;
    QUrl mediaOrigin;
    // A tavro:// link the program was started with, if any.
    QString startLink;
    // An INI file for the client's own settings (the blocked users); empty:
    // the program's usual settings.
    QString settingsFile;

    static ClientConfig compiledIn();
};

// The gateway URL that belongs to a service origin: ws or wss, same host and
// port, path "/ws".
QUrl gatewayUrlFor(const QUrl& serviceOrigin);

// Result of reading the command line: either a configuration to run with, or
// a text to print and an exit status (for --help, --version and bad input).
struct CommandLineResult {
    std::optional<ClientConfig> config;
    // The scene graph asked for (--renderer, else TAVRO_RENDERER, else auto)
    // and where that came from ("--renderer", "TAVRO_RENDERER", "").
    RendererSetting renderer = RendererSetting::Auto;
    QString rendererSource;
    QString output;
    int exitCode = 0;
};

CommandLineResult parseCommandLine(const QStringList& arguments, const ClientConfig& defaults,
                                   const QString& serverEnv, const QString& mediaEnv,
                                   const QString& rendererEnv = {});

} // namespace tavro::host
