/*
 * Runs the server binary as a child process, optionally against a fresh PostgreSQL database, and
 * reads the address it bound from its first stdout line. The constructor leaves origin_ invalid on
 * any failure: no cluster address, no start, or an unexpected first line. started() reports that
 * state. The destructor stops the process. verificationToken reads the mail files the server
 * writes into its data folder's outbox.
 */
#include "server_process.h"

#include "support/postgres_test_database.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace tavro::e2e {

ServerProcess::ServerProcess(QStringList extraArgs) {
    process_.setProgram(QStringLiteral(TAVRO_SERVER_BINARY));
    if (server::PostgresTestDatabase::serversUsePostgres()) {
        const auto cluster = server::PostgresTestDatabase::clusterUrl();
        if (!cluster) {
            qWarning("TAVRO_TEST_DATABASE=postgres needs TAVRO_TEST_POSTGRES_URL");
            // Returning here leaves the process unstarted and origin_ invalid, so started() is
            // false.
            return;
        }
        database_ = std::make_unique<server::PostgresTestDatabase>(*cluster);
        extraArgs << QStringLiteral("--database") << QString::fromStdString(database_->url());
    }
    // Port 0 lets the system pick a free port; the real one is read back from stdout below.
    process_.setArguments(QStringList{"--listen", "127.0.0.1:0", "--data", data_.path()} +
                          extraArgs);
    process_.start();
    if (!process_.waitForStarted(10000)) return;
    // The first line on stdout names the address it bound.
    while (!process_.canReadLine() && process_.waitForReadyRead(15000)) {
    }
    const QString line = QString::fromUtf8(process_.readLine()).trimmed();
    static const QRegularExpression listening(
        QStringLiteral("^listening on (127\\.0\\.0\\.1:\\d+)$"));
    const auto match = listening.match(line);
    // Any other first line, such as an error, leaves origin_ empty.
    if (match.hasMatch()) origin_ = QUrl(QStringLiteral("http://") + match.captured(1));
}

QString ServerProcess::databaseUrl() const {
    return database_ ? QString::fromStdString(database_->url()) : QString();
}

ServerProcess::~ServerProcess() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    // Terminate first; if the process is still running after 10 s, kill it and wait up to 5 s
    // more.
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QUrl ServerProcess::gatewayUrl() const {
    QUrl url = origin_;
    url.setScheme(QStringLiteral("ws"));
    url.setPath(QStringLiteral("/ws"));
    return url;
}

QString ServerProcess::errors() const {
    // readAllStandardError drains the buffer, so a second call returns only what was written since
    // the first.
    return QString::fromUtf8(process_.readAllStandardError());
}

QString ServerProcess::verificationToken(const QString& email) const {
    QDir outbox(data_.path() + QStringLiteral("/outbox"));
    const QStringList mails = outbox.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    static const QRegularExpression link(QStringLiteral("/verify-email\\?token=([A-Za-z0-9_-]+)"));
    // Walks from the last file name in sort order back to the first and returns the first mail
    // that mentions the address and holds a link.
    for (auto it = mails.crbegin(); it != mails.crend(); ++it) {
        QFile file(outbox.filePath(*it));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString mail = QString::fromUtf8(file.readAll());
        if (!mail.contains(email, Qt::CaseInsensitive)) continue;
        const auto match = link.match(mail);
        if (match.hasMatch()) return match.captured(1);
    }
    return {};
}

} // namespace tavro::e2e
