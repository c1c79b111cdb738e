#include "platform/net/HostLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <atomic>
#include <cctype>
#include <thread>

namespace Brellix {

// What the resolver's thread hands over: written once, before `done` is set.
struct HostLookup::Shared {
    std::atomic<bool> done{false};
    std::optional<std::uint32_t> host;  // network byte order
    std::string failure;
};

namespace {

bool Reserved(std::string name) {
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!name.empty() && name.back() == '.')
        name.pop_back();
    return name == "invalid" || name.ends_with(".invalid");
}

}  // namespace

HostLookup::HostLookup(std::string host, int port, std::chrono::milliseconds limit,
                       Resolver resolver)
    : _host(std::move(host)), _port(port), _deadline(std::chrono::steady_clock::now() + limit) {
    if (std::optional<NetAddress> numeric = NetAddress::Parse(_host, _port)) {
        _immediate = numeric;
        return;
    }
    if (_host.empty() || Reserved(_host) || port < 0 || port > 65535)
        return;  // Poll() says it cannot be found
    _shared = std::make_shared<Shared>();
    std::thread([shared = _shared, name = _host, resolve = std::move(resolver)] {
        shared->host = resolve(name, shared->failure);
        shared->done.store(true, std::memory_order_release);
    }).detach();
}

HostLookup::~HostLookup() = default;

std::optional<ErrorOr<NetAddress>> HostLookup::Poll() {
    if (_immediate)
        return ErrorOr<NetAddress>(*_immediate);
    if (!_shared)
        return ErrorOr<NetAddress>(Error{"No se encuentra la dirección " + _host});
    if (!_shared->done.load(std::memory_order_acquire)) {
        if (std::chrono::steady_clock::now() < _deadline)
            return std::nullopt;
        _shared.reset();  // the thread keeps its own share until it ends
        return ErrorOr<NetAddress>(
            Error{"No se encuentra la dirección " + _host + ": la búsqueda tardó demasiado"});
    }
    if (!_shared->host)
        return ErrorOr<NetAddress>(
            Error{"No se encuentra la dirección " + _host + ": " + _shared->failure});
    _immediate = NetAddress{*_shared->host, static_cast<std::uint16_t>(_port)};
    return ErrorOr<NetAddress>(*_immediate);
}

std::optional<std::uint32_t> HostLookup::SystemResolver(const std::string& host,
                                                        std::string& failure) {
    addrinfo hints{};
    hints.ai_family = AF_INET;  // the link is IPv4 only
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    int status = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    std::optional<std::uint32_t> address;
    if (status == 0 && found)
        address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    else
        failure =
            status == EAI_AGAIN ? "el servidor de nombres no responde" : "el nombre no existe";
    if (found)
        ::freeaddrinfo(found);
    return address;
}

}  // namespace Brellix
