#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "results/ResultsScreenFixture.h"

namespace Brellix::Testing {
namespace {

using Fail = Secuencia::FailReason;

bool Contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

class ShareTest : public ResultsScreenTest {
  protected:
    void ListGame() {
        ui.ListarItems(std::vector<Secuencia>{{1, 0.5f}, {3, -1, Fail::Timeout}, {1, 0.7f}}, 9);
        Step();
    }
    void TakePicture() {
        std::filesystem::create_directories(DataFolder());
        std::ofstream(DataFolder() / "arenero.png") << "png";
    }
    std::string StatusText() const { return ui.shareStatusText->text; }
};

TEST_F(ShareTest, WritesTheWorkbookAndThePictureIntoTheResultsFolderAndSharesThem) {
    ListGame();
    TakePicture();
    ui.nameInput->text = "Marcador-Nombre-Ana";
    ui.cantModulosInput->text = "3";
    ui.ShareResults();

    const auto written = Entries(ResultsFolder());
    ASSERT_EQ(written.size(), 2u) << "the workbook and the picture, no temporary file left";
    const std::filesystem::path workbook = ResultsFolder() / written[0];
    const std::filesystem::path picture = ResultsFolder() / written[1];
    EXPECT_TRUE(workbook.filename().string().starts_with("Resultados "));
    EXPECT_EQ(workbook.extension(), ".xls");
    // The same time stamp names both.
    EXPECT_EQ(picture.filename().string(),
              "Tablero " + workbook.stem().string().substr(11) + ".png");
    EXPECT_EQ(ReadFile(picture), "png");
    const std::string bytes = ReadFile(workbook);
    EXPECT_TRUE(bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) << "a compound file";
    EXPECT_TRUE(Contains(bytes, "Marcador-Nombre-Ana")) << "the typed name is in the workbook";

    const std::vector<std::filesystem::path> expected = {workbook, picture};
    ASSERT_EQ(shareSheet.shares.size(), 1u);
    EXPECT_EQ(shareSheet.shares[0], expected);
    EXPECT_EQ(ui.SharedFiles(), expected);
    // The folder and the file names are on the panel, so the files can always be found.
    EXPECT_EQ(StatusText(), "Guardado en " + ResultsFolder().string() + ":\n" +
                                workbook.filename().string() + "\n" + picture.filename().string());
    EXPECT_FALSE(ui.HasUnsharedResults());
}

TEST_F(ShareTest, TheShareButtonShares) {
    ListGame();
    auto* button = ui.GetObject().Find("Compartir")->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    button->OnPointerClick();
    EXPECT_EQ(shareSheet.shares.size(), 1u);
}

TEST_F(ShareTest, WithoutAPictureSharesTheWorkbookAloneAndWarns) {
    ListGame();
    LogCapture log;
    ui.ShareResults();
    ASSERT_EQ(shareSheet.shares.size(), 1u);
    ASSERT_EQ(shareSheet.shares[0].size(), 1u);
    EXPECT_EQ(shareSheet.shares[0][0].parent_path(), ResultsFolder());
    EXPECT_EQ(log.Count("No hay imagen del tablero"), 1);
    EXPECT_TRUE(Contains(StatusText(), "sin imagen del tablero")) << StatusText();
}

TEST_F(ShareTest, AWorkbookThatCannotBeWrittenIsAnErrorOnThePanel) {
    ListGame();
    TakePicture();
    // The results folder cannot be made: a plain file stands where a folder is needed.
    std::ofstream(home.path() / "blocked") << "x";
    ScopedEnv blocked("XDG_DOCUMENTS_DIR", (home.path() / "blocked").string());
    LogCapture log;
    ui.ShareResults();

    EXPECT_TRUE(StatusText().starts_with("No se pudieron guardar los resultados.")) << StatusText();
    EXPECT_FALSE(Contains(StatusText(), "Guardado en")) << "never reported as success";
    EXPECT_TRUE(shareSheet.shares.empty()) << "nothing is shared";
    EXPECT_TRUE(ui.SharedFiles().empty());
    EXPECT_TRUE(ui.HasUnsharedResults());
    EXPECT_EQ(log.Count("No se pudo guardar el libro de resultados"), 1);
    EXPECT_EQ(ReadFile(home.path() / "blocked"), "x");
}

TEST_F(ShareTest, AWorkbookThatCannotBeBuiltLeavesNoFile) {
    ListGame();
    std::filesystem::create_directories(ResultsFolder());
    // A cell holds at most 32767 characters: this workbook cannot be made.
    ui.nameInput->text = std::string(40000, 'a');
    ui.ShareResults();
    EXPECT_TRUE(StatusText().starts_with("No se pudieron guardar los resultados.")) << StatusText();
    EXPECT_TRUE(Entries(ResultsFolder()).empty());
    EXPECT_TRUE(shareSheet.shares.empty());
}

TEST_F(ShareTest, AShareSheetFailureIsShownBesideThePaths) {
    ListGame();
    shareSheet.failure = "No se pudo abrir la carpeta";
    ui.ShareResults();
    ASSERT_EQ(Entries(ResultsFolder()).size(), 1u);
    EXPECT_TRUE(Contains(StatusText(), Entries(ResultsFolder())[0])) << StatusText();
    EXPECT_TRUE(Contains(StatusText(), "No se pudo abrir la carpeta")) << StatusText();

    // An opener that fails after it started is shown when it ends, under the rest.
    shareSheet.failure.reset();
    ui.ShareResults();
    shareSheet.lateFailure = "xdg-open no pudo abrir la carpeta (código 4)";
    Step();
    EXPECT_TRUE(StatusText().starts_with("Guardado en ")) << StatusText();
    EXPECT_TRUE(StatusText().ends_with("\nxdg-open no pudo abrir la carpeta (código 4)"))
        << StatusText();
}

TEST_F(ShareTest, TheOpenFolderButtonShowsTheResultsFolderAndSaysWhenItCannot) {
    auto* button = ui.GetObject().Find("Abrir carpeta")->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    button->OnPointerClick();
    EXPECT_EQ(shareSheet.opened, (std::vector<std::filesystem::path>{ResultsFolder()}));
    EXPECT_TRUE(std::filesystem::is_directory(ResultsFolder()));
    EXPECT_EQ(StatusText(), "");
    shareSheet.failure = "No se pudo abrir la carpeta " + ResultsFolder().string();
    button->OnPointerClick();
    EXPECT_EQ(StatusText(), *shareSheet.failure);
}

TEST_F(ShareTest, TheLineOfTheLastShareGoesWithTheNextGame) {
    ListGame();
    ui.ShareResults();
    ASSERT_FALSE(StatusText().empty());
    ListGame();
    EXPECT_EQ(StatusText(), "") << "those files hold the game before";
    EXPECT_TRUE(ui.SharedFiles().empty());
    EXPECT_TRUE(ui.HasUnsharedResults());
}

TEST_F(ShareTest, NothingToShareBeforeAGameIsListed) {
    ui.ShareResults();
    EXPECT_EQ(StatusText(), "Todavía no hay resultados para compartir");
    EXPECT_TRUE(Entries(ResultsFolder()).empty());
    EXPECT_TRUE(shareSheet.shares.empty());
}

TEST_F(ShareTest, EachShareWritesFromTheCurrentTexts) {
    ListGame();
    ui.nameInput->text = "Primero-Marca";
    ui.ShareResults();
    ui.nameInput->text = "Segundo-Marca";
    ui.ShareResults();
    ASSERT_EQ(shareSheet.shares.size(), 2u);
    const std::string last = ReadFile(shareSheet.shares[1][0]);
    EXPECT_TRUE(Contains(last, "Segundo-Marca"));
    EXPECT_FALSE(Contains(last, "Primero-Marca"));
}

// The workbook is the listed game's, not what the list's rows still show: rows gone from the
// screen (their objects destroyed) leave every sequence in it.
TEST_F(ShareTest, TheWorkbookIsWrittenFromTheListedGameNotFromTheRowsOnScreen) {
    ListGame();
    auto TextCells = [this] {
        auto book = ui.Contents().Build();
        EXPECT_FALSE(book.IsError()) << book.GetError().message;
        std::uint32_t cells = 0;
        for (std::size_t i = 0; !book.IsError() && i < book.Value().SheetCount(); ++i)
            cells += book.Value().GetSheetAt(i)->TextCellCount();
        return cells;
    };
    const std::uint32_t listed = TextCells();
    for (const Ref<ScoreboardItem>& item : ui.Items())
        item->GetObject().Destroy();
    Step();
    EXPECT_EQ(TextCells(), listed);
    EXPECT_GT(listed, 0u);
}

std::vector<std::string> SheetNames(const ScoreboardUI& ui) {
    auto book = ui.Contents().Build();
    EXPECT_FALSE(book.IsError()) << book.GetError().message;
    std::vector<std::string> names;
    for (std::size_t i = 0; !book.IsError() && i < book.Value().SheetCount(); ++i)
        names.push_back(book.Value().GetSheetAt(i)->Name());
    return names;
}

TEST_F(ShareTest, TheModuleCountTextChoosesTheSortedSheets) {
    ListGame();
    const std::vector<std::string> base = {"Datos", "Tiempo de ejecución"};
    std::vector<std::string> three = base;
    for (const char* k : {"Secuencia ordenada 1", "Secuencia ordenada 2", "Secuencia ordenada 3"})
        three.push_back(k);
    // Text that is not a whole number counts as 0; no more than the game's modules count.
    ui.maxModules = 3;
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"3", three},  {"0", base},  {"", base},     {"tres", base},
        {"2.5", base}, {"-2", base}, {"300", three}, {"99999999999", three}};
    for (const auto& [text, sheets] : cases) {
        ui.cantModulosInput->text = text;
        EXPECT_EQ(SheetNames(ui), sheets) << '"' << text << '"';
    }
    // Leaving the field writes back what counts.
    ui.cantModulosInput->EndEdit("300");
    Step();
    EXPECT_EQ(ui.cantModulosInput->text, "3");
}

}  // namespace
}  // namespace Brellix::Testing
