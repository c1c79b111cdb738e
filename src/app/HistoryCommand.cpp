#include "app/HistoryCommand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "app/HistoryWorkbooks.h"
#include "history/AthleteHistory.h"
#include "history/ClubSync.h"
#include "history/DrillTrend.h"
#include "history/HistoryLocation.h"
#include "history/HistoryNames.h"
#include "history/HistoryStore.h"
#include "history/HistoryText.h"
#include "history/NameFold.h"
#include "history/PostgresDatabase.h"
#include "history/SessionStatistics.h"
#include "history/SquadBaselines.h"
#include "history/Timestamp.h"
#include "history/TrialCsv.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/SystemReason.h"
#include "report/AthleteReport.h"
#include "report/ReportPdf.h"

namespace Brellix {

namespace {

struct HistoryOptions {
    std::string location;
    // How trends are joined: the baseline's size, and whether interrupted sessions count.
    TrendOptions trend;
    std::string search;
    std::string athlete;
    std::optional<std::int64_t> session;
    std::string csv;
    std::string xls;
    std::string file;
    std::string pdf;
    std::string club;
    std::string into;  // merge: the athlete `athlete` becomes
    // baseline: the sessions the coach chooses, or the drill (and its group of settings) whose
    // baseline goes back to the proposed one.
    std::vector<std::int64_t> sessions;
    std::string drill;
    int group = 1;
    bool proposed = false;
    // The exit code of a failure: 1, or 2 when the input was refused.
    int failure = 1;
};

int Fail(const std::string& why, int code = 1) {
    std::fprintf(stderr, "brellix history: %s\n", why.c_str());
    return code;
}

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
}

std::string Ms(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f ms", value);
    return text;
}

std::string Sessions(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " sesión" : " sesiones");
}

ErrorOr<std::int64_t> AthleteNamed(HistoryStore& store, const std::string& name) {
    if (auto id = TRY(store.FindAthlete(name)))
        return *id;
    return Error{"No hay ningún atleta «" + name + "» en el historial"};
}

Status List(HistoryStore& store, HistoryOptions& o) {
    for (const AthleteSummary& a : TRY(store.Athletes())) {
        if (!o.search.empty() && !NameFold::Contains(a.name, o.search))
            continue;
        Say(a.name + ": " + Sessions(static_cast<std::size_t>(a.sessions)) +
            (a.lastStartedAt.empty()
                 ? ""
                 : ", la última el " + Timestamp::LocalDateTime(a.lastStartedAt)));
    }
    return {};
}

Status ShowSession(HistoryStore& store, std::int64_t id) {
    const SessionRecord session = TRY(store.Session(id));
    const std::vector<TrialRecord> trials = TRY(store.Trials(id));
    const SessionSummary summary = SessionStatistics::Summary(session, trials);
    Say("sesión " + std::to_string(id) + ": " + session.athlete + ", " +
        std::string(HistoryNames::Title(session.mode)) + ", " +
        Timestamp::LocalDateTime(session.startedAt) +
        (session.interrupted() ? " (interrumpida)" : ""));
    if (summary.demonstration())
        Say("demostración: " + HistoryText::VirtualShare(summary.virtualTrials, summary.trials));
    for (const TrialRecord& t : trials) {
        std::string line = std::to_string(t.sequence) + ": módulo " + std::to_string(t.module) +
                           (t.virtualModule ? " (virtual)" : "") + ", " +
                           std::string(HistoryNames::StatusTitle(t.status));
        if (t.timeMs >= 0)
            line += ", " + Ms(t.timeMs);
        Say(line);
    }
    if (const std::string figures = SessionDigest::Of(session, trials).Text(); !figures.empty())
        Say(figures);
    if (auto f = SessionStatistics::FatigueOf(trials))
        Say("fatiga: " + f->Text());
    if (auto a = SessionStatistics::AsymmetryOf(trials, session.layout)) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "asimetría: izquierda %.1f ms, derecha %.1f ms, diferencia %.1f ms (%.1f %%)",
                      a->leftMs, a->rightMs, a->differenceMs, a->percent);
        Say(text);
    }
    for (const auto& m : SessionStatistics::PerModule(trials)) {
        Say("módulo " + std::to_string(m.module) + ": " + std::to_string(m.correct) + " de " +
            std::to_string(m.judged) + (m.meanMs >= 0 ? ", media " + Ms(m.meanMs) : ""));
    }
    return {};
}

