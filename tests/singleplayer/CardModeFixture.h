#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/EngineFixture.h"
#include "platform/log/Log.h"
#include "singleplayer/Form.h"

namespace Brellix::Testing {

// A current form whose values a test writes directly, as any form could have left them.
class ValuesForm : public Form {
  public:
    void Set(const std::string& key, std::string text) { SetValue(key, std::move(text)); }

  protected:
    void InitValues() override {}
    void HandleChanges() override {}
    std::vector<FormInput> GetAllInputs() override { return {}; }
    std::vector<Validation> GetAllValidations() override { return {}; }
};

// Drives a card mode frame by frame at 60 frames per second and notes every change of the
// card on screen with the frame time at which it was seen.
class CardModeTest : public EngineTest {
  protected:
    static constexpr double kFrame = 1.0 / 60;

    struct Change {
        double at;
        std::string card;
    };

    ValuesForm& MakeForm(const std::map<std::string, std::string>& values) {
        auto& form = scene().CreateRoot("form").AddComponent<ValuesForm>();
        for (auto& [key, text] : values)
            form.Set(key, text);
        Step();
        return form;
    }

    // Runs frames for `seconds`, noting changes of what `current()` reports.
    template <class Current>
    void RunFor(double seconds, Current current) {
        const double until = clock.Now() + seconds - 1e-9;
        while (clock.Now() < until) {
            Step(kFrame);
            Note(current());
        }
    }

    // Counts the ends of `mode`'s runs in `stops`, with the time of the last in `stoppedAt`.
    template <class Mode>
    void CountStops(Mode& mode) {
        mode.onStopRandom.AddListener(mode, [this] {
            ++stops;
            stoppedAt = clock.Now();
        });
    }

    void Note(const std::string& card) {
        if (changes.empty() || changes.back().card != card)
            changes.push_back({clock.Now(), card});
    }

    std::vector<Change> changes;
    int stops = 0;
    double stoppedAt = -1;
};

}  // namespace Brellix::Testing
