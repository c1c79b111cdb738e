#include "pods/PodService.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "link/Config.h"
#include "platform/log/Log.h"
#include "platform/text/Plural.h"
#include "pods/PodServer.h"

namespace Brellix {

PodService::PodService() = default;
PodService::~PodService() = default;

int PodService::PagesPresent() const {
    return _server ? _server->PagesPresent() : 0;
}

std::string PodService::HostFor(const std::string& bind) {
    if (!bind.empty() && bind != "0.0.0.0")
        return bind;
    std::string host = "127.0.0.1";
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return host;
    for (ifaddrs* i = interfaces; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP) ||
            (i->ifa_flags & IFF_LOOPBACK))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) {
            host = text;
            break;
        }
    }
    freeifaddrs(interfaces);
    return host;
}

bool PodService::IsOwnAddress(const std::string& address) {
    in_addr wanted{};
    if (inet_pton(AF_INET, address.c_str(), &wanted) != 1)
        return false;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return false;
    bool own = false;
    for (ifaddrs* i = interfaces; i && !own; i = i->ifa_next) {
        own = i->ifa_addr && i->ifa_addr->sa_family == AF_INET && (i->ifa_flags & IFF_UP) &&
              reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr == wanted.s_addr;
    }
    freeifaddrs(interfaces);
    return own;
}

void PodService::Awake() {
    const Config::Settings& settings = Config::Current();
    if (settings.podsPort == 0) {
        _problem = "La página para teléfonos está desactivada";
        return;
    }
    const bool anyAddress = settings.podsBind.empty() || settings.podsBind == "0.0.0.0";
    if (!anyAddress && !IsOwnAddress(settings.podsBind)) {
        _problem = "La dirección " + settings.podsBind +
                   " no es de este equipo: no hay página para los teléfonos (cambie «podsBind» "
                   "en los ajustes)";
        Log::Warning("Teléfonos: " + _problem);
        return;
    }
    auto hub = NetAddress::Parse("127.0.0.1", settings.appPort);
    if (!hub) {
        _problem = "No hay enlace local con la central";
        return;
    }
    PodServer::Options options{settings.podsPort, settings.podsBind, *hub, settings.keyConnection,
                               routes};
    auto server = PodServer::Start(std::move(options), PodToken::Make());
    if (server.IsError()) {
        _problem = server.GetError().message;
        Log::Warning("Teléfonos: " + _problem);
        return;
    }
    _server = server.ReleaseValue();
    const std::string host = HostFor(settings.podsBind);
    if (host.rfind("127.", 0) == 0)
        _unreachable = anyAddress ? "Este equipo no está en ninguna red: conéctelo a la wifi de "
                                    "los teléfonos y vuelva a abrir esta pantalla"
                                  : "La página solo se abre en este mismo equipo (" + host +
                                        "): ningún teléfono puede llegar a ella";
    _address = "http://" + HostFor(settings.podsBind) + ":" + std::to_string(_server->Port());
    _url = _address + "/?k=" + _server->Token().Text();
    // The address without its token: the log never holds the secret.
    Log::Info("Teléfonos: página en " + _address + "/");
}

void PodService::Update() {
    // The server's thread never writes the log itself. The library's words are in English: they
    // go to the log file, under one line of ours.
    const std::vector<std::string> lines = PodServer::TakeComplaints();
    if (!lines.empty())
        Log::Warning("El servidor de teléfonos rechazó " +
                     Plural::Count(static_cast<long long>(lines.size()), "petición", "peticiones") +
                     " o tuvo un problema (el detalle está en el registro)");
    for (const std::string& line : lines)
        Log::Detail(line);
}

void PodService::OnDestroy() {
    _server.reset();
    Update();  // what closing it said
}

}  // namespace Brellix
