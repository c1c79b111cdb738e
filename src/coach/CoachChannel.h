#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "coach/CoachMessage.h"

namespace Brellix {

// What passes between the consoles' server thread and the hub's frame thread, both ways, under
// one lock. The server puts commands in a bounded queue that the hub takes once a frame; the hub
// publishes its whole state, the trials of the game, documents to download and answers for one
// console, and the server sends each console what it has not yet been sent.
class CoachChannel {
  public:
    static constexpr std::size_t MaxCommands = 32;
    // Trials sent in one frame to a console that is catching up.
    static constexpr std::size_t TrialsPerFrame = 40;

    struct Opened {};
    struct Closed {};
    // One thing that happened on a console's socket, for the frame thread.
    struct Event {
        int console = 0;
        std::variant<Opened, Closed, CoachMessage::Command> what;
    };

    struct Document {
        std::string body;
        std::string type;      // its MIME type
        std::string fileName;  // as the browser saves it
    };
    enum class DocumentKind { Workbook, Trend, Report };

    // What one console has been sent so far (kept by the server for each socket).
    struct Sent {
        long state = -1;
        long game = -1;
        std::size_t trials = 0;
    };

    // Server thread. False when the queue is full (a console sending faster than the hub's frames):
    // the command is not taken. Openings and closings always are.
    bool Push(Event event);
    // The frames that console `console` is due, in order: the state when it changed, the game's
    // trials it misses, answers meant for it.
    std::vector<std::string> Collect(int console, Sent& sent);
    std::optional<Document> GetDocument(DocumentKind kind) const;

    // Frame thread.
    std::vector<Event> Take();
    void SetState(std::string json);
    // A new game: its trials start from none.
    void BeginGame(long game);
    void AddTrial(std::string json);
    void SendTo(int console, std::string json);
    void SetDocument(DocumentKind kind, Document document);
    void ClearDocument(DocumentKind kind);

  private:
    mutable std::mutex _mutex;
    std::deque<Event> _events;
    std::string _state;
    long _stateVersion = 0;
    long _game = 0;
    std::vector<std::string> _trials;
    std::map<int, std::deque<std::string>> _answers;
    std::map<DocumentKind, Document> _documents;
};

}  // namespace Brellix
