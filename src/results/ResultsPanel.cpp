#include "results/ResultsPanel.h"

#include <algorithm>
#include <tuple>

#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiFactory.h"
#include "results/ReactionTimePlot.h"
#include "results/ScoreboardItem.h"
#include "results/ScoreboardUI.h"

namespace Brellix {

namespace {

// Column shares of the list: module number, status, time; the clock mark takes the rest. Wide
// enough for the headers and a clock text whole; a long status wraps between its words.
constexpr float SequenceShare = 0.27f, StatusShare = 0.34f, TimeShare = 0.25f;
// Reference pixels; the smallest is still 14 window pixels in the 450×800 window.
constexpr float RowFontSize = 24, HeaderFontSize = 23, FontSize = 30, SmallFontSize = 23;

}  // namespace

ObjectTemplate ResultsPanel::ItemTemplate(float width) {
    return ObjectTemplate("Item", [width](Object& row) {
        RectTransform::Of(row).size = {width, RowHeight};
        const float a = width * SequenceShare, b = width * StatusShare, c = width * TimeShare;
        auto& item = row.AddComponent<ScoreboardItem>();
        item.sequenceText =
            UiFactory::Label(row, "Secuencia", {0, 0, a, RowHeight}, "", RowFontSize);
        item.statusText = UiFactory::Label(row, "Estado", {a, 0, b, RowHeight}, "", RowFontSize);
        item.timeText = UiFactory::Label(row, "Tiempo", {a + b, 0, c, RowHeight}, "", RowFontSize);
        item.clockText = UiFactory::Label(
            row, "Reloj", {a + b + c, 0, width - a - b - c, RowHeight}, "", RowFontSize);
    });
}

ScoreboardUI& ResultsPanel::Build(Object& parent, Rect rect) {
    Object& panel = UiFactory::Panel(parent, "Resultados", rect).GetObject();
    auto& ui = panel.AddComponent<ScoreboardUI>();
    const float w = rect.width, margin = 20, inner = w - 2 * margin;
    const float listWidth = inner * 0.78f, plotWidth = inner - listWidth - margin;
    float y = margin;

    // Beside the panel's "Volver", which sits in the top left corner.
    UiFactory::Label(panel, "Titulo", {200, y, inner - 360, 60}, "Resultados", 48).bold = true;
    y += 70;

    const float a = listWidth * SequenceShare, b = listWidth * StatusShare,
                c = listWidth * TimeShare;
    for (auto [x, width, text] :
         {std::tuple{0.0f, a, "Secuencia"}, std::tuple{a, b, "Estado"},
          std::tuple{a + b, c, "Tiempo"}, std::tuple{a + b + c, listWidth - a - b - c, "Reloj"}}) {
        UiFactory::Label(panel, text, {margin + x, y, width, 44}, text, HeaderFontSize).bold = true;
    }
    y += 48;

    // Whatever the rest leaves: everything under the list keeps its size.
    const float listHeight = std::max(200.0f, rect.height - 950);
    Object& list =
        UiFactory::Panel(panel, "Lista", {margin, y, listWidth, listHeight}, UiFactory::FieldColor)
            .GetObject();
    ScrollView& scroll = ScrollView::Make(list, 4);
    ui.scrollViewContent = Ref<Object>(scroll.content->GetObject());
    ui.itemTemplate = ItemTemplate(listWidth);

    Object& plotObject =
        UiFactory::Panel(panel, "Grafico", {margin + listWidth + margin, y, plotWidth, listHeight},
                         UiFactory::FieldColor)
            .GetObject();
    ReactionTimePlot& plot = plotObject.AddComponent<ReactionTimePlot>();
    // Its scale labels are drawn at 0.8 of labelSize and each point's clock mark at 0.9 of
    // pointSize: 14 px in the small window.
    plot.labelSize = 28;
    plot.pointSize = 25;
    ui.reactionPlot = Ref<ReactionTimePlot>(plot);
    y += listHeight + 4;
    Text& legend =
        UiFactory::Label(panel, "Leyenda", {margin, y, inner, 58},
                         "Reloj: " + std::string(ResultRow::ClockLegend) +
                             "\nGráfico: rojo × fallo · naranja A anticipación · gris desconexión",
                         SmallFontSize, Text::Anchor::MiddleLeft);
    legend.wrap = false;
    y += 58 + 8;

    const float half = inner / 2;
    UiFactory::Label(panel, "TotalEtiqueta", {margin, y, half, 46}, "Tiempo total", FontSize,
                     Text::Anchor::MiddleLeft);
    ui.totalTimeText = UiFactory::Label(panel, "Total", {margin + half, y, half, 46}, "", FontSize,
                                        Text::Anchor::MiddleRight);
    y += 48;
    UiFactory::Label(panel, "PromedioEtiqueta", {margin, y, half, 46}, "Promedio", FontSize,
                     Text::Anchor::MiddleLeft);
    ui.promedioTotalText = UiFactory::Label(panel, "PromedioTotal", {margin + half, y, half, 46},
                                            "", FontSize, Text::Anchor::MiddleRight);
    y += 48;
    // How every sequence ended, counted: two lines at most.
    ui.countsText = UiFactory::Label(panel, "Recuento", {margin, y, inner, 58}, "", SmallFontSize,
                                     Text::Anchor::MiddleLeft);
    y += 64;
    // Empty unless the game was a drill with a reading of its own; a duel's takes three lines.
    ui.drillSummaryText = UiFactory::Label(panel, "Resumen del ejercicio", {margin, y, inner, 84},
                                           "", SmallFontSize, Text::Anchor::MiddleLeft);
    y += 90;

    ui.nameInput = UiFactory::MakeInputField(panel, "Nombre", {margin, y, inner, 70}, "",
                                             InputField::ContentType::Standard, "Nombre");
    y += 80;
    ui.descriptionInput =
        UiFactory::MakeInputField(panel, "Descripcion", {margin, y, inner, 70}, "",
                                  InputField::ContentType::Standard, "Descripción");
    y += 80;
    // Labelled: a placeholder disappears as soon as the field holds the game's count.
    UiFactory::Label(panel, "CantModulosEtiqueta", {margin, y, inner - 200, 70},
                     "Cantidad de módulos", FontSize, Text::Anchor::MiddleLeft);
    InputField& count =
        UiFactory::MakeInputField(panel, "CantModulos", {margin + inner - 180, y, 180, 70}, "",
                                  InputField::ContentType::IntegerNumber, "0");
    count.characterLimit = 2;
    ui.cantModulosInput = count;
    ScoreboardUI* owner = &ui;
    count.onEndEdit.AddListener(ui, [owner, &count](const std::string&) {
        count.text = std::to_string(owner->ModuleCount());
    });
    y += 84;

    const float buttonWidth = (inner - margin) / 2;
    Button& share =
        UiFactory::MakeButton(panel, "Compartir", {margin, y, buttonWidth, 90}, "Compartir");
    share.onClick.AddListener(ui, [&ui] { ui.ShareResults(); });
    Button& open = UiFactory::MakeButton(
        panel, "Abrir carpeta", {2 * margin + buttonWidth, y, buttonWidth, 90}, "Abrir carpeta");
    open.onClick.AddListener(ui, [&ui] { ui.OpenResultsFolder(); });
    y += 100;

    // The saved files' line, in an area of its own that nothing else covers.
    Text& status = UiFactory::Label(panel, "Archivos", {margin, y, inner, rect.height - y - 4}, "",
                                    SmallFontSize, Text::Anchor::UpperLeft);
    status.wrap = true;
    ui.shareStatusText = status;
    return ui;
}

}  // namespace Brellix
