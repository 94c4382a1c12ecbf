#include "free_port.h"

#include <QTcpServer>

namespace tavro::net::testing {

quint16 freeLocalPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort(); // released when probe goes
}

} // namespace tavro::net::testing
