#include "ui/router.h"
#include "ui/top_level_routes.h"

#include <QSignalSpy>
#include <QTest>

using namespace tavro::ui;

class RoutesTest : public QObject {
    Q_OBJECT
private slots:
    // Every step that changes the location emits changed once. The no-op back at the first entry
    // emits nothing, which is why the total comes to 7 and not 8.
    void history() {
        Router router;
        QSignalSpy changed(&router, &Router::changed);
        QCOMPARE(router.location(), QString("/"));
        router.push("/auth?verified=true");
        QCOMPARE(router.path(), QString("/auth"));
        QCOMPARE(router.query().value("verified").toString(), QString("true"));
        router.replace("/");
        // The replace swaps only the top entry, so history is ["/", "/"] and there is still an
        // entry to go back to.
        QVERIFY(router.canGoBack());
        router.back();
        QCOMPARE(router.location(), QString("/"));
        QVERIFY(!router.canGoBack());
        router.back(); // nothing before the first entry
        QCOMPARE(router.location(), QString("/"));
        router.push("/discovery");
        router.back();
        // Back from "/discovery" leaves it ahead of the current entry; the push drops it, so
        // history becomes ["/", "/dms/u2"] and the next back lands on "/".
        router.push("/dms/u2"); // a push drops the entries ahead
        router.back();
        QCOMPARE(router.location(), QString("/"));
        // Tally: push, replace, back, push, back, push, back.
        QCOMPARE(changed.count(), 7);
    }

    // A match needs the same number of segments and equal literal segments; ":name" segments
    // capture, percent-decoded ("AB%20C" gives "AB C").
    void matches_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("matched");
        QTest::addColumn<QString>("param");
        QTest::newRow("channel") << "/channels/:communityId/:channelId"
                                 << "/channels/c1/ch9" << true << "ch9";
        QTest::newRow("too short") << "/channels/:communityId/:channelId"
                                   << "/channels/c1" << false << "";
        QTest::newRow("other first segment") << "/dms/:channelId"
                                             << "/channels/x" << false << "";
        QTest::newRow("encoded") << "/invite/:channelId"
                                 << "/invite/AB%20C" << true << "AB C";
    }
    // QTEST compares has_value() against the row's "matched" column; the captured channelId is
    // checked only when there was a match.
    void matches() {
        QFETCH(QString, pattern);
        QFETCH(QString, path);
        QFETCH(QString, param);
        auto params = matchPath(pattern, path);
        QTEST(params.has_value(), "matched");
        if (params) QCOMPARE(params->value("channelId").toString(), param);
    }

    // Only "invite" with exactly one code segment and "verify-email" (its query kept encoded) give
    // a location. Anything else, including other schemes, gives none, which the slot compares as
    // an empty string.
    void links_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("location");
        QTest::newRow("invite") << "tavro://invite/ABC123"
                                << "/invite/ABC123";
        QTest::newRow("verify") << "tavro://verify-email?token=a%2Bb"
                                << "/verify-email?token=a%2Bb";
        QTest::newRow("verify bare") << "tavro://verify-email"
                                     << "/verify-email";
        QTest::newRow("invite without code") << "tavro://invite"
                                             << "";
        QTest::newRow("invite too deep") << "tavro://invite/A/B"
                                         << "";
        QTest::newRow("other page") << "tavro://channels/a/b"
                                    << "";
        QTest::newRow("other scheme") << "https://invite/ABC"
                                      << "";
    }
    void links() {
        QFETCH(QString, link);
        QFETCH(QString, location);
        QCOMPARE(locationFromLink(link).value_or(QString()), location);
    }

    // Verify and invite show whatever the session state. Auth shows while restoring but redirects
    // to "/" when signed in. Other paths show Loading while restoring, Auth with redirect "/auth"
    // when signed out, and Shell when signed in. An empty redirect means the location stays.
    void top_level_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("restoring");
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("redirect");
        QTest::newRow("verify while restoring")
            << "/verify-email" << false << true << int(TopLevel::VerifyEmail) << "";
        QTest::newRow("invite signed out")
            << "/invite/X1" << false << false << int(TopLevel::Invite) << "";
        QTest::newRow("auth while restoring")
            << "/auth" << false << true << int(TopLevel::Auth) << "";
        QTest::newRow("auth signed in") << "/auth" << true << false << int(TopLevel::Shell) << "/";
        QTest::newRow("root while restoring")
            << "/" << false << true << int(TopLevel::Loading) << "";
        QTest::newRow("channel while restoring")
            << "/channels/a/b" << false << true << int(TopLevel::Loading) << "";
        QTest::newRow("root signed out") << "/" << false << false << int(TopLevel::Auth) << "/auth";
        QTest::newRow("channel signed in")
            << "/channels/a/b" << true << false << int(TopLevel::Shell) << "";
    }
    void top_level() {
        QFETCH(QString, path);
        QFETCH(bool, signedIn);
        QFETCH(bool, restoring);
        QFETCH(int, view);
        QFETCH(QString, redirect);
        auto choice = chooseTopLevel(path, signedIn, restoring);
        QCOMPARE(int(choice.view), view);
        QCOMPARE(choice.redirect, redirect);
    }
};

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(RoutesTest)
#include "routes_test.moc"
