#pragma once

// A module as the link hands it out: the peer handle (LinkPeer), the health of its link
// (LinkHealth), what became of a message sent to it (Delivery), its recent round trips
// (RoundTrips) and its address (NetAddress). The network library defines them because its
// endpoints fill them in; the folders above the link name them through this header and never
// reach the network library themselves.
#include "platform/net/Delivery.h"
#include "platform/net/LinkHealth.h"
#include "platform/net/LinkPeer.h"
#include "platform/net/NetAddress.h"
#include "platform/net/RoundTrips.h"
