#pragma once

#include <map>
#include <memory>

#include "coach/CoachChannel.h"
#include "coach/CoachDoor.h"
#include "pods/ServerRoutes.h"

namespace Brellix {

// The coach's console on the phones' server, on its thread: the page under /e, the code
// exchanged for the token, the downloads, and the consoles' WebSockets (protocol brellix-coach on
// /e/ws). Every frame is checked here; a bad one closes that console only. Good commands go to
// the hub through the channel; what the hub publishes goes out to each console.
class CoachRoutes final : public ServerRoutes {
  public:
    static constexpr const char* Path = "/e";
    static constexpr const char* ProtocolName = "brellix-coach";
    static constexpr int MaxConsoles = 4;
    // Frames a console may send: a burst, then so many a second.
    static constexpr double Burst = 20, PerSecond = 10;

    static constexpr const char* ClosedText =
        "La consola del entrenador está cerrada: ábrala en la central con el botón «Consola».";
    static constexpr const char* WrongCodeText = "Código equivocado.";
    static constexpr const char* TooManyText =
        "Demasiados códigos equivocados: espere un minuto y vuelva a probar.";
    static constexpr const char* StaleText =
        "Enlace caducado: escriba el código que muestra ahora la central.";
    static constexpr const char* FullText = "Ya hay demasiadas consolas abiertas.";
    static constexpr const char* BadMessageText = "Mensaje no válido";
    static constexpr const char* NewCodeText = "La central cambió el código de la consola";
    static constexpr const char* BusyText = "La central está ocupada: repita la orden";

    CoachRoutes(std::shared_ptr<CoachDoor> door, std::shared_ptr<CoachChannel> channel)
        : _door(std::move(door)), _channel(std::move(channel)) {}

    std::string_view Prefix() const override { return Path; }
    std::string_view Protocol() const override { return ProtocolName; }
    std::size_t MaxFrame() const override { return CoachMessage::MaxLength; }

    Reply Http(const Request& request, double now) override;
    std::optional<Reply> Refuse(const Request& request, double now) override;
    void Opened(PodSocket& socket, const Request& request, double now) override;
    void Received(PodSocket& socket, std::string frame, double now) override;
    void Closed(PodSocket& socket) override;
    void Pump(double now) override;

  private:
    struct Console {
        int id = 0;
        int generation = 0;  // of the token it came with
        CoachChannel::Sent sent;
        double allowance = Burst;
        double lastFrameAt = 0;
        bool leaving = false;  // told to go; its socket closes after its last frames
    };

    Reply Download(const Request& request, CoachChannel::DocumentKind kind);

    std::shared_ptr<CoachDoor> _door;
    std::shared_ptr<CoachChannel> _channel;
    std::map<PodSocket*, Console> _consoles;
    int _nextId = 1;
};

}  // namespace Brellix
