#include "pods/PodConnectionGuard.h"

namespace Brellix {

bool PodConnectionGuard::Trusted(std::uint32_t address, double now) const {
    auto found = _rightTokens.find(address);
    return found != _rightTokens.end() && now - found->second < _limits.trustSeconds;
}

PodConnectionGuard::Admission PodConnectionGuard::Admit(Connection connection,
                                                        std::uint32_t address, double now) {
    Admission admission;
    const bool counted = !Trusted(address, now);
    if (counted && _perAddress[address] >= _limits.perAddress) {
        const Open* oldest = nullptr;
        for (const auto& [other, open] : _connections) {
            if (open.address == address && open.counted && open.waiting &&
                (!oldest || open.waitingSince < oldest->waitingSince)) {
                oldest = &open;
                admission.evicted = other;
            }
        }
        if (!oldest)
            return admission;  // every one of them is busy with a request: no room
        Closed(admission.evicted);
    }
    if (counted)
        ++_perAddress[address];
    _connections[connection] = {address, now, true, counted};
    admission.admitted = true;
    return admission;
}

void PodConnectionGuard::RequestCame(Connection connection) {
    if (auto found = _connections.find(connection); found != _connections.end())
        found->second.waiting = false;
}

void PodConnectionGuard::Awaiting(Connection connection, double now) {
    if (auto found = _connections.find(connection); found != _connections.end())
        found->second.waitingSince = now, found->second.waiting = true;
}

void PodConnectionGuard::Closed(Connection connection) {
    auto found = _connections.find(connection);
    if (found == _connections.end())
        return;
    if (auto count = _perAddress.find(found->second.address);
        found->second.counted && count != _perAddress.end() && --count->second <= 0)
        _perAddress.erase(count);
    _connections.erase(found);
}

std::vector<PodConnectionGuard::Connection> PodConnectionGuard::Overdue(double now) const {
    std::vector<Connection> late;
    for (const auto& [connection, open] : _connections)
        if (open.waiting && now - open.waitingSince >= _limits.requestSeconds)
            late.push_back(connection);
    return late;
}

void PodConnectionGuard::WrongToken(std::uint32_t address, double now) {
    std::deque<double>& times = _wrongTokens[address];
    times.push_back(now);
    while (static_cast<int>(times.size()) > _limits.wrongTokens)
        times.pop_front();
}

void PodConnectionGuard::RightToken(std::uint32_t address, double now) {
    _rightTokens[address] = now;
}

bool PodConnectionGuard::MayTryToken(std::uint32_t address, double now) {
    auto found = _wrongTokens.find(address);
    if (found == _wrongTokens.end())
        return true;
    std::deque<double>& times = found->second;
    while (!times.empty() && now - times.front() >= _limits.wrongTokenSeconds)
        times.pop_front();
    if (times.empty()) {
        _wrongTokens.erase(found);
        return true;
    }
    return static_cast<int>(times.size()) < _limits.wrongTokens;
}

}  // namespace Brellix
