// A club's history: a hub's own SQLite store of 10,000 sessions and 1,000,000 trials synced to a
// PostgreSQL server on this machine (made here, as the tests make theirs), the same sync run
// again (it must find nothing to send), and what recording a trial costs the frame thread, with
// the store alone and with a club server 50 ms away (through a relay that holds every byte 50 ms
// each way) syncing in the background after each game.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BenchCheck.h"
#include "history/ClubSync.h"
#include "history/HistoryRecorder.h"
#include "history/HistoryStore.h"
#include "history/PostgresDatabase.h"
#include "history/PostgresServer.h"
#include "platform/engine/Object.h"
#include "platform/stats/Percentile.h"

using namespace Brellix;
using Bench::Check;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

TrialRecord Trial(int sequence) {
    TrialRecord t;
    t.sequence = sequence;
    t.module = sequence % 8 + 1;
    t.tileX = 100.0 + (t.module % 4) * 160;
    t.tileY = t.module <= 4 ? 400 : 800;
    t.symbol = "#009E73";
    t.timeMs = 300 + (sequence * 37) % 400 + 0.25;
    t.clock = Secuencia::Clock::Module;
    t.rttMs = 2.5;
    t.uncertaintyMs = 1.2;
    t.elapsedSeconds = sequence * 1.1;
    return t;
}

// `sessions` finished games of `trials` trials, over 200 athletes, in one transaction.
void Fill(HistoryStore& store, int sessions, int trials) {
    Check(store.database().Begin(), "begin");
    for (int s = 0; s < sessions; ++s) {
        SessionRecord session;
        session.athlete = "Atleta " + std::to_string(s % 200 + 1);
        session.mode = GameMode::Colores;
        session.startedAt = "2026-03-01T10:00:00.000Z";
        session.endedAt = session.startedAt;
        session.totalSeconds = 60;
        session.hub = "central-1";
        Check(store.AddSession(session), "session");
        for (int k = 1; k <= trials; ++k)
            Check(store.AddTrial(session.id, Trial(k)), "trial");
    }
    Check(store.database().Commit(), "commit");
}

// A TCP relay on loopback that delivers every byte `delay` after it came, both ways: a server
// that far away, as a hub on a club's network sees it.
class SlowRelay {
  public:
    SlowRelay(int serverPort, std::chrono::milliseconds delay)
        : _serverPort(serverPort), _delay(delay) {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int yes = 1;
        ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(_listener, 16) != 0) {
            std::perror("relay");
            std::exit(1);
        }
        socklen_t length = sizeof address;
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        _threads.emplace_back([this] { Accept(); });
    }
    ~SlowRelay() {
        _stop = true;
        ::shutdown(_listener, SHUT_RDWR);
        ::close(_listener);
        for (int fd : _sockets)
            ::shutdown(fd, SHUT_RDWR);
        for (std::thread& t : _threads)
            t.join();
        for (int fd : _sockets)
            ::close(fd);
    }
    int port() const { return _port; }

  private:
    struct Pipe {
        std::mutex mutex;
        std::condition_variable ready;
        std::deque<std::pair<Clock::time_point, std::string>> chunks;
        bool closed = false;
    };

    void Accept() {
        while (!_stop) {
            const int client = ::accept(_listener, nullptr, nullptr);
            if (client < 0)
                return;
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<std::uint16_t>(_serverPort));
            if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                ::close(client);
                ::close(server);
                continue;
            }
            std::lock_guard lock(_mutex);
            _sockets.push_back(client);
            _sockets.push_back(server);
            for (auto [from, to] : {std::pair{client, server}, std::pair{server, client}}) {
                auto pipe = std::make_shared<Pipe>();
                _threads.emplace_back([this, from, pipe] { Read(from, *pipe); });
                _threads.emplace_back([this, to, pipe] { Write(to, *pipe); });
            }
        }
    }
    void Read(int from, Pipe& pipe) {
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(from, buffer, sizeof buffer);
            std::lock_guard lock(pipe.mutex);
            if (n <= 0) {
                pipe.closed = true;
                pipe.ready.notify_all();
                return;
            }
            pipe.chunks.emplace_back(Clock::now() + _delay,
                                     std::string(buffer, static_cast<std::size_t>(n)));
            pipe.ready.notify_all();
        }
    }
    void Write(int to, Pipe& pipe) {
        std::unique_lock lock(pipe.mutex);
        for (;;) {
            pipe.ready.wait(lock, [&] { return pipe.closed || !pipe.chunks.empty(); });
            if (pipe.chunks.empty()) {
                ::shutdown(to, SHUT_WR);
                return;
            }
            auto [due, bytes] = std::move(pipe.chunks.front());
            pipe.chunks.pop_front();
            lock.unlock();
            std::this_thread::sleep_until(due);
            for (std::size_t sent = 0; sent < bytes.size();) {
                const ssize_t n =
                    ::send(to, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<std::size_t>(n);
            }
            lock.lock();
        }
    }

    int _serverPort;
    std::chrono::milliseconds _delay;
    int _listener = -1, _port = 0;
    std::atomic<bool> _stop{false};
    std::mutex _mutex;
    std::vector<int> _sockets;
    std::vector<std::thread> _threads;
};

// The recorder as a frame drives it: the frame's own step is its Update.
struct FrameRecorder : HistoryRecorder {
    using HistoryRecorder::Update;
};

struct FrameCost {
    double recordP50, recordP99, recordMax, frameP99;
};

