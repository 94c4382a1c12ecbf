#pragma once

#include "net/api/api_call.h"

#include <QEventLoop>
#include <QList>
#include <QTimer>

namespace tavro::net::testing {

// Runs the event loop until all the calls have ended; the results in the
// order given, or none when they did not all finish. The guard only keeps a
// broken test from hanging; no test relies on it.
inline QList<ApiResult> allFinished(const QList<ApiCall*>& calls) {
    QList<ApiResult> results;
    QEventLoop loop;
    whenAll(calls, &loop, [&](const QList<ApiResult>& all) {
        results = all;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return results;
}

inline ApiResult finished(ApiCall* call) {
    const QList<ApiResult> results = allFinished({call});
    return results.isEmpty() ? ApiResult{false, {}, QStringLiteral("test: the call did not finish"), 0}
                             : results.first();
}

} // namespace tavro::net::testing
