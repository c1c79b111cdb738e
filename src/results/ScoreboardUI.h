#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Ref.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "records/GameListing.h"
#include "records/Secuencia.h"
#include "results/ReactionTimePlot.h"
#include "results/ResultRow.h"
#include "results/ResultsWorkbook.h"
#include "results/ScoreboardItem.h"

namespace Brellix {

class ShareSheet;

// The results list of a finished game (one row per sequence, the total and the average time, a
// plot of the reaction times) and what leaves the hub from it: the picture of the layout board
// and the results workbook, saved together in the user's documents (resultsFolder) and handed to
// the share sheet. The game controller fills it with ListarItems; the screen's controls call
// CapturarPantalla, ShareResults and OpenResultsFolder.
class ScoreboardUI : public Component {
  public:
    static constexpr std::string_view sandboxFileName = "arenero.png";
    // Between asking for the layout picture and showing the next screen.
    static constexpr float CaptureDelay = 0.25f;

    // The template row: an object with a ScoreboardItem (one is added when it has none).
    ObjectTemplate itemTemplate;
    // The scrolling container the rows go into, in list order.
    Ref<Object> scrollViewContent;
    Ref<Text> totalTimeText;
    Ref<Text> promedioTotalText;
    Ref<Text> anticipacionesText;  // how many touches were false starts; optional
    // How the sequences ended, counted: correct, time-outs, wrong touches, anticipations,
    // dropouts (and a drill's own endings); optional.
    Ref<Text> countsText;
    Ref<ReactionTimePlot> reactionPlot;
    Ref<Text> drillSummaryText;  // a drill's own reading (go/no-go: counts and d'); optional

    Ref<InputField> nameInput;
    Ref<InputField> descriptionInput;
    Ref<InputField> cantModulosInput;  // kept to 0..maxModules when its editing ends
    int maxModules = 16;               // the modules of the game listed last

    // Where the files of the last share went, or why there are none.
    Ref<Text> shareStatusText;
    Ref<ShareSheet> shareSheet;

    // Replaces the list by one row per sequence of a finished game, in order, with the reading
    // of its drill (its summary and workbook sheet).
    void ListarItems(const GameListing& listing);
    // The same for rows of no drill in particular; `tiempo` is the total time in seconds.
    void ListarItems(std::span<const Secuencia> secuencias, double tiempo);
    // Clock text of the mean touch time of the correct rows, or "-" when there is none.
    static std::string GetAverageTime(std::span<const Ref<ScoreboardItem>> rows);
    const std::vector<Ref<ScoreboardItem>>& Items() const { return _items; }

    // Takes the picture of the screen as drawn in this frame, then shows `go` a quarter of a
    // second later.
    void CapturarPantalla(Object& go);
    // Writes the workbook of the current list and texts and hands it, with the layout picture when
    // there is one, to the share sheet. The outcome is shown in shareStatusText.
    void ShareResults();
    // Shows the results folder (creating it) through the share sheet; a failure is shown.
    void OpenResultsFolder();
    // Empties the line of the last share: a new game's results are not in those files.
    void ClearShareStatus();
    // The module count as a whole number within 0..maxModules (text that is none counts 0).
    int ModuleCount() const;

    // Where a share saves: $XDG_DOCUMENTS_DIR/Brellix, else ~/Documents/Brellix. The full path
    // of the layout picture as the board screen takes it.
    static std::filesystem::path resultsFolder();
    static std::filesystem::path sandboxPath();

    // The workbook a share would write now, from the listed game and the typed texts.
    ResultsWorkbook Contents() const;
    // The files of the last share that wrote its workbook; empty before one.
    const std::vector<std::filesystem::path>& SharedFiles() const { return _sharedFiles; }
    // A list is shown whose workbook has not been saved yet.
    bool HasUnsharedResults() const { return _listed && !_savedSinceListed; }

  protected:
    void Update() override;

  private:
    void ShowNextScreen();
    ShareSheet* Sheet() const;
    void ShowShareStatus(std::string text);
    static std::vector<ResultRow> RowsOf(std::span<const Ref<ScoreboardItem>> items);
    // The mean time shown: of the correct rows, or one for each of a duel's players.
    std::string AverageText(std::span<const ResultRow> rows) const;

    std::vector<Ref<ScoreboardItem>> _items;
    // The listed game's rows, made from its listing: what the summary, the plot and the workbook
    // read (the items only show them).
    std::vector<ResultRow> _rows;
    GameMode _mode = GameMode::None;
    std::array<std::string, 2> _players;
    bool _listed = false;
    bool _savedSinceListed = false;
    Ref<Object> _nextScreen;
    std::vector<std::filesystem::path> _sharedFiles;
};

}  // namespace Brellix