Status Show(HistoryStore& store, HistoryOptions& o) {
    if (o.session)
        return ShowSession(store, *o.session);
    const std::int64_t athlete = TRY(AthleteNamed(store, o.athlete));
    const std::vector<SessionDigest> sessions = TRY(AthleteHistory::Load(store, athlete));
    if (sessions.empty()) {
        Say(o.athlete + " todavía no tiene sesiones guardadas");
        return {};
    }
    const std::vector<DrillTrend> trends = DrillTrend::Of(sessions, o.trend);
    for (std::size_t i = 0; i < trends.size(); ++i) {
        const DrillTrend& trend = trends[i];
        // Numbered as on the screen and as `baseline --group` takes them.
        Say(DrillTrend::Label(trends, i) + " (" + trend.settings.Text() + "), " +
            std::string(trend.trendMeasure().name) + ":");
        for (const DrillTrend::Entry& e : trend.sessions) {
            const SessionSummary& s = e.digest.summary;
            std::string line = "  sesión " + std::to_string(s.id) + ", " +
                               Timestamp::LocalDateTime(s.startedAt) + ": " +
                               std::to_string(s.trials) + " secuencias";
            if (const std::string figures = e.digest.Text(); !figures.empty())
                line += ", " + figures;
            if (s.demonstration())
                line += " · demostración";
            Say(line + " · " + trend.Verdict(e));
        }
        Say("  " + trend.BaselineText());
        if (trend.measure && trend.trendMeasure().unit == "ms")
            Say("  " + std::string(Reliability::PublishedReference));
        if (!trend.trendMeasure().trended)
            continue;
        for (const std::string& line : trend.ModuleLines())
            Say("  " + line);
        Say("  " + trend.SidesText());
        const SquadBaselines squad =
            TRY(SquadBaselines::Of(store, trend, o.athlete, sessions, o.trend));
        for (const std::string& line : squad.FigureLines())
            Say("  Equipo: " + line);
    }
    return {};
}

// The trend of the athlete's sessions `o.sessions` (all of one trend), or of `o.drill` (the
// `o.group`-th of its settings, as the screen numbers them).
ErrorOr<DrillTrend> ChosenTrend(const std::vector<DrillTrend>& trends, const HistoryOptions& o) {
    if (!o.sessions.empty()) {
        for (std::int64_t id : o.sessions)
            if (std::none_of(trends.begin(), trends.end(), [id](const DrillTrend& t) {
                    const std::vector<std::int64_t> ids = t.SessionIds();
                    return std::find(ids.begin(), ids.end(), id) != ids.end();
                }))
                return Error{"La sesión " + std::to_string(id) + " no es de " + o.athlete};
        for (const DrillTrend& t : trends) {
            const std::vector<std::int64_t> ids = t.SessionIds();
            if (std::find(ids.begin(), ids.end(), o.sessions.front()) == ids.end())
                continue;
            for (std::int64_t id : o.sessions)
                if (std::find(ids.begin(), ids.end(), id) == ids.end())
                    return Error{"La sesión " + std::to_string(id) + " no es de " +
                                 std::string(HistoryNames::Title(t.mode)) + " (" +
                                 t.settings.Text() + ") como la " +
                                 std::to_string(o.sessions.front()) +
                                 ": una línea base es de un ejercicio y unos ajustes"};
            return t;
        }
    }
    const auto mode = HistoryNames::Mode(o.drill);
    if (!mode)
        return Error{"No hay ningún ejercicio «" + o.drill + "»"};
    int group = 0;
    for (const DrillTrend& t : trends)
        if (t.mode == *mode && ++group == o.group)
            return t;
    return Error{o.athlete + " no tiene " +
                 (group == 0
                      ? "sesiones de " + std::string(HistoryNames::Title(*mode))
                      : std::string(HistoryNames::Title(*mode)) + " " + std::to_string(o.group) +
                            " (hay " + std::to_string(group) + ")")};
}

