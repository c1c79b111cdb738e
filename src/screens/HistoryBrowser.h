#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "history/HistoryPlot.h"
#include "history/SessionRecord.h"
#include "platform/engine/Component.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "records/GameMode.h"

namespace Brellix {

class HistoryStore;

// What the "Historial" screen shows and does: the athletes (searched by name), one athlete's
// sessions of one drill with the trend of their mean time and accuracy inside the band of the
// smallest real change, one session's rows with its fatigue line, its left/right asymmetry and
// its modules, and deleting an athlete or a session after a confirmation. The back key goes up
// one level.
class HistoryBrowser : public Component {
  public:
    enum class View { Athletes, Athlete, Session };

    HistoryBrowser();
    ~HistoryBrowser() override;

    std::string location;  // the store, as HistoryLocation says

    // The athletes.
    Ref<Object> athletesView;
    Ref<InputField> search;
    Ref<Object> athleteList;
    Ref<Text> status;  // the store's problem, or that there is nothing yet
    // One athlete.
    Ref<Object> athleteView;
    Ref<Text> athleteTitle;
    std::array<Ref<Button>, 4> drillButtons;  // Manual, Colores, Letras, Números
    Ref<HistoryPlot> timePlot;
    Ref<HistoryPlot> accuracyPlot;
    Ref<Text> bandText;
    Ref<Object> sessionList;
    // One session.
    Ref<Object> sessionView;
    Ref<Text> sessionTitle;
    Ref<Object> rowList;
    ObjectTemplate rowTemplate;  // the results panel's row
    Ref<HistoryPlot> fatiguePlot;
    Ref<Text> fatigueText;
    Ref<Image> leftBar, rightBar;
    Ref<Text> asymmetryText;
    Ref<Text> moduleText;
    // Deleting.
    Ref<Object> confirmView;
    Ref<Text> confirmText;
    Ref<Toggle> vacuumToggle;
    Ref<Button> deleteAthleteButton, deleteSessionButton;

    static constexpr float BarWidth = 300;  // the longer asymmetry bar

    void ShowAthletes();
    void ShowAthlete(std::int64_t athlete);
    void ShowDrill(GameMode mode);
    void ShowSession(std::int64_t session);
    void Back();
    // Asks first; Confirm does it (and compacts the store when the toggle is on).
    void AskDeleteAthlete();
    void AskDeleteSession();
    void Confirm();
    void Cancel();

    View view() const { return _view; }
    // What the lists show now, for tests and the screen's own checks.
    const std::vector<Ref<Button>>& athleteButtons() const { return _athleteButtons; }
    const std::vector<Ref<Button>>& sessionButtons() const { return _sessionButtons; }
    std::size_t rowCount() const { return _rows.size(); }
    const std::vector<SessionSummary>& drillSessions() const { return _drillSessions; }
    HistoryStore* store() const { return _store.get(); }

  protected:
    void Start() override;
    void Update() override;

  private:
    void Open();
    void Show(View view);
    void Problem(const std::string& message);
    void FillAthletes();
    void Clear(std::vector<Ref<Button>>& buttons);

    std::unique_ptr<HistoryStore> _store;
    View _view = View::Athletes;
    std::optional<std::int64_t> _athlete, _session;
    std::string _athleteName;
    GameMode _mode = GameMode::None;
    std::vector<SessionSummary> _sessions, _drillSessions;
    std::vector<Ref<Button>> _athleteButtons, _sessionButtons;
    std::vector<Ref<Object>> _rows;
    enum class Deleting { Nothing, Athlete, Session } _deleting = Deleting::Nothing;
    std::string _searched;
};

}  // namespace Brellix
