/*
 * finish emits the result and schedules deletion. whenAll gives every call a then handler that
 * shares one gathering record, writes its own slot and counts down until the last one runs done.
 */
#include "net/api/api_call.h"

#include <memory>

namespace tavro::net {

void ApiCall::finish(const ApiResult& result) {
    emit finished(result);
    deleteLater();
}

void whenAll(const QList<ApiCall*>& calls, const QObject* context,
             std::function<void(const QList<ApiResult>& results)> done) {
    struct Gathering {
        QList<ApiResult> results;
        qsizetype pending;
        std::function<void(const QList<ApiResult>&)> done;
    };
    auto gathering = std::make_shared<Gathering>(Gathering{QList<ApiResult>(calls.size()), calls.size(), std::move(done)});
    // An empty list runs done at once, since no handler would ever count down.
    if (calls.isEmpty()) {
        gathering->done({});
        return;
    }
    for (qsizetype i = 0; i < calls.size(); ++i) {
        calls[i]->then(context, [gathering, i](const ApiResult& result) {
            gathering->results[i] = result;
            if (--gathering->pending == 0)
                gathering->done(gathering->results);
        });
    }
}

} // namespace tavro::net
