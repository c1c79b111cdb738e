#include "history/TrialCsv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

#include "history/HistoryNames.h"
#include "history/SessionJson.h"
#include "history/TileLayout.h"
#include "history/Timestamp.h"
#include "history/TrialCheck.h"
#include "platform/text/Utf8.h"

namespace Brellix {

namespace {

enum Column {
    SessionUid,
    Athlete,
    Mode,
    StartedAt,
    EndedAt,
    TotalSeconds,
    Description,
    Settings,
    Layout,
    ProgramVersion,
    PicturePath,
    Hub,
    Sequence,
    Module,
    TileX,
    TileY,
    Symbol,
    StatusColumn,
    TimeMs,
    ClockColumn,
    FrameTimeMs,
    HubTimeMs,
    RttMs,
    UncertaintyMs,
    ElapsedS,
    // Added later, each with those after it: a file written before has the columns up to it.
    Player,
    SetNumber,
    Position,
    SetLength,
    VirtualModule,
    ColumnCount
};

std::string Number(double value) {
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string();
}

std::string Known(double value) {
    return value < 0 ? std::string() : Number(value);
}

void Field(std::string& out, std::string_view value) {
    if (value.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += value;
        return;
    }
    out += '"';
    for (char c : value) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void Row(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += ',';
        Field(out, fields[i]);
    }
    out += "\r\n";
}

// One record of the file and the line it starts on.
struct Record {
    std::vector<std::string> fields;
    int line = 1;
};

// Splits RFC 4180 text into records of fields.
ErrorOr<std::vector<Record>> Records(std::string_view text) {
    std::vector<Record> records;
    std::vector<std::string> record;
    int recordLine = 1;
    std::string field;
    bool quoted = false, wasQuoted = false;
    int line = 1;
    auto endField = [&] {
        record.push_back(std::move(field));
        field.clear();
        wasQuoted = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n')
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == '"') {
            if (!field.empty() || wasQuoted)
                return Error{"Comilla fuera de lugar en la línea " + std::to_string(line)};
            quoted = wasQuoted = true;
        } else if (c == ',') {
            endField();
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            endField();
            records.push_back({std::move(record), recordLine});
            record.clear();
            recordLine = ++line;
        } else {
            if (wasQuoted)
                return Error{"Texto tras una comilla de cierre en la línea " +
                             std::to_string(line)};
            field += c;
        }
    }
    if (quoted)
        return Error{"Falta una comilla de cierre al final del archivo"};
    if (!field.empty() || !record.empty() || wasQuoted) {
        endField();
        records.push_back({std::move(record), recordLine});
    }
    return records;
}

struct Reader {
    const std::vector<std::string>& fields;
    int line;
    std::string problem;

    const std::string& operator[](Column c) const { return fields[static_cast<std::size_t>(c)]; }

    // A finite number; an empty field is `unknown`.
    double Real(Column c, double unknown) {
        const std::string& text = (*this)[c];
        if (text.empty())
            return unknown;
        double value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
            Fail(c, text, "no es un número finito");
            return unknown;
        }
        return value;
    }
    // A finite number from 0 up; an empty field is unknown (-1).
    double Duration(Column c) {
        const double value = Real(c, -1);
        if (!(*this)[c].empty() && value < 0) {
            Fail(c, (*this)[c], "una duración negativa");
            return -1;
        }
        return value;
    }
    // An empty field is `unknown`.
    int Int(Column c, int unknown) { return (*this)[c].empty() ? unknown : Int(c); }
    int Int(Column c) {
        const std::string& text = (*this)[c];
        int value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            Fail(c, text, "no es un número entero");
        return value;
    }
    void Fail(Column c, std::string_view text, std::string_view why) {
        Fail(TrialCsv::Columns()[static_cast<std::size_t>(c)], text, why);
    }
    void Fail(std::string_view column, std::string_view text, std::string_view why) {
        if (!problem.empty())
            return;
        // A pasted field may be long: the start of it says which one it is.
        constexpr std::size_t Shown = 60;
        const std::string shown =
            text.size() > Shown ? std::string(text.substr(0, Shown)) + "…" : std::string(text);
        problem = "Valor no válido en la línea " + std::to_string(line) + ", columna " +
                  std::string(column) + " (" + std::string(why) + "): «" + shown + "»";
    }
};

