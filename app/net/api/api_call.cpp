#include "net/api/api_call.h"

namespace tavro::net {

void ApiCall::finish(const ApiResult& result) {
    emit finished(result);
    deleteLater();
}

} // namespace tavro::net
