#include "screens/HistoryScreen.h"

#include <tuple>

#include "history/HistoryLocation.h"
#include "history/HistoryText.h"
#include "platform/engine/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiFactory.h"
#include "results/ResultRow.h"
#include "results/ResultsPanel.h"
#include "screens/AppLook.h"
#include "screens/HistoryBrowser.h"
#include "services/UIUtils.h"

namespace Brellix {

namespace {

constexpr float W = 720, H = 1280, Margin = 20, Inner = W - 2 * Margin;

Object& View(Object& canvas, const char* name) {
    Object& view = canvas.AddChild(name);
    view.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{W, H});
    UiFactory::Panel(view, "Fondo", {0, 0, W, H}, AppLook::Background);
    return view;
}

Text& Title(Object& view, float height, float size) {
    UiFactory::Panel(view, "Banda", {0, 0, W, height}, AppLook::Accent);
    Text& title = UiFactory::Label(view, "Titulo", {Margin, 0, Inner, height}, "", size);
    title.bold = true;
    title.color = Color::White();
    return title;
}

Object& List(Object& view, const char* name, Rect rect, float spacing = 8) {
    Object& list = UiFactory::Panel(view, name, rect, Color::Clear()).GetObject();
    return ScrollView::Make(list, spacing).content->GetObject();
}

// The smallest text in reference pixels: 14 window pixels in the 450×800 window.
constexpr float ReadableSize = 23;

Text& Note(Object& view, const char* name, Rect rect, float size = 24) {
    Text& text = UiFactory::Label(view, name, rect, "", size, Text::Anchor::UpperLeft);
    text.wrap = true;
    return text;
}

// The caption belongs to the plot's frame, so a plot hidden for want of values hides it too.
HistoryPlot& Plot(Object& view, const char* name, Rect rect, const char* caption,
                  Text** captionText = nullptr) {
    Object& frame =
        UiFactory::Panel(view, name, {rect.x, rect.y + 34, rect.width, rect.height - 34},
                         UiFactory::FieldColor)
            .GetObject();
    Text& label = UiFactory::Label(frame, "Leyenda", {0, -34, rect.width, 30}, caption, 24,
                                   Text::Anchor::MiddleLeft);
    label.bold = true;
    if (captionText)
        *captionText = &label;
    HistoryPlot& plot = frame.AddComponent<HistoryPlot>();
    plot.labelSize = ReadableSize;  // the scale and the dates, read at a phone's size too
    return plot;
}

}  // namespace