// What the reader keeps of each session while its rows come.
std::size_t ColumnIndex(std::string_view name) {
    const auto& columns = TrialCsv::Columns();
    return static_cast<std::size_t>(std::find(columns.begin(), columns.end(), name) -
                                    columns.begin());
}

struct Seen {
    double timeoutS = 0;
    std::set<int> sequences;
};

}  // namespace

const std::vector<std::string_view>& TrialCsv::Columns() {
    static const std::vector<std::string_view> columns = {
        "session_uid",   "athlete",     "mode",     "started_at",     "ended_at",
        "total_seconds", "description", "settings", "layout",         "program_version",
        "picture_path",  "hub",         "sequence", "module",         "tile_x",
        "tile_y",        "symbol",      "status",   "time_ms",        "clock",
        "frame_time_ms", "hub_time_ms", "rtt_ms",   "uncertainty_ms", "elapsed_s",
        "player",        "set_number",  "position", "set_length",     "virtual_module"};
    return columns;
}

std::string TrialCsv::Write(const std::vector<Session>& sessions) {
    std::string out;
    Row(out, std::vector<std::string>(Columns().begin(), Columns().end()));
    for (const Session& entry : sessions) {
        const SessionRecord& s = entry.session;
        const std::vector<std::string> head = {s.uid,
                                               s.athlete,
                                               std::string(HistoryNames::Of(s.mode)),
                                               s.startedAt,
                                               s.endedAt,
                                               Known(s.totalSeconds),
                                               s.description,
                                               s.settings,
                                               TileLayout::Write(s.layout),
                                               s.programVersion,
                                               s.picturePath,
                                               s.hub};
        if (entry.trials.empty()) {
            std::vector<std::string> fields = head;
            fields.resize(ColumnCount);
            Row(out, fields);
        }
        for (const TrialRecord& t : entry.trials) {
            std::vector<std::string> fields = head;
            for (std::string value :
                 {std::to_string(t.sequence), std::to_string(t.module), Number(t.tileX),
                  Number(t.tileY), t.symbol, std::string(HistoryNames::Of(t.status)),
                  Known(t.timeMs), std::string(HistoryNames::Of(t.clock)), Known(t.frameTimeMs),
                  Known(t.hubTimeMs), Known(t.rttMs), Known(t.uncertaintyMs),
                  Number(t.elapsedSeconds), std::to_string(t.player),
                  t.set < 0 ? "" : std::to_string(t.set), std::to_string(t.position),
                  std::to_string(t.length), std::to_string(t.virtualModule ? 1 : 0)})
                fields.push_back(std::move(value));
            Row(out, fields);
        }
    }
    return out;
}