// `games` games of `trials` trials each, recorded as a hub records them: each trial handed over
// in a frame of its own, the frame's step after it.
FrameCost Record(const std::string& location, const std::string& club, int games, int trials) {
    auto object = Object::Make("Juego");
    FrameRecorder& recorder = object->AddComponent<FrameRecorder>();
    recorder.location = location;
    recorder.club = club;
    std::vector<double> records, frames;
    for (int g = 0; g < games; ++g) {
        SessionRecord session;
        session.athlete = "Atleta " + std::to_string(g % 20 + 1);
        session.mode = GameMode::Colores;
        recorder.BeginSession(session);
        for (int k = 1; k <= trials; ++k) {
            const TrialRecord trial = Trial(k);
            const auto begin = Clock::now();
            recorder.Record(trial);
            const auto recorded = Clock::now();
            recorder.Update();
            const auto framed = Clock::now();
            records.push_back(Ms(recorded - begin));
            frames.push_back(Ms(framed - recorded));
            // A touch every few milliseconds: faster than any athlete.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        recorder.EndSession(trials * 1.1);
        recorder.Update();
    }
    const std::string lost = recorder.Finish(std::chrono::seconds(30));
    if (!lost.empty()) {
        std::fprintf(stderr, "%s\n", lost.c_str());
        std::exit(1);
    }
    if (ClubSyncThread* sync = recorder.clubSync())
        sync->Settle();
    auto at = [](const std::vector<double>& v, double q) {
        return Percentile(v, q).value_or(std::nan(""));
    };
    return {at(records, 0.5), at(records, 0.99), at(records, 1.0), at(frames, 0.99)};
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"A hub's history synced to its club's server"};
    int sessions = 10000, trials = 100, games = 10, gameTrials = 200, delayMs = 50;
    app.add_option("--sessions", sessions, "sessions in the hub's store");
    app.add_option("--trials", trials, "trials per session");
    app.add_option("--games", games, "games recorded for the frame's cost");
    app.add_option("--game-trials", gameTrials, "trials per recorded game");
    app.add_option("--delay-ms", delayMs, "how far the distant club is, each way");
    CLI11_PARSE(app, argc, argv);

    std::string why;
    // Static, so that a Check that ends the run still stops the server on its way out.
    static std::unique_ptr<Testing::PostgresServer> server = Testing::PostgresServer::Start(why);
    if (!server) {
        std::fprintf(stderr, "no PostgreSQL server: %s\n", why.c_str());
        return 1;
    }
    auto admin = Check(PostgresDatabase::Connect(server->Uri()), "connect");
    Check(admin->ExecuteScript("CREATE DATABASE club"), "club");
    Check(admin->ExecuteScript("CREATE DATABASE distant"), "distant club");

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("brellix-bench-club-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string hubPath = (folder / "central.sqlite3").string();
    {
        auto hub = Check(HistoryStore::Open(hubPath), "hub");
        const auto begin = Clock::now();
        Fill(*hub, sessions, trials);
        std::printf("hub's store: %d sessions, %lld trials, filled in %.1f s\n", sessions,
                    static_cast<long long>(sessions) * trials, Ms(Clock::now() - begin) / 1000);
    }
    {
        auto hub = Check(HistoryStore::Open(hubPath), "hub");
        auto club = Check(HistoryStore::Open(server->Uri("club")), "club");
        auto begin = Clock::now();
        const ClubSync::Report first = Check(ClubSync::Run(*hub, *club), "sync");
        const double seconds = Ms(Clock::now() - begin) / 1000;
        std::printf(
            "sync to a server on this machine: %d sessions, %lld trials in %.1f s: %.0f "
            "trials/s\n",
            first.sessions, static_cast<long long>(first.trials), seconds,
            static_cast<double>(first.trials) / seconds);
        begin = Clock::now();
        const ClubSync::Report again = Check(ClubSync::Run(*hub, *club), "sync again");
        std::printf("the same sync again: %d sessions, %lld trials written, in %.2f s\n",
                    again.sessions, static_cast<long long>(again.trials),
                    Ms(Clock::now() - begin) / 1000);
        auto held = Check(club->database().Query("SELECT count(*) FROM trials"), "count");
        std::printf("the club holds %lld trials\n", static_cast<long long>(held.front().Int(0)));
    }

    auto report = [](const char* what, const FrameCost& c) {
        std::printf(
            "recording a trial, %s: p50 %.4f ms, p99 %.4f ms, max %.3f ms on the frame "
            "thread (the frame's own step p99 %.4f ms)\n",
            what, c.recordP50, c.recordP99, c.recordMax, c.frameP99);
    };
    report("SQLite alone", Record((folder / "solo.sqlite3").string(), "", games, gameTrials));
    SlowRelay relay(server->port(), std::chrono::milliseconds(delayMs));
    const std::string distant =
        "postgresql://brellix@127.0.0.1:" + std::to_string(relay.port()) + "/distant";
    const std::string withClub = (folder / "club.sqlite3").string();
    const auto begin = Clock::now();
    const FrameCost far = Record(withClub, distant, games, gameTrials);
    char what[96];
    std::snprintf(what, sizeof what, "syncing to a club %d ms away", delayMs);
    report(what, far);
    auto hub = Check(HistoryStore::Open(withClub), "hub");
    const auto state = Check(ClubSync::StateOf(*hub, PostgresDatabase::Where(distant)), "state");
    std::printf("  %d games in %.1f s; sessions the distant club still lacks: %d%s%s\n", games,
                Ms(Clock::now() - begin) / 1000, state.waiting, state.problem.empty() ? "" : "; ",
                state.problem.c_str());
    std::filesystem::remove_all(folder);
    return 0;
}
