#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ErrorOr.h"
#include "platform/spreadsheet/CellStyle.h"
#include "platform/spreadsheet/Sheet.h"
#include "platform/spreadsheet/Workbook.h"
#include "records/GameMode.h"
#include "results/ResultRow.h"

namespace Brellix {

// The content of the results workbook, built from the listed rows and the three texts typed on the
// results screen. No widget is involved: the results screen hands over its texts and rows.
//
// Sheets, in order: "Datos" (name and description), "Tiempo de ejecución" (every row and the
// average), then, by the drill's summary: for an all-out game, "Todos" (each set's
// touches and time), for a go/no-go game "Ir - No ir" (its counts and d'), then "Secuencia ordenada
// k" for k = 1..m (the rows whose target was module k), where m is the module-count text read as a
// whole number (text that is not one counts as 0), and last, for a memory game, "Memoria", or for
// a duel, "Duelo" (each player's counts, mean and the winner, then every light with its player).
class ResultsWorkbook {
  public:
    static constexpr std::string_view SheetDatos = "Datos";
    static constexpr std::string_view SheetTiempos = "Tiempo de ejecución";
    static constexpr std::string_view SheetOrdenadaPrefix = "Secuencia ordenada ";
    // After "Tiempo de ejecución" in a go/no-go game's workbook: its counts, rates and d'.
    static constexpr std::string_view SheetIrNoIr = "Ir - No ir";
    // Likewise in an all-out game's: every set's touches in order, their splits and the set's time.
    static constexpr std::string_view SheetTodos = "Todos";
    // After every other sheet in a memory game's: each round's steps and how it ended, then the
    // longest sequence, the mean time between touches and the errors at each position.
    static constexpr std::string_view SheetMemoria = "Memoria";
    // The last sheet of a duel's workbook.
    static constexpr std::string_view SheetDuelo = "Duelo";

    // `mode` is the drill the rows come from: its summary (DrillCatalog) names its own sheet.
    ResultsWorkbook(std::string nombre, std::string descripcion, std::string cantModulos,
                    std::vector<ResultRow> rows, GameMode mode = GameMode::None,
                    std::array<std::string, 2> players = {});

    // The whole workbook.
    ErrorOr<Workbook> Build() const;

    // The steps Build is made of, usable one by one.
    static ErrorOr<CellStyle::Id> GetTitleCellStyle(Workbook& workbook);
    static ErrorOr<CellStyle::Id> GetBodyCellStyle(Workbook& workbook);
    Status CreateSheetDatos(Workbook& workbook, CellStyle::Id title, CellStyle::Id body) const;
    static Status CreateSheetTiempos(Workbook& workbook, CellStyle::Id title, CellStyle::Id body,
                                     std::string_view sheetName, std::span<const ResultRow> rows);
    Status CreateSheetTodos(Workbook& workbook, CellStyle::Id title, CellStyle::Id body) const;
    Status CreateSheetMemoria(Workbook& workbook, CellStyle::Id title, CellStyle::Id body) const;
    Status CreateSheetIrNoIr(Workbook& workbook, CellStyle::Id title, CellStyle::Id body) const;
    Status CreateSheetDuelo(Workbook& workbook, CellStyle::Id title, CellStyle::Id body) const;
    static ErrorOr<Sheet::Cell> SetCellValue(const Sheet::Row& row, CellStyle::Id style, int column,
                                             std::string_view text);

  private:
    std::string _nombre;
    std::string _descripcion;
    std::string _cantModulos;
    std::vector<ResultRow> _rows;
    GameMode _mode;
    std::array<std::string, 2> _players;  // a duel's, by player number - 1
};

}  // namespace Brellix
