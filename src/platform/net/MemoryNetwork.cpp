#include "platform/net/MemoryNetwork.h"

#include <string>

#include "platform/net/MemoryEndpoint.h"

namespace Brellix {

MemoryNetwork::MemoryNetwork(std::uint32_t seed) : _medium(std::make_shared<MemoryMedium>(seed)) {}

std::unique_ptr<LinkEndpoint> MemoryNetwork::Make(LinkListener& listener) {
    return Make(listener, "127.0.0.1");
}

std::unique_ptr<LinkEndpoint> MemoryNetwork::Make(LinkListener& listener, std::string_view host) {
    auto address = NetAddress::Parse(host, 0);
    return std::make_unique<MemoryEndpoint>(listener, _medium, address ? address->host : 0);
}

void MemoryNetwork::SetLatency(double latency, double jitter) {
    _medium->conditions.latency = latency;
    _medium->conditions.jitter = jitter;
}

void MemoryNetwork::SetConditionsFrom(const NetAddress& sender, MemoryMedium::Conditions from) {
    _medium->SetConditionsFrom(sender, from);
}

void MemoryNetwork::SetLoss(double probability) {
    _medium->conditions.loss = probability;
}

}  // namespace Brellix
