#pragma once

#include <QAbstractSocket>

// A loopback port for a daemon that binds it later, perhaps again at every
// trip to live mode. It is free now and lies below the system's range of
// ephemeral ports, so that no socket bound to port 0 and no outgoing
// connection of a test running beside this one takes it meanwhile (a port
// picked by binding port 0 and letting it go can be handed to the next
// daemon that asks for port 0). 0 when none is found.
quint16 FreeLoopbackPort(QAbstractSocket::SocketType type);
