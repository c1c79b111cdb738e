#include "results/ResultsWorkbook.h"

#include <cstdio>
#include <set>
#include <string>

#include "platform/text/ValueReading.h"
#include "records/DrillFacts.h"
#include "results/AllOutSummary.h"
#include "results/AverageTime.h"
#include "results/ClockText.h"
#include "results/DuelSummary.h"
#include "results/GoNoGoSummary.h"
#include "results/MemorySummary.h"

namespace Brellix {

namespace {

constexpr int DatosWidths[] = {6000, 12000, 8000};
constexpr int IrNoIrWidths[] = {6000, 12000};
constexpr int TiemposWidths[] = {9000, 18000};
constexpr int TodosWidths[] = {3000, 3000, 3000, 5000, 7000, 7000};
constexpr int MemoriaWidths[] = {9000, 3500, 3500, 3500, 6000, 4500, 9000};
constexpr int DueloWidths[] = {10000, 7000, 7000, 6000, 4000};
// The provenance columns, from ProvenanceColumn on, to the right of the original layout.
constexpr int ProvenanceColumn = 3;
constexpr int ProvenanceWidths[] = {12000, 6000, 6000, 4000, 7000, 5000};

// The modules whose trials a virtual module played, "1, 3", or "ninguno": a demonstration is
// told from the athlete's own game on the workbook's first sheet.
std::string VirtualModules(std::span<const ResultRow> rows) {
    std::set<int> modules;
    for (const ResultRow& row : rows)
        if (row.virtualModule())
            modules.insert(row.sequence());
    std::string text;
    for (int module : modules)
        text += (text.empty() ? "" : ", ") + std::to_string(module);
    return text.empty() ? "ninguno" : text;
}

// Milliseconds with three decimals; "-" where the row has no such value.
std::string Millis(double ms) {
    if (ms < 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", ms);
    return text;
}

CellStyle Boxed() {
    CellStyle style;
    style.borders = CellStyle::Borders::All();
    style.horizontal = CellStyle::Horizontal::Centre;
    style.vertical = CellStyle::Vertical::Centre;
    return style;
}

Status SetWidths(Sheet& sheet, std::span<const int> widths, int first = 0) {
    for (std::size_t column = 0; column < widths.size(); ++column)
        TRY(sheet.SetColumnWidth(first + static_cast<int>(column), widths[column]));
    return {};
}

// Writes the texts of one row, each in its (column, style); stops at the first failure.
struct Text {
    int column;
    CellStyle::Id style;
    std::string_view text;
};

Status WriteRow(Sheet& sheet, int index, std::initializer_list<Text> cells) {
    const Sheet::Row row = TRY(sheet.CreateRow(index));
    for (const Text& cell : cells)
        TRY(ResultsWorkbook::SetCellValue(row, cell.style, cell.column, cell.text));
    return {};
}

}  // namespace

ResultsWorkbook::ResultsWorkbook(std::string nombre, std::string descripcion,
                                 std::string cantModulos, std::vector<ResultRow> rows,
                                 GameMode mode, std::array<std::string, 2> players)
    : _nombre(std::move(nombre)),
      _descripcion(std::move(descripcion)),
      _cantModulos(std::move(cantModulos)),
      _rows(std::move(rows)),
      _mode(mode),
      _players(std::move(players)) {}

ErrorOr<CellStyle::Id> ResultsWorkbook::GetTitleCellStyle(Workbook& workbook) {
    CellStyle style = Boxed();
    style.fill = CellStyle::Colour::Blue;
    style.font = {.bold = true, .colour = CellStyle::Colour::White};
    return workbook.CreateCellStyle(style);
}

ErrorOr<CellStyle::Id> ResultsWorkbook::GetBodyCellStyle(Workbook& workbook) {
    CellStyle style = Boxed();
    style.wrap = true;
    style.fill = CellStyle::Colour::Grey25;
    style.font = {.bold = false, .colour = CellStyle::Colour::Black};
    return workbook.CreateCellStyle(style);
}

ErrorOr<Sheet::Cell> ResultsWorkbook::SetCellValue(const Sheet::Row& row, CellStyle::Id style,
                                                   int column, std::string_view text) {
    const Sheet::Cell cell = TRY(row.CreateCell(column));
    TRY(cell.SetCellStyle(style));
    TRY(cell.SetCellValue(text));
    return cell;
}

Status ResultsWorkbook::CreateSheetDatos(Workbook& workbook, CellStyle::Id title,
                                         CellStyle::Id body) const {
    Sheet& sheet = *TRY(workbook.CreateSheet(SheetDatos));
    TRY(SetWidths(sheet, DatosWidths));
    TRY(WriteRow(
        sheet, 0,
        {{0, title, "Nombre"}, {1, title, "Descripción"}, {2, title, "Módulos virtuales"}}));
    return WriteRow(
        sheet, 1, {{0, body, _nombre}, {1, body, _descripcion}, {2, body, VirtualModules(_rows)}});
}

Status ResultsWorkbook::CreateSheetTiempos(Workbook& workbook, CellStyle::Id title,
                                           CellStyle::Id body, std::string_view sheetName,
                                           std::span<const ResultRow> rows) {
    Sheet& sheet = *TRY(workbook.CreateSheet(sheetName));
    TRY(SetWidths(sheet, TiemposWidths));
    TRY(SetWidths(sheet, ProvenanceWidths, ProvenanceColumn));
    const std::string clockTitle = "Reloj (" + std::string(ResultRow::ClockLegend) + ")";
    TRY(WriteRow(sheet, 0,
                 {{0, title, "Secuencia"},
                  {1, title, "Estado"},
                  {2, title, "Tiempo"},
                  {3, title, clockTitle},
                  {4, title, "Tiempo medido (ms)"},
                  {5, title, "Incertidumbre (ms)"},
                  {6, title, "RTT (ms)"},
                  {7, title, "Tiempo por fotograma (ms)"},
                  {8, title, "Módulo virtual"}}));
    const int n = static_cast<int>(rows.size());
    for (int r = 1; r <= n; ++r) {
        const ResultRow& row = rows[r - 1];
        const bool timed = row.Timed();
        const std::string measured = timed ? Millis(row.seconds() * 1000) : "-";
        const std::string uncertainty = timed ? Millis(row.uncertaintyMs()) : "-";
        const std::string rtt = timed ? Millis(row.rttMs()) : "-";
        const std::string frame =
            timed && row.frameTime() >= 0 ? Millis(row.frameTime() * 1000) : "-";
        TRY(WriteRow(sheet, r,
                     {{0, body, row.SequenceText()},
                      {1, body, row.StatusText()},
                      {2, body, row.TimeText()},
                      {3, body, timed ? row.ClockMark() : "-"},
                      {4, body, measured},
                      {5, body, uncertainty},
                      {6, body, rtt},
                      {7, body, frame},
                      {8, body, row.VirtualText()}}));
    }
    // The average row has no middle cell; the false starts are counted to its right.
    return WriteRow(sheet, n + 1,
                    {{0, title, "Tiempo Promedio"},
                     {2, body, AverageTime::GetAverageTime(rows)},
                     {3, title, "Anticipaciones"},
                     {4, body, std::to_string(AverageTime::Anticipations(rows))}});
}

Status ResultsWorkbook::CreateSheetIrNoIr(Workbook& workbook, CellStyle::Id title,
                                          CellStyle::Id body) const {
    Sheet& sheet = *TRY(workbook.CreateSheet(SheetIrNoIr));
    TRY(SetWidths(sheet, IrNoIrWidths));
    const GoNoGoSummary g = GoNoGoSummary::Of(_rows);
    char dprime[32] = "sin d′", hitRate[32] = "-", falseAlarms[32] = "-";
    if (g.HasDPrime())
        std::snprintf(dprime, sizeof dprime, "%.3f", g.DPrime());
    if (g.hits + g.misses > 0)
        std::snprintf(hitRate, sizeof hitRate, "%.4f", g.HitRate());
    if (g.commissions + g.correctRejections > 0)
        std::snprintf(falseAlarms, sizeof falseAlarms, "%.4f", g.FalseAlarmRate());
    const std::string meanHit =
        g.meanHitSeconds >= 0 ? Millis(g.meanHitSeconds * 1000) : std::string("-");
    const std::pair<std::string_view, std::string> lines[] = {
        {"Aciertos", std::to_string(g.hits)},
        {"Omisiones", std::to_string(g.misses)},
        {"Errores de comisión", std::to_string(g.commissions)},
        {"Rechazos correctos", std::to_string(g.correctRejections)},
        {"Tiempo medio de los aciertos (ms)", meanHit},
        {"Tasa de aciertos (corregida)", hitRate},
        {"Tasa de falsas alarmas (corregida)", falseAlarms},
        {"d′ (log-lineal: +0,5 a cada cuenta, +1 a cada total)", dprime},
    };
    int r = 0;
    for (const auto& [name, value] : lines)
        TRY(WriteRow(sheet, r++, {{0, title, name}, {1, body, value}}));
    return {};
}

Status ResultsWorkbook::CreateSheetTodos(Workbook& workbook, CellStyle::Id title,
                                         CellStyle::Id body) const {
    Sheet& sheet = *TRY(workbook.CreateSheet(SheetTodos));
    TRY(SetWidths(sheet, TodosWidths));
    TRY(WriteRow(sheet, 0,
                 {{0, title, "Serie"},
                  {1, title, "Orden"},
                  {2, title, "Módulo"},
                  {3, title, "Parcial (ms)"},
                  {4, title, "Desde el anterior (ms)"},
                  {5, title, "Tiempo de la serie (ms)"}}));
    int r = 1;
    for (const AllOutSummary::Set& set : AllOutSummary::Of(_rows).sets) {
        const std::string round = std::to_string(set.round);
        int order = 0;
        for (const AllOutSummary::Split& t : set.touches) {
            TRY(WriteRow(sheet, r++,
                         {{0, body, round},
                          {1, body, std::to_string(++order)},
                          {2, body, std::to_string(t.module)},
                          {3, body, Millis(t.split * 1000)},
                          {4, body, Millis(t.interval * 1000)},
                          {5, body, "-"}}));
        }
        for (int module : set.missed) {
            TRY(WriteRow(sheet, r++,
                         {{0, body, round},
                          {1, body, "-"},
                          {2, body, std::to_string(module)},
                          {3, body, "-"},
                          {4, body, "-"},
                          {5, body, "-"}}));
        }
        TRY(WriteRow(sheet, r++,
                     {{0, title, round},
                      {1, title, "Total"},
                      {5, body, set.Cleared() ? Millis(set.clearTime * 1000) : "-"}}));
    }
    return {};
}

Status ResultsWorkbook::CreateSheetMemoria(Workbook& workbook, CellStyle::Id title,
                                           CellStyle::Id body) const {
    Sheet& sheet = *TRY(workbook.CreateSheet(SheetMemoria));
    TRY(SetWidths(sheet, MemoriaWidths));
    TRY(WriteRow(sheet, 0,
                 {{0, title, "Ronda"},
                  {1, title, "Longitud"},
                  {2, title, "Posición"},
                  {3, title, "Módulo"},
                  {4, title, "Estado"},
                  {5, title, "Tiempo (ms)"},
                  {6, title, "Resultado de la ronda"}}));
    int r = 1;
    const MemorySummary summary = MemorySummary::Of(_rows);
    for (const MemorySummary::Round& round : summary.rounds) {
        const std::string number = std::to_string(round.round);
        const std::string length = std::to_string(round.length);
        const std::string ending = MemorySummary::EndingText(round);
        for (const ResultRow* step : round.steps) {
            const std::string position = std::to_string(step->position());
            const std::string module = std::to_string(step->sequence());
            const std::string time = step->Timed() ? Millis(step->seconds() * 1000) : "-";
            // The round's ending beside its last step.
            if (step == round.steps.back())
                TRY(WriteRow(sheet, r++,
                             {{0, body, number},
                              {1, body, length},
                              {2, body, position},
                              {3, body, module},
                              {4, body, step->StatusText()},
                              {5, body, time},
                              {6, body, ending}}));
            else
                TRY(WriteRow(sheet, r++,
                             {{0, body, number},
                              {1, body, length},
                              {2, body, position},
                              {3, body, module},
                              {4, body, step->StatusText()},
                              {5, body, time}}));
        }
    }
    // The reading of the whole game under the rounds, one empty row apart.
    ++r;
    const double mean = summary.MeanInterval();
    TRY(WriteRow(
        sheet, r++,
        {{0, title, "Secuencia más larga"}, {1, body, std::to_string(summary.Longest())}}));
    TRY(WriteRow(sheet, r++,
                 {{0, title, "Tiempo medio entre toques (ms)"},
                  {1, body, mean < 0 ? "-" : Millis(mean * 1000)}}));
    const std::vector<int> errors = summary.ErrorsByPosition();
    for (std::size_t p = 0; p < errors.size(); ++p)
        TRY(WriteRow(sheet, r++,
                     {{0, title, "Errores en la posición " + std::to_string(p + 1)},
                      {1, body, std::to_string(errors[p])}}));
    return {};
}

Status ResultsWorkbook::CreateSheetDuelo(Workbook& workbook, CellStyle::Id title,
                                         CellStyle::Id body) const {
    Sheet& sheet = *TRY(workbook.CreateSheet(SheetDuelo));
    TRY(SetWidths(sheet, DueloWidths));
    const DuelSummary duel = DuelSummary::Of(_rows, _players);
    const DuelSummary::Player& a = duel.players[0];
    const DuelSummary::Player& b = duel.players[1];
    auto mean = [](const DuelSummary::Player& p) {
        return p.meanTicks ? Millis(static_cast<double>(*p.meanTicks) /
                                    static_cast<double>(ClockText::TicksPerMillisecond))
                           : std::string("-");
    };
    // Each player's column of counts, then the winner under them.
    const std::string counts[][3] = {
        {"Jugador", a.name, b.name},
        {"Aciertos", std::to_string(a.hits), std::to_string(b.hits)},
        {"Omisiones", std::to_string(a.misses), std::to_string(b.misses)},
        {"Errores (anticipaciones)", std::to_string(a.errors), std::to_string(b.errors)},
        {"Módulo desconectado", std::to_string(a.dropped), std::to_string(b.dropped)},
        {"Tiempo medio de los aciertos (ms)", mean(a), mean(b)},
    };
    int r = 0;
    for (const auto& line : counts) {
        const CellStyle::Id style = r == 0 ? title : body;
        TRY(WriteRow(sheet, r++, {{0, title, line[0]}, {1, style, line[1]}, {2, style, line[2]}}));
    }
    TRY(WriteRow(sheet, r++, {{0, title, "Resultado"}, {1, body, duel.Verdict()}}));
    ++r;  // a blank row before the lights
    TRY(WriteRow(sheet, r++,
                 {{0, title, "Duelo"},
                  {1, title, "Jugador"},
                  {2, title, "Módulo"},
                  {3, title, "Estado"},
                  {4, title, "Tiempo (ms)"}}));
    for (const ResultRow& row : _rows) {
        if (row.player() < 1 || row.player() > 2)
            continue;
        TRY(WriteRow(sheet, r++,
                     {{0, body, row.round() >= 0 ? std::to_string(row.round()) : "-"},
                      {1, body, _players[static_cast<std::size_t>(row.player() - 1)]},
                      {2, body, row.SequenceText()},
                      {3, body, row.StatusText()},
                      {4, body, row.Timed() ? Millis(row.seconds() * 1000) : "-"}}));
    }
    return {};
}

ErrorOr<Workbook> ResultsWorkbook::Build() const {
    Workbook workbook;
    const CellStyle::Id title = TRY(GetTitleCellStyle(workbook));
    const CellStyle::Id body = TRY(GetBodyCellStyle(workbook));
    TRY(CreateSheetDatos(workbook, title, body));
    TRY(CreateSheetTiempos(workbook, title, body, SheetTiempos, _rows));
    const DrillSummary summary = DrillCatalog::Of(_mode).summary;
    if (summary == DrillSummary::AllOut)
        TRY(CreateSheetTodos(workbook, title, body));
    if (summary == DrillSummary::GoNoGo)
        TRY(CreateSheetIrNoIr(workbook, title, body));

    const int modules = ValueReading::Int32(_cantModulos).value_or(0);
    std::vector<ResultRow> ofModule;
    for (int k = 1; k <= modules; ++k) {
        ofModule.clear();
        for (const ResultRow& row : _rows) {
            if (row.sequence() == k)
                ofModule.push_back(row);
        }
        const std::string name = std::string(SheetOrdenadaPrefix) + std::to_string(k);
        TRY(CreateSheetTiempos(workbook, title, body, name, ofModule));
    }
    if (summary == DrillSummary::Memory)
        TRY(CreateSheetMemoria(workbook, title, body));
    if (summary == DrillSummary::Duel)
        TRY(CreateSheetDuelo(workbook, title, body));
    return workbook;
}

}  // namespace Brellix
