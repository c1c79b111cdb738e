#include "scripted/PlayCommand.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iomanip>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "game/GameSettings.h"
#include "link/LinkOptions.h"
#include "platform/cli/OptionCheck.h"
#include "platform/desktop/Desktop.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FramePacer.h"
#include "platform/files/AppFolders.h"
#include "platform/files/AtomicFile.h"
#include "platform/net/EnetEndpoint.h"
#include "platform/text/Plural.h"
#include "pods/PodOptions.h"
#include "records/DrillFacts.h"
#include "results/ResultRow.h"
#include "results/ResultsFile.h"
#include "screens/DrillPlayers.h"
#include "screens/HubLook.h"
#include "screens/HubScreen.h"
#include "scripted/PlaySession.h"
#include "scripted/PlayTiming.h"
#include "sim/DemoModules.h"
#include "sim/PlayerOptions.h"
#include "sim/VirtualModulesThread.h"

namespace Brellix {

namespace {

// The mode of a name the command line has already checked.
GameMode ModeNamed(const std::string& name) {
    const DrillFacts* drill = DrillCatalog::Named(name);
    return drill ? drill->mode : GameMode::None;
}

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "brellix play: %s\n", why.c_str());
    return 1;
}

// CPU time of the whole process (RUSAGE_SELF) or of the calling thread alone (RUSAGE_THREAD).
double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The virtual modules' record, one touch a line, with module numbers as the hub knows them.
bool WriteTruth(const std::string& path, const VirtualModules& modules) {
    const Status written = AtomicFile::Write(
        path,
        [&](std::ostream& out) -> Status {
            out << "# verdad de los módulos virtuales: módulo objetivo encendido toque veredicto "
                   "jugador\n";
            out << std::fixed << std::setprecision(6);  // microseconds, however long the run
            for (const TouchRecord& t : modules.Touches()) {
                out << modules.Module(t.module).PairingNumber() << ' '
                    << modules.Module(t.target).PairingNumber() << ' ' << t.litAt << ' '
                    << t.touchedAt << ' ' << t.verdict << ' ' << t.player << '\n';
            }
            return {};
        },
        {.mode = 0644});
    return !written.IsError();
}

// A scripted session keeps its game only where it is told to.
void KeepHistory(HubGamePanel& game, const PlayOptions& options) {
    HistoryRecorder* recorder = game.history.Get();
    if (!recorder)
        return;
    recorder->location = options.history;  // none: nothing is kept
    if (ScoreboardUI* results = game.scoreboard.Get())
        if (InputField* name = results->nameInput.Get())
            name->text = options.athlete;
}

bool ExportResults(const std::string& dir, HubGamePanel& game, const std::string& mode) {
    ScoreboardUI* results = game.scoreboard.Get();
    if (!results)
        return false;
    if (InputField* name = results->nameInput.Get(); name && name->text.empty())
        name->text = "brellix play";
    if (InputField* description = results->descriptionInput.Get())
        description->text = "Juego " + mode;
    auto saved = ResultsFile::Save(results->Contents(), dir, ResultsFile::LocalNow());
    if (saved.IsError()) {
        std::fprintf(stderr, "brellix play: no se pudieron guardar los resultados: %s\n",
                     saved.GetError().message.c_str());
        return false;
    }
    Say("resultados guardados en " + saved.Value().string());
    return true;
}

// Each timed sequence to the microsecond, with the bound the hub stores beside it.
void SayTimes(const std::vector<Secuencia>& records) {
    for (std::size_t k = 0; k < records.size(); ++k) {
        const ResultRow row(records[k]);
        if (!row.Timed() || records[k].time < 0)
            continue;
        const std::string mark(row.ClockMark());
        char detail[160];
        if (records[k].uncertaintyMs >= 0)
            std::snprintf(detail, sizeof detail,
                          "tiempo de la secuencia %zu: %.3f ms ± %.3f ms (%s)", k + 1,
                          records[k].time * 1000, records[k].uncertaintyMs, mark.c_str());
        else
            std::snprintf(detail, sizeof detail,
                          "tiempo de la secuencia %zu: %.3f ms, sin cota (%s)", k + 1,
                          records[k].time * 1000, mark.c_str());
        Say(detail);
    }
}

}  // namespace

