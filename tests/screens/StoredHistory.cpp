#include "StoredHistory.h"

#include "history/HistoryStore.h"

namespace Brellix::Testing {

StoredHistory StoredHistory::Read(const std::filesystem::path& path) {
    StoredHistory history;
    auto store = HistoryStore::Open(path.string(), HistoryStore::Access::ReadOnly);
    if (store.IsError())
        return history;
    if (auto sessions = (*store)->AllSessions(); !sessions.IsError())
        history.sessions = sessions.ReleaseValue();
    for (const SessionRecord& s : history.sessions) {
        auto trials = (*store)->Trials(s.id);
        history.trials.push_back(trials.IsError() ? std::vector<TrialRecord>{}
                                                  : trials.ReleaseValue());
    }
    if (auto athletes = (*store)->Athletes(); !athletes.IsError())
        history.athletes = static_cast<int>(athletes->size());
    return history;
}

}  // namespace Brellix::Testing