// The coach's baseline: these sessions, or back to the proposed one.
Status Baseline(HistoryStore& store, HistoryOptions& o) {
    if (o.sessions.empty() == o.drill.empty())
        return Error{
            "Indique --sessions N... (la línea base elegida) o --drill EJERCICIO "
            "--proposed (la propuesta)"};
    if (!o.drill.empty() && !o.proposed)
        return Error{"Con --drill, indique --proposed para volver a la línea base propuesta"};
    const std::int64_t athlete = TRY(AthleteNamed(store, o.athlete));
    const std::vector<SessionDigest> sessions = TRY(AthleteHistory::Load(store, athlete));
    const DrillTrend trend = TRY(ChosenTrend(DrillTrend::Of(sessions, o.trend), o));
    if (!trend.trendMeasure().trended)
        return Error{"Un duelo enfrenta a dos atletas: no tiene línea base de uno"};
    if (o.proposed) {
        TRY(store.ProposeBaseline(trend.SessionIds()));
    } else {
        for (const DrillTrend::Entry& e : trend.sessions)
            if (std::find(o.sessions.begin(), o.sessions.end(), e.digest.summary.id) !=
                    o.sessions.end() &&
                !trend.CanJoinBaseline(e))
                return Error{"La sesión " + std::to_string(e.digest.summary.id) + " no tiene " +
                             std::string(trend.trendMeasure().name) +
                             ": no puede formar una línea base"};
        TRY(store.ChooseBaseline(trend.SessionIds(), o.sessions));
    }
    // What the trend says now.
    const std::vector<SessionDigest> after = TRY(AthleteHistory::Load(store, athlete));
    for (const DrillTrend& t : DrillTrend::Of(after, o.trend))
        if (t.mode == trend.mode && t.settings == trend.settings)
            Say(std::string(HistoryNames::Title(t.mode)) + " (" + t.settings.Text() +
                "): " + t.BaselineText());
    return {};
}

ErrorOr<std::vector<TrialCsv::Session>> Chosen(HistoryStore& store, const HistoryOptions& o) {
    std::vector<SessionRecord> sessions;
    if (o.session) {
        sessions.push_back(TRY(store.Session(*o.session)));
    } else if (!o.athlete.empty()) {
        sessions = TRY(store.AllSessions(TRY(AthleteNamed(store, o.athlete))));
    } else {
        sessions = TRY(store.AllSessions());
    }
    std::vector<TrialCsv::Session> out;
    out.reserve(sessions.size());
    for (SessionRecord& s : sessions) {
        std::vector<TrialRecord> trials = TRY(store.Trials(s.id));
        out.push_back({std::move(s), std::move(trials)});
    }
    return out;
}