CLI::App& AddPlayCommand(CLI::App& app, PlayOptions& o) {
    CLI::App& cmd = *app.add_subcommand("play", "Una sesión completa de la central, sin ventana");
    std::vector<std::string> modes;
    std::string listed;
    const std::vector<DrillFacts> drills = DrillCatalog::All();
    for (const DrillFacts& drill : drills) {
        modes.emplace_back(drill.name);
        listed += (listed.empty()                  ? ""
                   : modes.size() == drills.size() ? " o "
                                                   : ", ") +
                  std::string(drill.name);
    }
    cmd.add_option("--mode", o.mode, listed)->check(OptionCheck::OneOf(modes));
    cmd.add_option("--modules", o.modules, "Cuántos módulos")
        ->check(OptionCheck::Whole(1, Config::MaxConnections));
    // The times and the count are checked as the settings screen checks them (RunPlayCommand).
    auto* duration =
        cmd.add_option("--duration", o.duration, "Segundos de un juego que acaba por tiempo");
    cmd.add_option("--count", o.count, "Secuencias de un juego que acaba por cantidad")
        ->excludes(duration);
    cmd.add_option("--timeout", o.timeout, "Segundos que un módulo encendido espera su toque");
    cmd.add_option("--between", o.between, "Segundos entre secuencias");
    cmd.add_option("--export", o.exportDir,
                   "Carpeta para el libro de resultados y la imagen del tablero (relativa a la "
                   "carpeta actual)");
    cmd.add_option("--game-picture", o.gamePicture,
                   "Imagen PNG de la vista del juego durante una secuencia (relativa a la carpeta "
                   "actual)");
    cmd.add_option("--truth", o.truthPath,
                   "Archivo para el registro propio de los toques de los módulos virtuales");
    cmd.add_flag("--timing", o.timing, "Informa de la exactitud de los tiempos y del coste");
    cmd.add_option("--fps", o.fps, "Fotogramas por segundo")->check(OptionCheck::Whole(1, 1000));
    cmd.add_option("--anticipation-ms", o.anticipationMs,
                   "Un toque más rápido que esto es una anticipación (50 a 200 ms; 0: sin control)")
        ->check(OptionCheck::Form("0 o un número entero de 50 a 200", [](const std::string& text) {
            return text == "0" || OptionCheck::Whole(50, 200)(text).empty();
        }));
    cmd.add_option("--no-go-percent", o.noGoPercent, "ir-no-ir: porcentaje de encendidos «no ir»")
        ->check(OptionCheck::Whole(GameSettings::MinNoGoPercent, GameSettings::MaxNoGoPercent));
    cmd.add_option("--distractors", o.distractors,
                   "foco: módulos distractores encendidos con el objetivo")
        ->check(OptionCheck::Whole(1, Config::MaxConnections - 1));
    cmd.add_option("--show-ms", o.showMs,
                   "memoria: milisegundos que cada módulo de la secuencia queda encendido")
        ->check(OptionCheck::Whole(200, 3000));
    cmd.add_option("--duel-a-name", o.players[0], "duelo: nombre del jugador A")
        ->check(OptionCheck::Utf8Text());
    cmd.add_option("--duel-b-name", o.players[1], "duelo: nombre del jugador B")
        ->check(OptionCheck::Utf8Text());
    cmd.add_option("--duel-b-reaction-mean", o.rivalReactionMean,
                   "duelo: tiempo de reacción medio del jugador B, en s (el del A si falta)")
        ->check(OptionCheck::Number(0, 60));
    cmd.add_option("--duel-b-reaction-sd", o.rivalReactionSd,
                   "duelo: su desviación típica, en s (la del A si falta)")
        ->check(OptionCheck::Number(0, 60));
    cmd.add_option("--clock-offset-hours", o.clockOffsetHours,
                   "Empieza el reloj de la central estas horas después de cero")
        ->check(OptionCheck::Number(0, 24.0 * 365));
    cmd.add_option("--simulate", o.simulate, "Cuántos módulos son virtuales (todos)")
        ->check(OptionCheck::Whole(0, Config::MaxConnections));
    cmd.add_option("--wait", o.wait, "Segundos de espera a los módulos")
        ->check(OptionCheck::NotNegative());
    cmd.add_option("--history", o.history,
                   "Guarda el juego en este historial: un archivo SQLite o una dirección "
                   "postgresql://");
    cmd.add_option("--athlete", o.athlete, "Quién juega, con el nombre del historial")
        ->check(OptionCheck::Utf8Text());
    cmd.add_flag("--coach", o.coach,
                 "Abre la consola del entrenador y escribe su dirección y su código");
    cmd.add_flag("--coach-starts", o.coachStarts,
                 "Espera a que la consola del entrenador empiece el juego (implica --coach)");
    cmd.add_option("--coach-wait", o.coachWait,
                   "Segundos de espera a que la consola empiece el juego")
        ->check(OptionCheck::NotNegative());
    cmd.add_option("--coach-picture", o.coachPicture,
                   "Imagen PNG del panel de la consola del entrenador, con --coach-starts");
    cmd.add_option("--coach-linger", o.coachLinger,
                   "Segundos que la sesión sigue abierta tras el juego, para la consola")
        ->check(OptionCheck::NotNegative());
    AddPlayerOptions(cmd, o.seed, o.player);
    AddLinkOptions(cmd, o.link);
    AddPodOptions(cmd, o.link);
    return cmd;
}

