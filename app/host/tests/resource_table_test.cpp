/*
 * Tests ResourceTable, which maps request paths to Brotli-compressed files, and the network access
 * manager that serves it under the "tavro-ui" scheme. A Fixture compresses a few small texts into
 * PackedResource entries. resolve turns a request path into an entry, contents decompresses one,
 * and contentType picks a type by extension. The scheme test fetches through
 * ResourceNetworkAccessManager and checks route fallback, the refusal of writes, listings that are
 * not found, and how other schemes are passed on.
 */
#include "host/resource_scheme.h"
#include "host/resource_table.h"

#include <brotli/encode.h>

#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include <deque>
#include <string>
#include <vector>

using namespace tavro::host;

namespace {

// A small table built in the test, compressed the way the build tool does.
class Fixture {
public:
    explicit Fixture(std::vector<std::pair<std::string, std::string>> files) {
        for (auto& [path, text] : files) {
            // Each text is compressed into a buffer sized above Brotli's worst case, then cut to
            // the size the encoder reports.
            std::string packed(BrotliEncoderMaxCompressedSize(text.size()) + 16, '\0');
            size_t size = packed.size();
            BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                  reinterpret_cast<const uint8_t*>(text.data()), &size,
                                  reinterpret_cast<uint8_t*>(packed.data()));
            packed.resize(size);
            paths_.push_back(path);
            blobs_.push_back(packed);
            // An entry holds the path, the compressed bytes and their length, and the uncompressed
            // length.
            entries_.push_back({paths_.back(),
                                reinterpret_cast<const unsigned char*>(blobs_.back().data()),
                                blobs_.back().size(), text.size()});
        }
    }
    ResourceTable table() const { return ResourceTable(entries_); }

private:
    // deques, not vectors: push_back never moves existing elements, so the pointers each entry
    // takes into paths_ and blobs_ stay valid as more files are added.
    std::deque<std::string> paths_, blobs_;
    std::vector<PackedResource> entries_;
};

const Fixture& fixture() {
    // Built once and kept for the whole run, so the entries' pointers outlive every table made
    // from it.
    static const Fixture f({{"/index.qml", "entry"},
                            {"/invite/Accept.qml", "accept"},
                            {"/settings.qml", "settings"},
                            {"/shell/index.qml", "shell"},
                            {"/theme/Theme.qml", "theme"},
                            {"/theme/qmldir", "singleton Theme 1.0 Theme.qml"}});
    return f;
}

} // namespace