void HistoryScreen::Build(Scene& scene) {
    auto canvas = UiFactory::MakeCanvas(Name);
    UIUtils& navigation = canvas->AddComponent<UIUtils>();
    HistoryBrowser& browser = canvas->AddComponent<HistoryBrowser>();
    browser.location = HistoryLocation::Current().store;
    browser.club = HistoryLocation::Current().club;
    HistoryBrowser* b = &browser;
    navigation.onBack.AddListener(browser, [b] { b->Back(); });
    // In the top left corner of each view's band, as on the other screens.
    auto backButton = [b](Object& view) {
        Button& back =
            UiFactory::MakeButton(view, "Volver", AppLook::BackRect, "Volver", AppLook::Muted);
        back.onClick.AddListener(*b, [b] { b->Back(); });
    };

    // The athletes.
    Object& athletes = View(*canvas, "Atletas");
    Title(athletes, 150, 64).text = "Historial";
    browser.search = UiFactory::MakeInputField(athletes, "Buscar", {Margin, 170, Inner, 76}, "",
                                               InputField::ContentType::Standard, "Buscar atleta");
    browser.athleteList = List(athletes, "Lista", {Margin, 266, Inner, 888});
    browser.clubText = Note(athletes, "Club", {Margin, 1160, Inner, 40}, ReadableSize);
    Text& status = Note(athletes, "Estado", {Margin, 1204, Inner, 56}, ReadableSize);
    status.color = AppLook::ErrorColor;
    browser.status = status;
    backButton(athletes);
    browser.athletesView = athletes;

    // One athlete.
    Object& athlete = View(*canvas, "Atleta");
    // The name beside the back button, on up to two lines.
    browser.athleteTitle = Title(athlete, 100, 36);
    RectTransform& athleteTitle = *browser.athleteTitle->GetObject().GetComponent<RectTransform>();
    athleteTitle.localPosition.x = AppLook::BackRect.x + AppLook::BackRect.width + 10;
    athleteTitle.size.x = W - Margin - athleteTitle.localPosition.x;
    Object& drills = athlete.AddChild("Ejercicios");
    drills.AddComponent<RectTransform>(Vector2{Margin, 108}, Vector2{Inner, 118});
    browser.drillBar = drills;
    Text* caption = nullptr;
    browser.timePlot = Plot(athlete, "Tiempos", {Margin, 226, Inner, 270}, "", &caption);
    browser.timeCaption = *caption;
    browser.timePlot->xLabel = [](double day) { return HistoryText::Date(day); };
    browser.bandText = Note(athlete, "Banda", {Margin, 500, Inner, 132}, ReadableSize);
    browser.accuracyPlot = Plot(athlete, "Aciertos", {Margin, 634, Inner, 164}, "Aciertos (%)");
    browser.accuracyPlot->label = [](double v) {
        return std::to_string(static_cast<int>(v + 0.5));
    };
    browser.accuracyPlot->xLabel = browser.timePlot->xLabel;
    // The trend's sessions or its figures, switched by two tabs; beside them, while the coach's
    // baseline is the trend's, the way back to the proposed one.
    constexpr float TabY = 804, TabHeight = 56, ListY = TabY + TabHeight + 6;
    auto tab = [&](const char* name, Rect rect, const char* label, Color color) -> Button& {
        Button& button = UiFactory::MakeButton(athlete, name, rect, label, color);
        if (Text* text = button.GetObject().GetComponentInChildren<Text>())
            text->fontSize = ReadableSize + 3;
        return button;
    };
    Button& sessionsTab =
        tab("TabSesiones", {Margin, TabY, 180, TabHeight}, "Sesiones", AppLook::Accent);
    sessionsTab.onClick.AddListener(browser, [b] { b->ShowFigures(false); });
    browser.sessionsTab = sessionsTab;
    Button& figuresTab =
        tab("TabCifras", {Margin + 188, TabY, 180, TabHeight}, "Cifras", AppLook::Muted);
    figuresTab.onClick.AddListener(browser, [b] { b->ShowFigures(true); });
    browser.figuresTab = figuresTab;
    Button& proposed = tab("Propuesta", {Margin + 376, TabY, Inner - 376, TabHeight},
                           "Línea base propuesta", AppLook::Muted);
    proposed.onClick.AddListener(browser, [b] { b->UseProposedBaseline(); });
    browser.proposedButton = proposed;
    browser.sessionList = List(athlete, "Sesiones", {Margin, ListY, Inner, 1148 - ListY});
    browser.figureList = List(athlete, "Cifras", {Margin, ListY, Inner, 1148 - ListY}, 6);
    // Four in a row: delete, the two exports, merge.
    Button& deleteAthlete = UiFactory::MakeButton(athlete, "Borrar atleta", {20, 1160, 161, 100},
                                                  "Borrar atleta", AppLook::ErrorColor);
    deleteAthlete.onClick.AddListener(browser, [b] { b->AskDeleteAthlete(); });
    browser.deleteAthleteButton = deleteAthlete;
    Button& report = UiFactory::MakeButton(athlete, "Informe", {193, 1160, 161, 100}, "Informe PDF",
                                           AppLook::Accent);
    report.onClick.AddListener(browser, [b] { b->WriteReport(); });
    browser.reportButton = report;
    Button& csv = UiFactory::MakeButton(athlete, "CSV", {366, 1160, 161, 100}, "Exportar CSV",
                                        AppLook::Accent);
    csv.onClick.AddListener(browser, [b] { b->WriteCsv(); });
    Button& merge =
        UiFactory::MakeButton(athlete, "Unir", {539, 1160, 161, 100}, "Unir con…", AppLook::Muted);
    merge.onClick.AddListener(browser, [b] { b->ChooseMergeTarget(); });
    browser.mergeButton = merge;
    // Four buttons share the row: their words in a smaller type, whole.
    for (Button* button : {&deleteAthlete, &report, &csv, &merge}) {
        if (Text* text = button->GetObject().GetComponentInChildren<Text>())
            text->fontSize = 28;
    }
    browser.csvButton = csv;
    backButton(athlete);
    browser.athleteView = athlete;

    // One session.
    Object& session = View(*canvas, "Sesion");
    // The title under the back button's row, the whole width for a long one; the list and the
    // modules under it, the rest where it was.
    constexpr float Top = 70;
    browser.sessionTitle = Title(session, 110 + Top, 30);
    RectTransform& sessionTitle = *browser.sessionTitle->GetObject().GetComponent<RectTransform>();
    sessionTitle.localPosition.y = 84;
    sessionTitle.size.y = 110 + Top - 84;
    const float listWidth = 440;
    for (auto [x, width, text] :
         {std::tuple{0.0f, 0.27f, "Secuencia"}, std::tuple{0.27f, 0.37f, "Estado"},
          std::tuple{0.64f, 0.36f, "Tiempo"}}) {
        UiFactory::Label(session, text, {Margin + x * listWidth, Top + 116, width * listWidth, 40},
                         text, 20)
            .bold = true;
    }
    Object& rows = UiFactory::Panel(session, "Filas", {Margin, Top + 158, listWidth, 374 - Top},
                                    UiFactory::FieldColor)
                       .GetObject();
    browser.rowList = ScrollView::Make(rows, 4).content->GetObject();
    browser.rowTemplate = ResultsPanel::ItemTemplate(listWidth);
    // What the clock marks beside the times mean, as under the results list.
    // On two lines when it needs them, clear of the plot's caption.
    UiFactory::Label(session, "Relojes", {Margin, 534, listWidth, 58},
                     std::string(ResultRow::ClockLegend), 22, Text::Anchor::UpperLeft)
        .color = AppLook::Muted;
    browser.moduleText =
        Note(session, "Modulos",
             {Margin + listWidth + 20, Top + 120, Inner - listWidth - 20, 470 - Top}, 24);
    browser.fatiguePlot = Plot(session, "Fatiga", {Margin, 600, Inner, 272},
                               "Tiempo de cada toque según el minuto de juego (ms)");
    browser.fatigueText = Note(session, "FatigaTexto", {Margin, 876, Inner, 64}, 24);  // two lines
    UiFactory::Label(session, "Asimetria", {Margin, 944, Inner, 34}, "Izquierda y derecha", 24,
                     Text::Anchor::MiddleLeft)
        .bold = true;
    UiFactory::Label(session, "Izq", {Margin, 984, 50, 36}, "I", 24);
    UiFactory::Label(session, "Der", {Margin, 1028, 50, 36}, "D", 24);
    browser.leftBar =
        UiFactory::Panel(session, "BarraIzquierda",
                         {Margin + 56, 986, HistoryBrowser::BarWidth, 32}, AppLook::Accent);
    browser.rightBar =
        UiFactory::Panel(session, "BarraDerecha", {Margin + 56, 1030, HistoryBrowser::BarWidth, 32},
                         Color{0.0f, 0.62f, 0.45f, 1});
    browser.asymmetryText =
        Note(session, "AsimetriaTexto", {Margin + 380, 976, Inner - 380, 96}, ReadableSize);
    Button& baseline = UiFactory::MakeButton(session, "LineaBase", {Margin, 1082, 300, 68},
                                             "Usar como línea base", AppLook::Accent);
    if (Text* text = baseline.GetObject().GetComponentInChildren<Text>())
        text->fontSize = 26;
    baseline.onClick.AddListener(browser, [b] { b->ToggleBaseline(); });
    browser.baselineButton = baseline;
    browser.baselineNote =
        Note(session, "LineaBaseNota", {Margin + 312, 1078, Inner - 312, 78}, ReadableSize);
    Button& deleteSession = UiFactory::MakeButton(session, "Borrar sesión", {160, 1160, 400, 100},
                                                  "Borrar sesión", AppLook::ErrorColor);
    deleteSession.onClick.AddListener(browser, [b] { b->AskDeleteSession(); });
    browser.deleteSessionButton = deleteSession;
    backButton(session);
    browser.sessionView = session;

    // Asking before deleting, over everything.
    Object& confirm = canvas->AddChild("Confirmar");
    confirm.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{W, H});
    UiFactory::Panel(confirm, "Velo", {0, 0, W, H}, Color{0, 0, 0, 0.55f});
    UiFactory::Panel(confirm, "Caja", {60, 380, 600, 480}, UiFactory::PanelColor).cornerRadius = 16;
    browser.confirmText = Note(confirm, "Pregunta", {90, 410, 540, 180}, 32);
    browser.vacuumToggle = UiFactory::MakeToggle(confirm, "Compactar", {90, 610, 540, 56},
                                                 "Compactar el archivo después");
    Button& yes = UiFactory::MakeButton(confirm, "Borrar", {90, 720, 250, 100}, "Borrar",
                                        AppLook::ErrorColor);
    yes.onClick.AddListener(browser, [b] { b->Confirm(); });
    browser.confirmYesText = yes.GetObject().GetComponentInChildren<Text>();
    Button& no = UiFactory::MakeButton(confirm, "Cancelar", {380, 720, 250, 100}, "Cancelar",
                                       AppLook::Muted);
    no.onClick.AddListener(browser, [b] { b->Cancel(); });
    browser.confirmView = confirm;

    athlete.SetActive(false);
    session.SetActive(false);
    confirm.SetActive(false);
    scene.Add(std::move(canvas));
}

}  // namespace Brellix