ErrorOr<std::vector<TrialCsv::Session>> TrialCsv::Read(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);  // written by a spreadsheet that adds a byte-order mark
    // Names and descriptions go into the store and out to every screen and file: a file saved
    // in another encoding (Latin-1, say) is refused where it first is not UTF-8.
    for (std::size_t at = 0; at < text.size();) {
        const Utf8::Character c = Utf8::At(text, at);
        if (!c.valid) {
            const auto line =
                1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n');
            return Error{"El archivo no es texto UTF-8: la línea " + std::to_string(line) +
                         " tiene bytes que no lo son (guárdelo como UTF-8)"};
        }
        at += c.size;
    }
    std::vector<Record> records = TRY(Records(text));
    if (records.empty())
        return Error{"El archivo está vacío"};
    const auto& header = records.front().fields;
    // The columns of this version, or of one before the player's, the set's or the virtual
    // module's.
    const std::size_t width = header.size();
    if ((width != Columns().size() && width != Player && width != SetNumber &&
         width != VirtualModule) ||
        !std::equal(header.begin(), header.end(), Columns().begin()))
        return Error{"La primera línea no tiene las columnas del historial"};

    std::vector<Session> sessions;
    std::vector<Seen> seen;
    std::map<std::string, std::size_t> byUid;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const auto& fields = records[r].fields;
        const int line = records[r].line;
        if (fields.size() == 1 && fields[0].empty())
            continue;  // a blank line
        if (fields.size() != width)
            return Error{"La línea " + std::to_string(line) + " tiene " +
                         std::to_string(fields.size()) + " columnas en vez de " +
                         std::to_string(width)};
        Reader read{fields, line, {}};
        if (read[SessionUid].empty())
            return Error{"Falta session_uid en la línea " + std::to_string(line)};
        auto [at, isNew] = byUid.try_emplace(read[SessionUid], sessions.size());
        if (isNew) {
            SessionRecord s;
            s.uid = read[SessionUid];
            s.athlete = read[Athlete];
            auto mode = HistoryNames::Mode(read[Mode]);
            if (!mode)
                read.Fail(Mode, read[Mode], "un ejercicio desconocido");
            s.mode = mode.value_or(GameMode::None);
            s.startedAt = read[StartedAt];
            if (!Timestamp::Parse(s.startedAt))
                read.Fail(StartedAt, s.startedAt, "no es una fecha del historial");
            s.endedAt = read[EndedAt];
            if (!s.endedAt.empty() && !Timestamp::Parse(s.endedAt))
                read.Fail(EndedAt, s.endedAt, "no es una fecha del historial");
            s.totalSeconds = read.Duration(TotalSeconds);
            if (s.totalSeconds > TrialCheck::MaxSeconds)
                read.Fail(TotalSeconds, read[TotalSeconds], "más de un día");
            s.description = read[Description];
            s.settings = read[Settings];
            auto settings = SessionJson::SettingsOf(s.settings);
            if (settings.IsError())
                read.Fail(Settings, s.settings, settings.GetError().message);
            if (auto layout = TileLayout::Read(read[Layout]))
                s.layout = layout.ReleaseValue();
            else
                read.Fail(Layout, read[Layout], layout.GetError().message);
            s.programVersion = read[ProgramVersion];
            s.picturePath = read[PicturePath];
            s.hub = read[Hub];
            sessions.push_back({std::move(s), {}});
            seen.push_back({settings.IsError() ? 0.0 : settings->timeoutS, {}});
        }
        if (!read[Sequence].empty()) {
            TrialRecord t;
            t.sequence = read.Int(Sequence);
            if (!seen[at->second].sequences.insert(t.sequence).second)
                read.Fail(Sequence, read[Sequence], "repetida en la sesión");
            t.module = read.Int(Module);
            t.tileX = read.Real(TileX, 0);
            t.tileY = read.Real(TileY, 0);
            t.symbol = read[Symbol];
            auto status = HistoryNames::Status(read[StatusColumn]);
            if (!status)
                read.Fail(StatusColumn, read[StatusColumn], "un resultado desconocido");
            t.status = status.value_or(Secuencia::FailReason::None);
            t.timeMs = read.Duration(TimeMs);
            auto clock = HistoryNames::Clock(read[ClockColumn]);
            if (!clock)
                read.Fail(ClockColumn, read[ClockColumn], "un reloj desconocido");
            t.clock = clock.value_or(Secuencia::Clock::Frame);
            t.frameTimeMs = read.Duration(FrameTimeMs);
            t.hubTimeMs = read.Duration(HubTimeMs);
            t.rttMs = read.Duration(RttMs);
            t.uncertaintyMs = read.Duration(UncertaintyMs);
            t.elapsedSeconds = read.Real(ElapsedS, 0);
            if (width > Player)
                t.player = read.Int(Player);
            if (width > SetNumber) {
                t.set = read.Int(SetNumber, -1);
                t.position = read.Int(Position);
                t.length = read.Int(SetLength);
            }
            if (width > VirtualModule) {
                const int mark = read.Int(VirtualModule);
                if (mark != 0 && mark != 1)
                    read.Fail(VirtualModule, read[VirtualModule], "no es 0 ni 1");
                t.virtualModule = mark == 1;
            }
            if (auto wrong = TrialCheck::Of(t, seen[at->second].timeoutS))
                read.Fail(wrong->column, fields[ColumnIndex(wrong->column)], wrong->why);
            sessions[at->second].trials.push_back(std::move(t));
        }
        if (!read.problem.empty())
            return Error{read.problem};
    }
    return sessions;
}

}  // namespace Brellix
