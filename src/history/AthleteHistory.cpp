#include "history/AthleteHistory.h"

#include "history/HistoryStore.h"

namespace Brellix {

ErrorOr<std::vector<SessionDigest>> AthleteHistory::Load(HistoryStore& store,
                                                         std::int64_t athlete) {
    std::vector<SessionDigest> digests;
    const std::map<std::int64_t, bool> choices = TRY(store.BaselineChoices(athlete));
    for (const SessionRecord& session : TRY(store.AllSessions(athlete))) {
        const std::vector<TrialRecord> trials = TRY(store.Trials(session.id));
        digests.push_back(SessionDigest::Of(session, trials));
        if (auto choice = choices.find(session.id); choice != choices.end())
            digests.back().baselineChoice = choice->second;
    }
    return digests;
}

}  // namespace Brellix
