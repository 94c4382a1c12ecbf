#pragma once

#include "net/api/api_call.h"

#include <QEventLoop>
#include <QList>
#include <QTimer>

namespace tavro::net::testing {

// Runs the event loop until the call ends. The guard only keeps a broken
// test from hanging; no test relies on it.
inline ApiResult finished(ApiCall* call) {
    ApiResult result;
    result.error = QStringLiteral("test: the call did not finish");
    QEventLoop loop;
    call->then(&loop, [&](const ApiResult& r) {
        result = r;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

// The same for calls started together; the results in the order given.
inline QList<ApiResult> allFinished(const QList<ApiCall*>& calls) {
    QList<ApiResult> results(calls.size());
    qsizetype pending = calls.size();
    QEventLoop loop;
    for (qsizetype i = 0; i < calls.size(); ++i) {
        calls[i]->then(&loop, [&, i](const ApiResult& r) {
            results[i] = r;
            if (--pending == 0)
                loop.quit();
        });
    }
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return pending == 0 ? results : QList<ApiResult>();
}

} // namespace tavro::net::testing
