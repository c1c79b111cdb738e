#include "coach/CoachRoutes.h"

#include <algorithm>

#include "coach/CoachPage.h"
#include "platform/json/Json.h"
#include "pods/PodPage.h"

namespace Brellix {

namespace {

ServerRoutes::Reply Page(unsigned status, std::string_view body) {
    return {status, "text/html; charset=utf-8", std::string(body), ""};
}

ServerRoutes::Reply JsonReply(unsigned status, const char* key, const std::string& value) {
    return {status, "application/json", Json::Object({{key, value}}).Dump(), ""};
}

// "attachment" with the file's name, in the plain form and in UTF-8 (RFC 6266).
std::string Attachment(const std::string& name) {
    std::string plain, encoded;
    for (unsigned char c : name) {
        const bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        plain += safe || c == ' ' ? static_cast<char>(c) : '_';
        if (safe) {
            encoded += static_cast<char>(c);
        } else {
            static constexpr char Hex[] = "0123456789ABCDEF";
            encoded += '%';
            encoded += Hex[c >> 4];
            encoded += Hex[c & 0xF];
        }
    }
    return "attachment; filename=\"" + plain + "\"; filename*=UTF-8''" + encoded;
}

}  // namespace

ServerRoutes::Reply CoachRoutes::Http(const Request& request, double now) {
    const std::string_view path = request.path;
    if (path == "/e/coach.js")
        return {200, "text/javascript", std::string(CoachPage::Script()), ""};
    if (path == "/e/coach.css")
        return {200, "text/css", std::string(CoachPage::Style()), ""};
    if (path == "/e/icon.svg")
        return {200, "image/svg+xml", std::string(PodPage::Icon()), ""};
    if (path == "/e" || path == "/e/")
        return _door->IsOpen() ? Page(200, CoachPage::Html()) : Page(403, CoachPage::Closed());
    if (path == "/e/codigo") {
        const CoachDoor::Attempt attempt = _door->TryCode(request.query("c="), request.peer, now);
        switch (attempt.answer) {
            case CoachDoor::Answer::Right:
                return JsonReply(200, "k", attempt.token);
            case CoachDoor::Answer::Closed:
                return JsonReply(403, "error", ClosedText);
            case CoachDoor::Answer::Wrong:
                return JsonReply(403, "error", WrongCodeText);
            case CoachDoor::Answer::TooMany:
                return JsonReply(429, "error", TooManyText);
        }
    }
    if (path == "/e/libro.xls")
        return Download(request, CoachChannel::DocumentKind::Workbook);
    if (path == "/e/tendencia.svg")
        return Download(request, CoachChannel::DocumentKind::Trend);
    if (path == "/e/informe.pdf")
        return Download(request, CoachChannel::DocumentKind::Report);
    return Page(404, PodPage::NotFound());
}

ServerRoutes::Reply CoachRoutes::Download(const Request& request, CoachChannel::DocumentKind kind) {
    if (!_door->Admits(request.query("k=")))
        return Page(403, StaleText);
    std::optional<CoachChannel::Document> document = _channel->GetDocument(kind);
    if (!document)
        return Page(404, PodPage::NotFound());
    return {200, document->type, std::move(document->body),
            kind == CoachChannel::DocumentKind::Trend ? "" : Attachment(document->fileName)};
}

std::optional<ServerRoutes::Reply> CoachRoutes::Refuse(const Request& request, double) {
    if (!_door->IsOpen())
        return Page(403, ClosedText);
    if (!_door->Admits(request.query("k=")))
        return Page(403, StaleText);
    if (_consoles.size() >= MaxConsoles)
        return Page(503, FullText);
    return std::nullopt;
}

void CoachRoutes::Opened(PodSocket& socket, const Request& request, double now) {
    Console& console = _consoles[&socket];
    console.id = _nextId++;
    console.generation = _door->Generation();
    console.lastFrameAt = now;
    // The code may have changed between the upgrade and now.
    if (!_door->Admits(request.query("k="))) {
        console.leaving = true;
        socket.Close(StaleText);
        return;
    }
    _channel->Push({console.id, CoachChannel::Opened{}});
}

void CoachRoutes::Received(PodSocket& socket, std::string frame, double now) {
    auto found = _consoles.find(&socket);
    if (found == _consoles.end() || found->second.leaving)
        return;
    Console& console = found->second;
    console.allowance =
        std::min(Burst, console.allowance + (now - console.lastFrameAt) * PerSecond);
    console.lastFrameAt = now;
    if (console.allowance < 1) {
        console.leaving = true;
        return socket.Close("Demasiados mensajes");
    }
    console.allowance -= 1;
    ErrorOr<CoachMessage::Command> command = CoachMessage::Parse(frame);
    if (command.IsError()) {
        console.leaving = true;
        return socket.Close(BadMessageText);
    }
    if (!_channel->Push({console.id, command.ReleaseValue()}))
        socket.Send(Json::Object({{"t", "refused"}, {"why", BusyText}}).Dump());
}

void CoachRoutes::Closed(PodSocket& socket) {
    auto found = _consoles.find(&socket);
    if (found == _consoles.end())
        return;
    _channel->Push({found->second.id, CoachChannel::Closed{}});
    _consoles.erase(found);
}

void CoachRoutes::Pump(double) {
    const int generation = _door->Generation();
    for (auto& [socket, console] : _consoles) {
        if (console.leaving)
            continue;
        if (console.generation != generation) {
            console.leaving = true;
            socket->Close(NewCodeText);
            continue;
        }
        for (std::string& frame : _channel->Collect(console.id, console.sent))
            socket->Send(std::move(frame));
    }
}

}  // namespace Brellix
