#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/ErrorOr.h"

namespace Brellix {

class HistoryStore;

// Brings a hub's own store and its club's shared server together: every session the club does
// not hold whole goes up, with its athlete and trials, and the athletes other hubs made come down
// into the hub's list. Both sides are identified by uid (a session's, an athlete's), never by
// name or row number, so a sync can run again at any moment, from any hub, after any fault:
//
// - each session goes in one transaction of its own on the club (its athlete, its row, its
//   missing trials in batches), so the club holds a session either as before or whole;
// - a session the club has already is not written again: only the trials past the last one it
//   holds go, and its end, athlete and description are brought up to date;
// - the hub notes in `club_sessions` what the club holds once the club has committed, so a sync
//   killed in between finds the session there the next time and writes nothing twice.
//
// An athlete whose name the other side already gives to someone else stays a different athlete,
// shown with the hub that made them ("Ana (central-2)"): the same person on two hubs becomes one
// only when the coach merges them (HistoryStore::MergeAthlete). A merge travels as the sessions
// do: up to the club before the sessions, down from it after the athletes.
class ClubSync {
  public:
    struct Report {
        int sessions = 0;  // sent, in whole or in part
        std::int64_t trials = 0;
        int athletes = 0;  // brought down from the club
        int merges = 0;    // of athletes, made here as the club has them
    };
    // The hub's view of one club.
    struct State {
        std::string syncedAt;  // the last sync that finished; empty: never
        std::string problem;   // why the last one failed; empty when it did not
        int waiting = 0;       // sessions the club does not hold whole
    };
    // Called after each session sent: sent so far, of how many.
    using Progress = std::function<void(int sent, int total)>;

    // The club's name in the hub's store: its address without the user or a password.
    static std::string Key(HistoryStore& club);

    // `stopped`, asked between sessions, ends the sync early (what is sent stays sent).
    static ErrorOr<Report> Run(HistoryStore& local, HistoryStore& club,
                               const Progress& progress = {},
                               const std::function<bool()>& stopped = {});
    struct Waiting {
        std::int64_t id;  // in the hub's store
        std::string uid;
    };
    // The sessions the club `key` does not hold whole, oldest first.
    static ErrorOr<std::vector<Waiting>> WaitingFor(HistoryStore& local, const std::string& key);
    static ErrorOr<State> StateOf(HistoryStore& local, const std::string& key);
    // Notes a failed sync (`problem`) or, with none, a finished one.
    static Status Note(HistoryStore& local, const std::string& key, const std::string& problem);
};

}  // namespace Brellix