class ResourceTableTest : public QObject {
    Q_OBJECT
private slots:
    // Expected fallbacks: empty and "/" give the entry document, and a path without an extension
    // gets ".qml" or "/index.qml". A missing leading slash is added, and any unmatched path,
    // routes and assets alike, is served the entry document.
    void resolves_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("served");
        QTest::newRow("empty path") << "" << "/index.qml";
        QTest::newRow("root") << "/" << "/index.qml";
        QTest::newRow("exact") << "/theme/Theme.qml" << "/theme/Theme.qml";
        QTest::newRow("listing") << "/theme/qmldir" << "/theme/qmldir";
        QTest::newRow("document completion") << "/settings" << "/settings.qml";
        QTest::newRow("folder completion") << "/shell" << "/shell/index.qml";
        QTest::newRow("folder with slash") << "/shell/" << "/shell/index.qml";
        QTest::newRow("channel route") << "/channels/a/b" << "/index.qml";
        QTest::newRow("invite route") << "/invite/ABC123" << "/index.qml";
        QTest::newRow("unknown asset") << "/assets/app-0f3a.js" << "/index.qml";
        QTest::newRow("no leading slash") << "theme/Theme.qml" << "/theme/Theme.qml";
    }
    void resolves() {
        QFETCH(QString, request);
        QFETCH(QString, served);
        auto table = fixture().table();
        const PackedResource* r = table.resolve(request);
        QVERIFY(r);
        QCOMPARE(QString::fromStdString(std::string(r->path)), served);
    }

    void decompresses() {
        auto table = fixture().table();
        auto bytes = ResourceTable::contents(*table.find("/theme/qmldir"));
        QVERIFY(bytes);
        QCOMPARE(*bytes, QByteArray("singleton Theme 1.0 Theme.qml"));
    }

    void damaged_bytes_are_refused() {
        static const unsigned char junk[] = {1, 2, 3, 4};
        // Four stray bytes claiming ten decoded bytes must make contents return no value.
        PackedResource broken{"/x.qml", junk, sizeof junk, 10};
        QVERIFY(!ResourceTable::contents(broken));
    }

    void content_types_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("type");
        // The type follows the extension. The extensionless qmldir listing is plain text, and an
        // unknown extension gets the generic binary type.
        QTest::newRow("document") << "/index.qml" << QByteArray("text/x-qml");
        QTest::newRow("listing") << "/theme/qmldir" << QByteArray("text/plain");
        QTest::newRow("script") << "/util.js" << QByteArray("text/javascript");
        QTest::newRow("font") << "/fonts/Syne_400Regular.ttf" << QByteArray("font/ttf");
        QTest::newRow("image") << "/images/app-icon.png" << QByteArray("image/png");
        QTest::newRow("unknown") << "/blob.bin" << QByteArray("application/octet-stream");
    }
    void content_types() {
        QFETCH(QString, path);
        QFETCH(QByteArray, type);
        QCOMPARE(ResourceTable::contentType(path.toStdString()), type);
    }

    // The compiled-in table holds the entry document, a generated listing for
    // each folder of documents, and both font families.
    void compiled_in_table_is_complete() {
        const auto& table = ResourceTable::compiledIn();
        QVERIFY(table.find("/index.qml"));
        auto listing = ResourceTable::contents(*table.find("/theme/qmldir"));
        QVERIFY(listing && listing->contains("singleton Theme 1.0 Theme.qml"));
        QVERIFY(table.find("/fonts/Syne_800ExtraBold.ttf"));
        QVERIFY(table.find("/fonts/DMMono_400Regular.ttf"));
        QVERIFY(!table.find("/icon.png"));
    }

    void scheme_serves_the_table_and_passes_other_requests_on() {
        auto table = fixture().table();
        ResourceNetworkAccessManager manager(table);

        // A route that is not in the table is served the entry document with the QML content type,
        // as resolve does.
        QNetworkReply* reply = manager.get(QNetworkRequest(QUrl("tavro-ui:/channels/x/y")));
        QSignalSpy done(reply, &QNetworkReply::finished);
        QVERIFY(done.wait(2000));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), QByteArray("entry"));
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
                 QByteArray("text/x-qml"));

        // A write to the scheme is refused.
        QNetworkReply* put = manager.put(QNetworkRequest(QUrl("tavro-ui:/index.qml")), QByteArray("x"));
        QSignalSpy putDone(put, &QNetworkReply::finished);
        QVERIFY(putDone.wait(2000));
        QCOMPARE(put->error(), QNetworkReply::ContentOperationNotPermittedError);

        // A listing that does not exist is not found, not the entry document.
        QNetworkReply* listing = manager.get(QNetworkRequest(QUrl("tavro-ui:/shell/qmldir")));
        QSignalSpy listingDone(listing, &QNetworkReply::finished);
        QVERIFY(listingDone.wait(2000));
        QCOMPARE(listing->error(), QNetworkReply::ContentNotFoundError);

        // Another scheme goes to the ordinary network stack (nothing listens here).
        QNetworkReply* other = manager.get(QNetworkRequest(QUrl("http://127.0.0.1:1/x")));
        QSignalSpy otherDone(other, &QNetworkReply::finished);
        QVERIFY(otherDone.wait(5000));
        QCOMPARE(other->error(), QNetworkReply::ConnectionRefusedError);
    }
};

QTEST_GUILESS_MAIN(ResourceTableTest)
#include "resource_table_test.moc"
