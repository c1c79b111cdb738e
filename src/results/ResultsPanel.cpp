#include "results/ResultsPanel.h"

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

// Column shares of the list: module number, status, time; the clock mark takes the rest.
constexpr float SequenceShare = 0.22f, StatusShare = 0.36f, TimeShare = 0.30f;
constexpr float RowFontSize = 24, HeaderFontSize = 20, FontSize = 30;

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
    const float listWidth = inner * 0.66f, plotWidth = inner - listWidth - margin;
    float y = margin;

    UiFactory::Label(panel, "Titulo", {margin, y, inner, 60}, "Resultados", 48).bold = true;
    y += 70;

    const float a = listWidth * SequenceShare, b = listWidth * StatusShare,
                c = listWidth * TimeShare;
    for (auto [x, width, text] :
         {std::tuple{0.0f, a, "Secuencia"}, std::tuple{a, b, "Estado"},
          std::tuple{a + b, c, "Tiempo"}, std::tuple{a + b + c, listWidth - a - b - c, "Reloj"}}) {
        UiFactory::Label(panel, text, {margin + x, y, width, 44}, text, HeaderFontSize).bold = true;
    }
    y += 50;

    const float listHeight = rect.height * 0.42f;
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
    ui.reactionPlot = Ref<ReactionTimePlot>(plotObject.AddComponent<ReactionTimePlot>());
    y += listHeight + 4;
    UiFactory::Label(panel, "Leyenda", {margin, y, inner, 30},
                     "Reloj: " + std::string(ResultRow::ClockLegend) + "   Gráfico: A anticipación",
                     RowFontSize * 0.8f, Text::Anchor::MiddleLeft);
    y += 30 + margin;

    const float half = inner / 2;
    UiFactory::Label(panel, "TotalEtiqueta", {margin, y, half, 50}, "Tiempo total", FontSize,
                     Text::Anchor::MiddleLeft);
    ui.totalTimeText = UiFactory::Label(panel, "Total", {margin + half, y, half, 50}, "", FontSize,
                                        Text::Anchor::MiddleRight);
    y += 54;
    UiFactory::Label(panel, "PromedioEtiqueta", {margin, y, half, 50}, "Promedio", FontSize,
                     Text::Anchor::MiddleLeft);
    ui.promedioTotalText = UiFactory::Label(panel, "PromedioTotal", {margin + half, y, half, 50},
                                            "", FontSize, Text::Anchor::MiddleRight);
    y += 54;
    UiFactory::Label(panel, "AnticipacionesEtiqueta", {margin, y, half, 50}, "Anticipaciones",
                     FontSize, Text::Anchor::MiddleLeft);
    ui.anticipacionesText = UiFactory::Label(panel, "Anticipaciones", {margin + half, y, half, 50},
                                             "", FontSize, Text::Anchor::MiddleRight);
    y += 64;

    ui.nameInput = UiFactory::MakeInputField(panel, "Nombre", {margin, y, inner, 70}, "",
                                             InputField::ContentType::Standard, "Nombre");
    y += 80;
    ui.descriptionInput =
        UiFactory::MakeInputField(panel, "Descripcion", {margin, y, inner, 70}, "",
                                  InputField::ContentType::Standard, "Descripción");
    y += 80;
    ui.cantModulosInput =
        UiFactory::MakeInputField(panel, "CantModulos", {margin, y, inner, 70}, "",
                                  InputField::ContentType::IntegerNumber, "Cantidad de módulos");
    y += 90;

    Button& share = UiFactory::MakeButton(panel, "Compartir", {margin, y, inner, 90}, "Compartir");
    share.onClick.AddListener(ui, [&ui] { ui.ShareResults(); });
    y += 100;

    Text& status = UiFactory::Label(panel, "Archivos", {margin, y, inner, rect.height - y - margin},
                                    "", 24, Text::Anchor::UpperLeft);
    status.wrap = true;
    ui.shareStatusText = status;
    return ui;
}

}  // namespace Brellix