Status Export(HistoryStore& store, HistoryOptions& o) {
    if (o.csv.empty() && o.xls.empty())
        return Error{"Indique --csv ARCHIVO o --xls CARPETA"};
    const std::vector<TrialCsv::Session> sessions = TRY(Chosen(store, o));
    if (!o.csv.empty()) {
        const std::string text = TrialCsv::Write(sessions);
        // It names people: readable by its owner only, like the store.
        AtomicFile::Options options;
        options.mode = 0600;
        auto fill = [&text](std::ostream& out) -> Status {
            out << text;
            return {};
        };
        if (Status written = AtomicFile::Write(o.csv, fill, options); written.IsError())
            return Error{"No se pudo escribir " + o.csv + ": " + written.GetError().message};
        Say(Sessions(sessions.size()) + " en " + o.csv);
    }
    if (!o.xls.empty()) {
        for (const auto& [session, trials] : sessions) {
            ErrorOr<std::filesystem::path> written =
                HistoryWorkbooks::Write(session, trials, o.xls);
            if (written.IsError())
                return Error{"No se pudo escribir el libro de la sesión " +
                             std::to_string(session.id) + ": " + written.GetError().message};
            Say(written->string());
        }
    }
    return {};
}

// A CSV far larger than any club's history is not one.
constexpr std::size_t LargestImport = 1ull << 30;

// The whole of a regular file, opened without waiting (a FIFO or a device is refused, not read).
ErrorOr<std::string> ReadImport(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Error{"No se puede leer " + path + ": " + std::generic_category().message(errno)};
    struct stat info {};
    std::string text;
    Status read = [&]() -> Status {
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
            return Error{path + " no es un archivo normal; se importan archivos CSV"};
        if (static_cast<std::size_t>(info.st_size) > LargestImport)
            return Error{path + " es demasiado grande para un CSV del historial (más de 1 GiB)"};
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return Error{"No se puede leer " + path + ": " +
                             std::generic_category().message(errno)};
            if (n == 0)
                return {};
            text.append(buffer, static_cast<std::size_t>(n));
            if (text.size() > LargestImport)
                return Error{path +
                             " es demasiado grande para un CSV del historial (más de 1 GiB)"};
        }
    }();
    ::close(fd);
    if (read.IsError())
        return read.ReleaseError();
    return text;
}

Status Import(HistoryStore& store, HistoryOptions& o) {
    const std::string text = TRY(ReadImport(o.file));
    // The whole file is checked before anything is stored.
    auto read = TrialCsv::Read(text);
    if (read.IsError()) {
        o.failure = 2;
        return Error{o.file + ": " + read.GetError().message + ". No se ha importado nada."};
    }
    std::vector<TrialCsv::Session> sessions = read.ReleaseValue();
    int added = 0, known = 0;
    for (auto& [session, trials] : sessions) {
        if (TRY(store.Import(session, trials)))
            ++added;
        else
            ++known;
    }
    if (added > 0)
        TRY(store.Analyze());
    std::string line =
        Sessions(static_cast<std::size_t>(added)) + (added == 1 ? " importada" : " importadas");
    if (known > 0)
        line += ", " + std::to_string(known) + (known == 1 ? " ya estaba" : " ya estaban") +
                " en el historial";
    Say(line);
    return {};
}

// The athlete's report in sentences, and as a PDF (readable by its owner only: it names people),
// written beside its place and moved there whole.
Status Report(HistoryStore& store, HistoryOptions& o) {
    const std::int64_t athlete = TRY(AthleteNamed(store, o.athlete));
    const AthleteReport report = TRY(AthleteReport::Gather(store, athlete, o.athlete, o.trend));
    for (const std::string& line : report.Lines())
        Say(line);
    for (const std::string& line : report.OtherLines())
        Say(line);
    for (const std::string& line : report.SquadLines())
        Say(line);
    std::string path = o.pdf;
    if (path.empty()) {
        path = "informe-" + o.athlete + ".pdf";
        std::replace(path.begin(), path.end(), '/', '-');
    }
    const std::string partial = path + ".partial";
    std::error_code error;
    if (Status written = ReportPdf::Write(report, partial); written.IsError()) {
        std::filesystem::remove(partial, error);
        return written;
    }
    std::filesystem::rename(partial, path, error);
    if (error)
        return Error{"No se pudo escribir " + path + ": " + SystemReason(error.value())};
    Say("Informe en " + path);
    return {};
}

