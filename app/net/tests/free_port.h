#pragma once

#include <QtGlobal>

namespace tavro::net::testing {

// A TCP port on 127.0.0.1 where nothing listens at the moment of the call.
quint16 freeLocalPort();

} // namespace tavro::net::testing
