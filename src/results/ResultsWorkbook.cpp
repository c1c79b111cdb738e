#include "results/ResultsWorkbook.h"

#include <cstdio>
#include <string>

#include "platform/text/ValueReading.h"
#include "results/AllOutSummary.h"
#include "results/AverageTime.h"
#include "results/GoNoGoSummary.h"

namespace Brellix {

namespace {

constexpr int DatosWidths[] = {6000, 12000};
constexpr int TiemposWidths[] = {9000, 18000};
constexpr int TodosWidths[] = {3000, 3000, 3000, 5000, 7000, 7000};
// The provenance columns, from ProvenanceColumn on, to the right of the original layout.
constexpr int ProvenanceColumn = 3;
constexpr int ProvenanceWidths[] = {12000, 6000, 6000, 4000, 7000};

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
                                 std::string cantModulos, std::vector<ResultRow> rows)
    : _nombre(std::move(nombre)),
      _descripcion(std::move(descripcion)),
      _cantModulos(std::move(cantModulos)),
      _rows(std::move(rows)) {}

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
    TRY(WriteRow(sheet, 0, {{0, title, "Nombre"}, {1, title, "Descripción"}}));
    return WriteRow(sheet, 1, {{0, body, _nombre}, {1, body, _descripcion}});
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
                  {7, title, "Tiempo por fotograma (ms)"}}));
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
                      {7, body, frame}}));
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
    TRY(SetWidths(sheet, DatosWidths));
    const GoNoGoSummary g = GoNoGoSummary::Of(_rows);
    char dprime[32], hitRate[32], falseAlarms[32];
    std::snprintf(dprime, sizeof dprime, "%.3f", g.DPrime());
    std::snprintf(hitRate, sizeof hitRate, "%.4f", g.HitRate());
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

ErrorOr<Workbook> ResultsWorkbook::Build() const {
    Workbook workbook;
    const CellStyle::Id title = TRY(GetTitleCellStyle(workbook));
    const CellStyle::Id body = TRY(GetBodyCellStyle(workbook));
    TRY(CreateSheetDatos(workbook, title, body));
    TRY(CreateSheetTiempos(workbook, title, body, SheetTiempos, _rows));
    if (AllOutSummary::IsAllOut(_rows))
        TRY(CreateSheetTodos(workbook, title, body));
    if (GoNoGoSummary::IsGoNoGo(_rows))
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
    return workbook;
}

}  // namespace Brellix