Status Sync(HistoryStore& local, HistoryOptions& o) {
    if (o.club.empty())
        return Error{
            "Indique el servidor del club: --club postgresql://usuario@servidor/base (o "
            "\"club\" en los ajustes)"};
    const std::string key = PostgresDatabase::Where(o.club);
    Status done = [&]() -> Status {
        auto club = TRY(HistoryStore::Open(o.club));
        const ClubSync::Report report = TRY(ClubSync::Run(local, *club, [](int sent, int total) {
            if (sent % 100 == 0 || sent == total) {
                Say("enviadas " + std::to_string(sent) + " de " + Sessions(total));
                std::fflush(stdout);
            }
        }));
        Say(report.sessions == 0
                ? "el club " + key + " ya tenía todas las sesiones"
                : Sessions(static_cast<std::size_t>(report.sessions)) +
                      (report.sessions == 1 ? " enviada" : " enviadas") + " al club " + key + " (" +
                      std::to_string(report.trials) + " secuencias)");
        if (report.athletes > 0)
            Say(std::to_string(report.athletes) +
                (report.athletes == 1 ? " atleta traído del club" : " atletas traídos del club"));
        return {};
    }();
    TRY(ClubSync::Note(local, key, done.IsError() ? done.GetError().message : ""));
    return done;
}

Status Merge(HistoryStore& store, HistoryOptions& o) {
    const std::int64_t from = TRY(AthleteNamed(store, o.athlete));
    const std::int64_t into = TRY(AthleteNamed(store, o.into));
    const int moved = TRY(store.MergeAthlete(from, into));
    Say("«" + o.athlete + "» es ahora «" + o.into +
        "»: " + Sessions(static_cast<std::size_t>(moved)) + (moved == 1 ? " pasó" : " pasaron") +
        (o.club.empty() ? "" : "; el club lo sabrá en la próxima sincronización"));
    return {};
}

using Action = Status (*)(HistoryStore&, HistoryOptions&);

int Run(HistoryOptions& o, Action action, HistoryStore::Access access) {
    auto store = HistoryStore::Open(o.location, access);
    if (store.IsError())
        return Fail(store.GetError().message);
    Status done = action(*store.Value(), o);
    return done.IsError() ? Fail(done.GetError().message, o.failure) : 0;
}

}  // namespace

