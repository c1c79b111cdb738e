#include "results/ScoreboardUI.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "platform/engine/Callback.h"
#include "platform/engine/Object.h"
#include "platform/engine/Timer.h"
#include "platform/files/AppFolders.h"
#include "platform/files/SystemReason.h"
#include "platform/log/Log.h"
#include "platform/media/ScreenCapture.h"
#include "platform/share/ShareSheet.h"
#include "platform/text/ValueReading.h"
#include "platform/ui/ScrollView.h"
#include "records/DrillFacts.h"
#include "results/AllOutSummary.h"
#include "results/AverageTime.h"
#include "results/ClockText.h"
#include "results/DuelSummary.h"
#include "results/GoNoGoSummary.h"
#include "results/MemorySummary.h"
#include "results/ResultCounts.h"
#include "results/ResultsFile.h"

namespace Brellix {

namespace {

std::string TextOf(const Ref<InputField>& field) {
    const InputField* input = field.Get();
    return input ? input->text : std::string();
}

void Write(const Ref<Text>& label, std::string value) {
    if (Text* text = label.Get())
        text->text = std::move(value);
}

// A drill's own reading of its rows; empty for a drill without one.
std::string SummaryText(GameMode mode, std::span<const ResultRow> rows,
                        const std::array<std::string, 2>& players) {
    switch (DrillCatalog::Of(mode).summary) {
        case DrillSummary::Memory:
            return MemorySummary::Of(rows).Text();
        case DrillSummary::Duel:
            return DuelSummary::Of(rows, players).Text();
        case DrillSummary::AllOut:
            return AllOutSummary::Of(rows).Text();
        case DrillSummary::GoNoGo:
            return GoNoGoSummary::Of(rows).Text();
        case DrillSummary::None:
            break;
    }
    return "";
}

}  // namespace

void ScoreboardUI::Update() {
    // An opener that starts but then fails says so only later.
    if (ShareSheet* sheet = Sheet()) {
        if (std::optional<Error> failure = sheet->TakeLateFailure()) {
            if (Text* status = shareStatusText.Get())
                status->text += (status->text.empty() ? "" : "\n") + failure->message;
        }
    }
}

ShareSheet* ScoreboardUI::Sheet() const {
    return shareSheet ? shareSheet.Get() : ShareSheet::Installed();
}

int ScoreboardUI::ModuleCount() const {
    const InputField* field = cantModulosInput.Get();
    std::optional<int> n = field ? ValueReading::Int32Nearest(field->text) : std::nullopt;
    return std::clamp(n.value_or(0), 0, std::max(0, maxModules));
}

void ScoreboardUI::ClearShareStatus() {
    Write(shareStatusText, "");
    _sharedFiles.clear();
}

void ScoreboardUI::ListarItems(std::span<const Secuencia> secuencias, double tiempo) {
    ListarItems(GameListing{GameMode::None, {secuencias.begin(), secuencias.end()}, tiempo, {}});
}

void ScoreboardUI::ListarItems(const GameListing& listing) {
    const std::span<const Secuencia> secuencias = listing.secuencias;
    const double tiempo = listing.tiempo;
    _mode = listing.mode;
    _players = listing.players;
    for (auto& item : _items) {
        if (ScoreboardItem* row = item.Get())
            row->GetObject().Destroy();
    }
    _items.clear();
    _items.reserve(secuencias.size());
    _rows = std::vector<ResultRow>(secuencias.begin(), secuencias.end());
    _listed = true;
    _savedSinceListed = false;
    ClearShareStatus();

    Write(totalTimeText, ClockText::FromSeconds(tiempo));

    Object* content = scrollViewContent.Get();
    if (!content) {
        Log::Warning("La lista de resultados no tiene contenedor; las filas quedan ocultas");
        content = &GetObject();
    }
    for (const Secuencia& secuencia : secuencias) {
        Object& object = itemTemplate ? itemTemplate.Instantiate(*content) : content->AddChild("");
        object.SetName("Item");
        ScoreboardItem* item = object.GetComponent<ScoreboardItem>();
        if (!item)
            item = &object.AddComponent<ScoreboardItem>();
        item->Init(secuencia);
        if (secuencia.player == 1 || secuencia.player == 2) {
            // A duel's row says whose light it was: A or B, as the summary names them.
            if (Text* number = item->sequenceText.Get())
                number->text += secuencia.player == 1 ? " · A" : " · B";
        }
        _items.emplace_back(item);
    }
    // A new list is read from its first row.
    if (ScrollView* scroll =
            content->Parent() ? content->Parent()->GetComponent<ScrollView>() : nullptr)
        scroll->SetScrollPosition(0);

    const std::vector<ResultRow>& rows = _rows;
    Write(promedioTotalText, AverageText(rows));
    Write(countsText, ResultCounts::Of(rows).Text());
    Write(anticipacionesText, std::to_string(AverageTime::Anticipations(rows)));
    Write(drillSummaryText, SummaryText(_mode, rows, _players));
    if (ReactionTimePlot* plot = reactionPlot.Get())
        plot->SetData(rows);
}

std::string ScoreboardUI::AverageText(std::span<const ResultRow> rows) const {
    if (DrillCatalog::Of(_mode).summary != DrillSummary::Duel)
        return AverageTime::GetAverageTime(rows);
    // Two athletes: one mean each, never one of both.
    std::string text;
    for (int player : {1, 2}) {
        std::vector<ResultRow> own;
        for (const ResultRow& row : rows) {
            if (row.player() == player)
                own.push_back(row);
        }
        text += std::string(player == 1 ? "A " : " · B ") + AverageTime::GetAverageTime(own);
    }
    return text;
}

std::string ScoreboardUI::GetAverageTime(std::span<const Ref<ScoreboardItem>> rows) {
    return AverageTime::GetAverageTime(RowsOf(rows));
}

std::vector<ResultRow> ScoreboardUI::RowsOf(std::span<const Ref<ScoreboardItem>> items) {
    std::vector<ResultRow> rows;
    rows.reserve(items.size());
    for (const auto& item : items) {
        if (const ScoreboardItem* row = item.Get())
            rows.push_back(row->Row());
    }
    return rows;
}

void ScoreboardUI::CapturarPantalla(Object& go) {
    _nextScreen = Ref<Object>(go);
    // Asked for now, while this frame is still being built: the platform writes the frame being
    // drawn once it is complete. Asking after the draw would picture the next frame instead.
    ScreenCapture::CaptureScreenshot(sandboxFileName);
    Timer::In(CaptureDelay, Callback::Of<&ScoreboardUI::ShowNextScreen>(this));
}

void ScoreboardUI::ShowNextScreen() {
    if (Object* next = _nextScreen.Get())
        next->SetActive(true);
}

std::filesystem::path ScoreboardUI::resultsFolder() {
    return AppFolders::Documents() / "Brellix";
}

std::filesystem::path ScoreboardUI::sandboxPath() {
    return AppFolders::ResolveDataFile(sandboxFileName);
}

ResultsWorkbook ScoreboardUI::Contents() const {
    return ResultsWorkbook(TextOf(nameInput), TextOf(descriptionInput),
                           std::to_string(ModuleCount()), _rows, _mode, _players);
}

void ScoreboardUI::ShowShareStatus(std::string text) {
    Write(shareStatusText, std::move(text));
}

void ScoreboardUI::ShareResults() {
    if (!_listed) {
        ShowShareStatus("Todavía no hay resultados para compartir");
        return;
    }
    const std::filesystem::path folder = resultsFolder();
    const std::tm now = ResultsFile::LocalNow();
    ErrorOr<std::filesystem::path> saved = ResultsFile::Save(Contents(), folder, now);
    if (saved.IsError()) {
        const std::string& why = saved.GetError().message;
        Log::Error("No se pudo guardar el libro de resultados: " + why);
        ShowShareStatus("No se pudieron guardar los resultados.\n" + why);
        return;
    }
    Log::Info("Resultados guardados en " + saved.Value().string());
    _savedSinceListed = true;

    std::vector<std::filesystem::path> files = {saved.Value()};
    std::string status =
        "Guardado en " + folder.string() + ":\n" + saved.Value().filename().string();
    // The picture goes beside the workbook, under the same time stamp, so they stay a pair.
    const std::filesystem::path picture = sandboxPath();
    const std::filesystem::path copy = folder / ResultsFile::PictureName(now);
    std::error_code error;
    if (std::filesystem::is_regular_file(picture, error) &&
        std::filesystem::copy_file(picture, copy, std::filesystem::copy_options::overwrite_existing,
                                   error)) {
        files.push_back(copy);
        status.append(1, '\n').append(copy.filename().string());
    } else {
        Log::Warning("No hay imagen del tablero en " + picture.string() +
                     "; se comparte solo el libro de resultados");
        status += "\n(sin imagen del tablero)";
    }
    _sharedFiles = files;

    if (ShareSheet* sheet = Sheet()) {
        if (Status shared = sheet->Share(files); shared.IsError())
            status.append(1, '\n').append(shared.GetError().message);
    } else {
        Log::Warning("No hay hoja para compartir; los archivos quedan en su carpeta");
    }
    ShowShareStatus(std::move(status));
}

void ScoreboardUI::OpenResultsFolder() {
    const std::filesystem::path folder = resultsFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        ShowShareStatus("No se pudo crear la carpeta " + folder.string() + ": " +
                        SystemReason(error.value()));
        return;
    }
    ShareSheet* sheet = Sheet();
    if (!sheet) {
        ShowShareStatus("Los resultados están en " + folder.string());
        return;
    }
    if (Status opened = sheet->OpenFolder(folder); opened.IsError())
        ShowShareStatus(opened.GetError().message);
}

}  // namespace Brellix