int RunPlayCommand(const PlayOptions& options) {
    int simulated = options.simulate.value_or(options.modules);
    if (simulated > options.modules) {
        std::fprintf(stderr, "brellix play: --simulate no puede superar --modules\n");
        return 2;
    }
    if (options.mode == "manual" && options.count) {
        std::fprintf(stderr, "brellix play: un juego manual termina por tiempo; use --duration\n");
        return 2;
    }
    if (options.player.wrongProbability + options.player.missProbability > 1) {
        std::fprintf(stderr, "brellix play: --wrong y --miss suman más de 1\n");
        return 2;
    }
    GameSettings asked;
    asked.timeout = static_cast<float>(options.timeout);
    asked.beetwenTime = static_cast<float>(options.between);
    asked.byCount = options.count.has_value();
    asked.count = options.count.value_or(0);
    asked.duration = static_cast<float>(options.duration.value_or(30));
    const std::vector<std::string> problems = asked.Problems(ModeNamed(options.mode));
    for (const std::string& problem : problems)
        std::fprintf(stderr, "brellix play: %s\n", problem.c_str());
    if (!problems.empty())
        return 2;

    PlaySession::Plan plan;
    plan.mode = ModeNamed(options.mode);
    plan.modules = options.modules;
    plan.byCount = options.count.has_value();
    plan.count = options.count.value_or(0);
    plan.duration = options.duration.value_or(30);
    plan.timeout = options.timeout;
    plan.between = options.between;
    plan.wait = options.wait;
    plan.anticipationMs = options.anticipationMs;
    plan.noGoPercent = options.noGoPercent;
    plan.distractors = options.distractors;
    plan.showMs = options.showMs;
    plan.players = options.players;
    plan.coachStarts = options.coachStarts;
    plan.coachWait = options.coachWait;
    plan.coachLinger = options.coachLinger;

    MonotonicClock clock(options.clockOffsetHours * 3600);
    Engine engine(clock);
    engine.Own<Config::Settings>() = options.link;
    // A renderer only when a picture is wanted, and drawing only for it: a software-drawn frame
    // costs more than the whole game.
    std::unique_ptr<Desktop> desktop;
    if (!options.exportDir.empty() || !options.gamePicture.empty() ||
        !options.coachPicture.empty()) {
        Desktop::Options window;
        window.window.headless = true;
        window.silentAudio = true;
        window.drawOnlyForCaptures = true;
        desktop = Desktop::Open(engine, window);
        if (desktop && !options.exportDir.empty()) {
            // The folder asked for the results is made for them (the board picture comes first).
            std::error_code made;
            std::filesystem::create_directories(options.exportDir, made);
            plan.capture = AppFolders::Named(options.exportDir) / "arenero.png";
        }
        if (desktop) {
            if (!options.gamePicture.empty())
                plan.gameCapture = AppFolders::Named(options.gamePicture);
            if (!options.coachPicture.empty())
                plan.coachCapture = AppFolders::Named(options.coachPicture);
        } else
            Say("sin ventana: no se guardará la imagen del tablero");
    }

    EnetEndpointFactory endpoints(engine.GetClock());
    engine.Provide<LinkEndpointFactory>(endpoints);
    // One seed for the whole run: the hub's draws, the session's and the virtual athletes'.
    RandomSource chance(options.seed);
    engine.Provide<RandomSource>(chance);
    plan.seed = chance.seed();
    // The session's own modules run on their thread; this service only tells them from real
    // ones (tiles and trials marked "virtual"), and a remembered demonstration choice adds none.
    DemoModules demo(engine.GetScene(), endpoints);
    demo.asked = 0;
    engine.Provide<DemoModules>(demo);
    HubScreen::Parts hub = HubScreen::Make(engine.GetScene());
    // The phones' address, token included, for whoever runs the session to open.
    if (PodService* pods = hub.pods.Get(); pods && !pods->Url().empty())
        Say("teléfonos: " + pods->Url());
    // The coach opens the console on the hub: its address (token included) and its code.
    if (CoachPanel* coach = hub.coach.panel.Get();
        coach && (options.coach || options.coachStarts)) {
        coach->Show();
        coach->GetObject().SetActive(false);
        if (!coach->FullAddress().empty()) {
            Say("consola: " + coach->FullAddress());
            Say("código de la consola: " + coach->door->Code() + " en " + coach->ShortAddress());
        }
    }
    if (HubGamePanel* game = hub.game.Get())
        KeepHistory(*game, options);
    // The simulated modules keep their own clock on a thread of their own, like hardware.
    MonotonicClock moduleClock;
    EnetEndpointFactory moduleEndpoints(moduleClock);
    std::unique_ptr<VirtualModulesThread> runner;
    if (simulated > 0) {
        VirtualModules::Options virtuals;
        virtuals.count = simulated;
        virtuals.hub = *NetAddress::Parse("127.0.0.1", Config::AppPort());
        virtuals.key = Config::KeyConnection();
        virtuals.seed = chance.seed();
        // The session chooses the palette's first lighting colours: the first is ir, the
        // athlete's in Foco and player A's; the second no ir and player B's.
        GameSettings chosen;
        chosen.onColors = {HubLook::LightingColors[0]};
        chosen.goColor = HubLook::LightingColors[0];
        chosen.noGoColor = HubLook::LightingColors[1];
        chosen.playerColors = {HubLook::LightingColors[0], HubLook::LightingColors[1]};
        VirtualPlayer::Settings rival = options.player;
        rival.reactionMean = options.rivalReactionMean.value_or(rival.reactionMean);
        rival.reactionStdDev = options.rivalReactionSd.value_or(rival.reactionStdDev);
        const DrillPlayers players = DrillPlayers::For(plan.mode, chosen, options.player, rival);
        virtuals.player = players.player;
        virtuals.rival = players.rival;
        runner = std::make_unique<VirtualModulesThread>(moduleEndpoints, moduleClock,
                                                        std::move(virtuals));
        if (Status started = runner->Start(); started.IsError())
            return Fail("no se pudieron abrir los módulos virtuales: " +
                        started.GetError().message);
        for (const auto& module : runner->Modules().Modules())
            demo.Adopt(static_cast<std::uint16_t>(module->LocalPort()));
    }
    Say("central en el puerto " + std::to_string(Config::AppPort()) + ", " +
        Plural::Count(simulated, "módulo virtual", "módulos virtuales") + " de " +
        PlaySession::Modules(options.modules));

    auto sessionObject = Object::Make("-- PLAY --");
    sessionObject->DontDestroyOnLoad();
    PlaySession& session = sessionObject->AddComponent<PlaySession>(hub, plan, Say);
    engine.GetScene().Add(std::move(sessionObject));

    // However the modules behave, every sequence ends by its time-out: the run is bounded.
    const double gameBound = plan.byCount ? plan.count * (plan.timeout + plan.between + 1.0)
                                          : plan.duration + plan.timeout + 1.0;
    const double coachBound = plan.coachStarts ? plan.coachWait + plan.coachLinger : 0;
    const double bound = plan.wait + options.modules * 12.0 + gameBound + coachBound + 30;
    using Steady = std::chrono::steady_clock;
    FramePacer pacer(options.fps);
    const auto begin = Steady::now();
    double cpuAtStart = 0, hubCpuAtStart = 0;
    Steady::time_point gameBegin;
    bool gameSeen = false;
    while (!session.Done() && !engine.QuitRequested()) {
        if (std::chrono::duration<double>(Steady::now() - begin).count() > bound) {
            if (runner)
                runner->Stop();
            engine.Shutdown();
            return Fail("la sesión no terminó a tiempo");
        }
        engine.RunFrame();
        if (!gameSeen && session.GameStartedAt() >= 0) {
            gameSeen = true;
            cpuAtStart = CpuSeconds(RUSAGE_SELF);
            hubCpuAtStart = CpuSeconds(RUSAGE_THREAD);  // this loop's thread: the hub itself
            gameBegin = Steady::now();
        }
        pacer.WaitForNextFrame();
    }
    const double gameSeconds =
        gameSeen ? std::chrono::duration<double>(Steady::now() - gameBegin).count() : 0;
    const double gameCpu = gameSeen ? CpuSeconds(RUSAGE_SELF) - cpuAtStart : 0;
    const double hubCpu = gameSeen ? CpuSeconds(RUSAGE_THREAD) - hubCpuAtStart : 0;

    if (runner)
        runner->Stop();
    int status = 0;
    if (session.Failed()) {
        status = Fail(session.Failure());
    } else if (!session.Done()) {
        status = Fail("la sesión se interrumpió");
    }
    HubGamePanel* game = hub.game.Get();
    if (status == 0 && !options.exportDir.empty() && game) {
        if (!ExportResults(AppFolders::Named(options.exportDir).string(), *game, options.mode)) {
            status = 1;
        } else if (desktop) {
            // Named only once it is on the disk whole.
            if (desktop->capture().Written(plan.capture))
                Say("imagen del tablero en " + plan.capture.string());
            else
                status = Fail("no se pudo guardar la imagen del tablero " + plan.capture.string());
        }
    }
    if (status == 0 && desktop && !plan.gameCapture.empty()) {
        const std::filesystem::path& picture = plan.gameCapture;
        if (desktop->capture().Written(picture))
            Say("imagen del juego en " + picture.string());
        else
            status = Fail("no se pudo guardar la imagen del juego " + picture.string());
    }
    // What the history could not keep is said, and the run did not do all it was asked.
    if (HistoryRecorder* history = game ? game->history.Get() : nullptr) {
        const std::string lost = history->Finish(std::chrono::seconds(3));
        if (!lost.empty()) {
            Say(lost);
            status = 1;
        }
    }
    if (runner && !options.truthPath.empty() && !WriteTruth(options.truthPath, runner->Modules()))
        status = Fail("no se pudo escribir " + options.truthPath);
    const GameManager* played = game ? game->game() : nullptr;
    const auto* listing = played && played->lastListing() ? &*played->lastListing() : nullptr;
    if (options.timing && listing)
        SayTimes(listing->secuencias);
    if (options.timing && listing && runner) {
        std::vector<int> numbers;
        for (const auto& module : runner->Modules().Modules())
            numbers.push_back(module->PairingNumber());
        PlayTiming timing(listing->secuencias, runner->Modules().Touches(), numbers);
        Say(timing.Summary(1.0 / options.fps));
        auto perSecond = [&](double cpu) { return gameSeconds > 0 ? cpu / gameSeconds * 1000 : 0; };
        char line[200];
        std::snprintf(
            line, sizeof line,
            "coste: %.1f ms de CPU por segundo de juego (%.1f s; la central sola %.1f ms, "
            "el resto son los módulos virtuales), memoria máxima %.1f MiB",
            perSecond(gameCpu), gameSeconds, perSecond(hubCpu),
            static_cast<double>(PeakKilobytes()) / 1024);
        Say(line);
    }
    engine.Shutdown();
    return status;
}

}  // namespace Brellix