CLI::App& AddHistoryCommand(CLI::App& app, std::function<int()>& pending,
                            std::function<HistoryLocation()> configured) {
    auto o = std::make_shared<HistoryOptions>();
    CLI::App& history = *app.add_subcommand(
        "history",
        "El historial de los atletas: listar, mostrar, exportar, importar, sincronizar, unir");
    history.add_option("--history", o->location,
                       "El almacén: un archivo SQLite (~/.local/share/brellix/historial.sqlite3) "
                       "o una dirección postgresql://");
    history.fallthrough();
    // The chosen action runs after the command line is read, the log open and the settings read:
    // `brellix --history X history` names the store too, and without either the settings do.
    auto run = [o, configured, &pending](Action action, HistoryStore::Access access) {
        pending = [o, configured, action, access] {
            const HistoryLocation program = configured();
            if (o->location.empty())
                o->location = program.store;
            if (o->club.empty())
                o->club = program.club;
            return Run(*o, action, access);
        };
    };
    history.require_subcommand(1);
    using Access = HistoryStore::Access;

    CLI::App& list = *history.add_subcommand(
        "list", "Los atletas, cuántas sesiones tiene cada uno y la última fecha");
    list.add_option("--search", o->search, "Solo los nombres que contienen este texto");
    list.callback([run] { run(List, Access::ReadOnly); });

    CLI::App& show =
        *history.add_subcommand("show", "Las sesiones de un atleta por ejercicio, o una sesión");
    auto* athlete = show.add_option("athlete", o->athlete, "El nombre del atleta");
    show.add_option("--session", o->session, "Una sesión, por su número")->excludes(athlete);
    // The coach's choices for the baseline and the trends, the same for show and report.
    auto trendOptions = [o](CLI::App& command) {
        command
            .add_option("--baseline", o->trend.baselineSessions,
                        "Sesiones completas de la línea base (3 o más; 3 si no se indica)")
            ->check(CLI::Range(Reliability::MinSessions, 100));
        command.add_flag("--with-interrupted", o->trend.includeInterrupted,
                         "Cuenta también las sesiones interrumpidas o terminadas antes de tiempo");
    };
    trendOptions(show);
    show.callback([o, run, &pending] {
        if (o->athlete.empty() && !o->session)
            pending = [] { return Fail("Indique un atleta o --session N"); };
        else
            run(Show, Access::ReadOnly);
    });

    CLI::App& baseline = *history.add_subcommand(
        "baseline", "Elige las sesiones de la línea base de un ejercicio, o vuelve a la propuesta");
    baseline.add_option("athlete", o->athlete, "El nombre del atleta")->required();
    auto* chosen = baseline.add_option(
        "--sessions", o->sessions,
        "Las sesiones que forman la línea base, por su número (history show las numera)");
    auto* drill = baseline.add_option("--drill", o->drill,
                                      "El ejercicio (manual, colores, ir-no-ir...) cuya línea "
                                      "base vuelve a ser la propuesta");
    baseline
        .add_option("--group", o->group,
                    "Con --drill, sus ajustes cuando los hubo distintos: 1, 2... como en "
                    "la pantalla")
        ->check(CLI::PositiveNumber);
    baseline.add_flag("--proposed", o->proposed, "Vuelve a la línea base propuesta")
        ->excludes(chosen);
    chosen->excludes(drill);
    baseline.callback([run] { run(Baseline, Access::ReadWrite); });

    CLI::App& exportCmd =
        *history.add_subcommand("export", "A CSV (una fila por intento) o a libros de resultados");
    auto* who = exportCmd.add_option("--athlete", o->athlete, "Las sesiones de un atleta");
    exportCmd.add_option("--session", o->session, "Una sesión")->excludes(who);
    exportCmd.add_option("--csv", o->csv, "El archivo CSV que se escribe");
    exportCmd.add_option("--xls", o->xls, "La carpeta para un libro de resultados por sesión");
    exportCmd.callback([run] { run(Export, Access::ReadOnly); });

    CLI::App& report = *history.add_subcommand(
        "report", "El informe de un atleta en PDF: su tendencia, su línea base y el equipo");
    report.add_option("athlete", o->athlete, "El nombre del atleta")->required();
    report.add_option("--pdf", o->pdf, "El archivo PDF (informe-NOMBRE.pdf si no se indica)");
    trendOptions(report);
    report.callback([run] { run(Report, Access::ReadOnly); });

    CLI::App& importCmd =
        *history.add_subcommand("import", "Sesiones de un CSV escrito por export");
    importCmd.add_option("file", o->file, "El archivo CSV")->required();
    importCmd.callback([run] { run(Import, Access::ReadWrite); });

    CLI::App& sync = *history.add_subcommand(
        "sync", "Envía al servidor del club las sesiones que le faltan y trae sus atletas");
    sync.add_option("--club", o->club,
                    "El servidor del club, postgresql://usuario@servidor/base (si no, el de "
                    "--club o los ajustes)");
    sync.callback([run] { run(Sync, Access::ReadWrite); });

    CLI::App& merge = *history.add_subcommand(
        "merge", "Une dos atletas que son la misma persona (hechos en dos centrales)");
    merge.add_option("athlete", o->athlete, "El atleta que deja de existir")->required();
    merge.add_option("into", o->into, "El atleta en que se convierte")->required();
    merge.callback([run] { run(Merge, Access::ReadWrite); });
    return history;
}

}  // namespace Brellix
