#pragma once

// A module as the link hands it out: the peer handle (LinkPeer), the health of its link
// (LinkHealth) and its address (NetAddress). The network library defines them because its
// endpoints fill them in; the folders above the link name them through this header and never
// reach the network library themselves.
#include "platform/net/LinkHealth.h"
#include "platform/net/LinkPeer.h"
#include "platform/net/NetAddress.h"
