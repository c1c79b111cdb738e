#pragma once

#include <cstdint>
#include <optional>

#include "link/LinkPeer.h"
#include "records/Secuencia.h"

namespace Brellix {

// The judge of one sequence, without any link or clock of its own: given the pending target and
// a touch report (or the target's time-out), it says what is recorded and what the touched
// module is told. Times are seconds on the hub's clock; the caller brings every stamp.
class TouchJudge {
  public:
    struct Rules {
        double timeout = 0;  // seconds a lit target waits for its touch
        // A touch faster than this is a false start; 0 turns the check off.
        double anticipation = DefaultAnticipation;
    };
    static constexpr double DefaultAnticipation = 0.100;
    static constexpr double MinAnticipation = 0.050, MaxAnticipation = 0.200;

    // The lit target.
    struct Target {
        int index = -1;    // module number (1..n)
        int peerId = -1;   // the link peer that reaches it; -1 when none does
        double litAt = 0;  // frame time of the lighting
    };

    // A touch report as the hub received it.
    struct Touch {
        int peerId = -1;
        std::uint64_t payload = 0;
        double receivedAt = 0;  // the link adapter's receipt stamp
        double frameTime = 0;   // the frame in which it is judged
        // When the message that armed the target's module left; none when it is not known.
        std::optional<double> armSentAt;
        // When the module's acknowledgement of that arming came back, and after how many sends
        // of it; none when no acknowledgement was seen.
        std::optional<double> armAckedAt;
        int armTransmissions = 1;
        // When an earlier message the arming may have waited behind was acknowledged, if later
        // (Delivery::heldUntil); and whether one is still awaited.
        std::optional<double> armHeldUntil;
        bool armBehindUnacknowledged = false;
        // The round trips of the touching module's recent messages, send to acknowledgement.
        RoundTrips roundTrips;
        // When the colour that lit that module left, if it came before the arming.
        std::optional<double> litSentAt;
        double rttMs = -1;  // the touching module's round-trip time
        // How finely the adapter's stamps place a packet's crossing of the socket, in ms.
        double stampResolutionMs = 0;

        // The arming's stamps, as its peer kept them (none: forgotten or never sent).
        void SetArming(const std::optional<Delivery>& arming) {
            armSentAt.reset();
            armAckedAt.reset();
            armTransmissions = 1;
            armHeldUntil.reset();
            armBehindUnacknowledged = false;
            if (!arming)
                return;
            armSentAt = arming->sentAt;
            armAckedAt = arming->ackedAt;
            armTransmissions = arming->transmissions;
            armHeldUntil = arming->heldUntil;
            armBehindUnacknowledged = arming->behindUnacknowledged;
        }
        // When the module had the arming in hand, as far as the hub's stamps show: its
        // acknowledgement, or that of an earlier message it waited behind.
        std::optional<double> ArmHandedOverAt() const {
            if (armHeldUntil && armAckedAt && *armHeldUntil > *armAckedAt)
                return armHeldUntil;
            return armAckedAt;
        }
    };

    struct Verdict {
        enum class Kind {
            Ignored,    // a time-out with nothing pending: nothing happens
            SwitchOff,  // a touch with nothing pending: every module off, nothing recorded
            Judged,     // the sequence ended: `record` is kept, the next one is scheduled
        };
        Kind kind = Kind::Ignored;
        std::optional<Secuencia> record;
        // The Correct payload for the touched module (1 right, 0 wrong); none after a time-out.
        std::optional<std::uint16_t> feedback;
    };

    void SetRules(Rules rules) { _rules = rules; }
    const Rules& GetRules() const { return _rules; }

    // Makes `target` the pending one, replacing any.
    void Arm(Target target) { _pending = target; }
    void Clear() { _pending.reset(); }
    const std::optional<Target>& Pending() const { return _pending; }

    // Each judging that ends the sequence clears the pending target.
    Verdict OnTouch(const Touch& touch);
    // `armingAcknowledged` false: the target's module never acknowledged its arming, and the
    // sequence ends as Unanswered rather than as the athlete's time-out.
    Verdict OnTimeOut(bool armingAcknowledged = true);

  private:
    // The timed record of a touch on the pending target.
    Secuencia Timed(const Touch& touch) const;

    Rules _rules;
    std::optional<Target> _pending;
};

}  // namespace Brellix
