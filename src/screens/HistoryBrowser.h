#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "history/DrillTrend.h"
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
// sessions of one drill and settings with the trend of the drill's measure and accuracy over the
// dates played, inside the band of the smallest real change around their baseline, the trend's
// figures (each module and left minus right over the sessions, the squad's smallest worthwhile
// change and ICC), one session's rows with its fatigue line, its left/right asymmetry and its
// modules, the coach's choice of the sessions that form the baseline, deleting an athlete or a
// session, and merging two athletes (the same person created twice, on two hubs, say), each after
// a confirmation. The back key goes up one level.
class HistoryBrowser : public Component {
  public:
    enum class View { Athletes, Athlete, Session };

    HistoryBrowser();
    ~HistoryBrowser() override;

    std::string location;  // the store, as HistoryLocation says
    std::string club;      // the club's server it syncs with; empty: none

    // The athletes.
    Ref<Object> athletesView;
    Ref<InputField> search;
    Ref<Object> athleteList;
    Ref<Text> status;    // the store's problem, or that there is nothing yet
    Ref<Text> clubText;  // the last sync with the club, what waits, why it failed
    // One athlete.
    Ref<Object> athleteView;
    Ref<Text> athleteTitle;
    Ref<Object> drillBar;       // a button per drill and settings played, made by ShowAthlete
    Ref<HistoryPlot> timePlot;  // the drill's measure
    Ref<Text> timeCaption;
    Ref<HistoryPlot> accuracyPlot;
    Ref<Text> bandText;  // the baseline, or what is missing for one
    Ref<Object> sessionList;
    // The trend's figures, in the sessions' place; the two buttons switch between them.
    Ref<Object> figureList;
    Ref<Button> sessionsTab, figuresTab;
    // Shown while the coach's baseline is the trend's: gives it the proposed one back.
    Ref<Button> proposedButton;
    Ref<Button> reportButton;
    Ref<Button> csvButton;
    // Where the athlete's reports are written (the documents folder's Brellix one unless told).
    std::filesystem::path reportFolder;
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
    // "Usar como línea base" / "Quitar de la línea base", and the session's place in the trend.
    Ref<Button> baselineButton;
    Ref<Text> baselineNote;
    // Deleting.
    Ref<Object> confirmView;
    Ref<Text> confirmText;
    Ref<Toggle> vacuumToggle;
    Ref<Button> deleteAthleteButton, deleteSessionButton;
    Ref<Text> confirmYesText;  // the confirming button's word: "Borrar", "Unir"
    Ref<Button> mergeButton;

    static constexpr float BarWidth = 300;  // the longer asymmetry bar

    void ShowAthletes();
    void ShowAthlete(std::int64_t athlete);
    // The first trend of `mode`; ShowTrend picks one of drillButtons().
    void ShowDrill(GameMode mode);
    void ShowTrend(std::size_t index);
    void ShowSession(std::int64_t session);
    // The trend's sessions (the default) or its figures in the list's place.
    void ShowFigures(bool figures);
    // The session shown into or out of its trend's baseline: the coach's choice from then on.
    void ToggleBaseline();
    // The trend shown back to the baseline the program proposes.
    void UseProposedBaseline();
    // Writes the athlete's report as a PDF into reportFolder and says where (in `status`).
    void WriteReport();
    // The last report written; empty before one.
    const std::filesystem::path& lastReport() const { return _lastReport; }
    // Writes every session of the athlete, each trial a row, as a CSV file (the columns
    // `brellix history export` writes and `import` reads) into reportFolder, and says where.
    void WriteCsv();
    const std::filesystem::path& lastCsv() const { return _lastCsv; }
    void Back();
    // Asks first; Confirm does it (and compacts the store when the toggle is on).
    void AskDeleteAthlete();
    void AskDeleteSession();
    // Merging: the athlete shown is the one to go; the list of athletes then asks which one they
    // are, and choosing one asks before moving every session to it.
    void ChooseMergeTarget();
    // While choosing: the athlete who would go; none otherwise.
    const std::optional<std::int64_t>& mergingFrom() const { return _mergeFrom; }
    void Confirm();
    void Cancel();

    View view() const { return _view; }
    // What the lists show now, for tests and the screen's own checks.
    const std::vector<Ref<Button>>& athleteButtons() const { return _athleteButtons; }
    const std::vector<Ref<Button>>& sessionButtons() const { return _sessionButtons; }
    std::size_t rowCount() const { return _rows.size(); }
    const std::vector<Ref<Button>>& drillButtons() const { return _drillButtons; }
    // The figures' lines as the list shows them (filled when the figures are shown).
    const std::vector<std::string>& figureLines() const { return _figureLines; }
    // The trends of the athlete shown, and the one shown.
    const std::vector<DrillTrend>& trends() const { return _trends; }
    const DrillTrend* trend() const { return _trend < _trends.size() ? &_trends[_trend] : nullptr; }
    HistoryStore* store() const { return _store.get(); }

  protected:
    void Start() override;
    void Update() override;

  private:
    void Open();
    // Reads the athlete's sessions and trends; false (and the problem said) when it cannot.
    bool LoadAthlete(std::int64_t athlete);
    void FillFigures();
    // The trend `session` belongs to, and its entry there; none for a session not read.
    std::optional<std::pair<std::size_t, const DrillTrend::Entry*>> TrendOf(
        std::int64_t session) const;
    void Show(View view);
    void Problem(const std::string& message);
    void FillAthletes();
    void ShowClub();
    void Clear(std::vector<Ref<Button>>& buttons);

    std::unique_ptr<HistoryStore> _store;
    View _view = View::Athletes;
    std::optional<std::int64_t> _athlete, _session;
    std::string _athleteName;
    GameMode _mode = GameMode::None;
    std::vector<SessionDigest> _sessions;
    std::vector<DrillTrend> _trends;
    std::size_t _trend = 0;
    std::vector<Ref<Button>> _athleteButtons, _sessionButtons, _drillButtons;
    std::vector<Ref<Object>> _rows;
    bool _figures = false;
    std::vector<std::string> _figureLines;
    std::vector<Ref<Object>> _figureRows;
    void AskMerge(std::int64_t into, const std::string& intoName);
    void Ask(const std::string& question, const char* yes, bool offerVacuum);

    // What the confirmation would do.
    enum class Asking { Nothing, DeleteAthlete, DeleteSession, Merge } _asking = Asking::Nothing;
    std::optional<std::int64_t> _mergeFrom, _mergeInto;
    std::string _mergeFromName;
    std::string _searched;
    std::filesystem::path _lastReport;
    std::filesystem::path _lastCsv;
    std::set<std::int64_t> _notInClub;  // sessions the club does not hold whole
};

}  // namespace Brellix
