#include "coach/CoachDoor.h"

#include <random>
#include <utility>

#include "pods/PodToken.h"

namespace Brellix {

namespace {

// Addresses remembered at once: a flood from many addresses cannot grow the table without end.
constexpr std::size_t MaxAddresses = 256;

bool Digits(std::string_view text) {
    if (text.size() != CoachDoor::CodeLength)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

}  // namespace

void CoachDoor::Open() {
    std::lock_guard lock(_mutex);
    if (!_open)
        MakeSecrets();
    _open = true;
}

bool CoachDoor::IsOpen() const {
    std::lock_guard lock(_mutex);
    return _open;
}

void CoachDoor::Renew() {
    std::lock_guard lock(_mutex);
    MakeSecrets();
}

void CoachDoor::MakeSecrets() {
    std::random_device entropy;  // the kernel's generator
    std::uniform_int_distribution<int> digit(0, 9);
    std::string code;
    do {
        code.clear();
        for (std::size_t i = 0; i < CodeLength; ++i)
            code += static_cast<char>('0' + digit(entropy));
    } while (code == _code);
    _code = std::move(code);
    _token = PodToken::Make().Text();
    ++_generation;
}

std::string CoachDoor::Code() const {
    std::lock_guard lock(_mutex);
    return _code;
}

std::string CoachDoor::Token() const {
    std::lock_guard lock(_mutex);
    return _token;
}

int CoachDoor::Generation() const {
    std::lock_guard lock(_mutex);
    return _generation;
}

CoachDoor::Attempt CoachDoor::TryCode(std::string_view code, const std::string& address,
                                      double now) {
    std::lock_guard lock(_mutex);
    if (!_open)
        return {Answer::Closed, {}};
    for (auto i = _wrong.begin(); i != _wrong.end();) {
        while (!i->second.empty() && i->second.front() <= now - Minute)
            i->second.pop_front();
        i = i->second.empty() ? _wrong.erase(i) : std::next(i);
    }
    auto found = _wrong.find(address);
    if (found != _wrong.end() && found->second.size() >= MaxWrongPerMinute)
        return {Answer::TooMany, {}};  // even the right code, until the minute has passed
    if (Digits(code) && PodToken(_code).Matches(code))
        return {Answer::Right, _token};
    if (found == _wrong.end() && _wrong.size() < MaxAddresses)
        found = _wrong.emplace(address, std::deque<double>{}).first;
    if (found != _wrong.end())
        found->second.push_back(now);
    ++_unlogged.count;
    if (_unlogged.addresses.find(address) == std::string::npos && _unlogged.addresses.size() < 200)
        _unlogged.addresses += (_unlogged.addresses.empty() ? std::string() : ", ") + address;
    return {found == _wrong.end() ? Answer::TooMany : Answer::Wrong, {}};
}

bool CoachDoor::Admits(std::string_view token) const {
    std::lock_guard lock(_mutex);
    return _open && PodToken(_token).Matches(token);
}

CoachDoor::WrongTries CoachDoor::TakeWrongTries() {
    std::lock_guard lock(_mutex);
    return std::exchange(_unlogged, {});
}

}  // namespace Brellix
