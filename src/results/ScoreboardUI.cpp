#include "results/ScoreboardUI.h"

#include <system_error>

#include "platform/engine/Callback.h"
#include "platform/engine/Object.h"
#include "platform/files/AppFolders.h"
#include "platform/log/Log.h"
#include "platform/media/ScreenCapture.h"
#include "platform/share/ShareSheet.h"
#include "results/AverageTime.h"
#include "results/ClockText.h"
#include "results/ResultsFile.h"
#include "services/Timer.h"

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

}  // namespace

void ScoreboardUI::ListarItems(std::span<const Secuencia> secuencias, double tiempo) {
    for (auto& item : _items) {
        if (ScoreboardItem* row = item.Get())
            row->GetObject().Destroy();
    }
    _items.clear();
    _items.reserve(secuencias.size());
    _listed = true;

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
        _items.emplace_back(item);
    }

    const std::vector<ResultRow> rows = Rows();
    Write(promedioTotalText, AverageTime::GetAverageTime(rows));
    Write(anticipacionesText, std::to_string(AverageTime::Anticipations(rows)));
    if (ReactionTimePlot* plot = reactionPlot.Get())
        plot->SetData(rows);
}

std::string ScoreboardUI::GetAverageTime(std::span<const Ref<ScoreboardItem>> rows) {
    return AverageTime::GetAverageTime(RowsOf(rows));
}

std::vector<ResultRow> ScoreboardUI::Rows() const {
    return RowsOf(_items);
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

std::filesystem::path ScoreboardUI::tempFolder() {
    return AppFolders::TemporaryCache();
}

std::filesystem::path ScoreboardUI::sandboxPath() {
    return AppFolders::ResolveDataFile(sandboxFileName);
}

ResultsWorkbook ScoreboardUI::Contents() const {
    return ResultsWorkbook(TextOf(nameInput), TextOf(descriptionInput), TextOf(cantModulosInput),
                           Rows());
}

void ScoreboardUI::ShowShareStatus(std::string text) {
    Write(shareStatusText, std::move(text));
}

void ScoreboardUI::ShareResults() {
    if (!_listed) {
        ShowShareStatus("Todavía no hay resultados para compartir");
        return;
    }
    Result<std::filesystem::path> saved =
        ResultsFile::Save(Contents(), tempFolder(), ResultsFile::LocalNow());
    if (!saved.IsOk()) {
        Log::Error("No se pudo guardar el libro de resultados: " + saved.Error());
        ShowShareStatus("No se pudieron guardar los resultados.\n" + saved.Error());
        return;
    }
    Log::Info("Resultados guardados en " + saved.Value().string());

    std::vector<std::filesystem::path> files = {saved.Value()};
    std::string status = "Resultados guardados en:\n" + saved.Value().string();
    const std::filesystem::path picture = sandboxPath();
    std::error_code error;
    if (std::filesystem::is_regular_file(picture, error)) {
        files.push_back(picture);
        status.append(1, '\n').append(picture.string());
    } else {
        Log::Warning("No hay imagen del tablero en " + picture.string() +
                     "; se comparte solo el libro de resultados");
        status += "\n(sin imagen del tablero)";
    }
    _sharedFiles = files;

    ShareSheet* sheet = shareSheet ? shareSheet.Get() : ShareSheet::Installed();
    if (sheet) {
        if (auto failure = sheet->Share(files))
            status.append(1, '\n').append(*failure);
    } else {
        Log::Warning("No hay hoja para compartir; los archivos quedan en su carpeta");
    }
    ShowShareStatus(std::move(status));
}

}  // namespace Brellix
