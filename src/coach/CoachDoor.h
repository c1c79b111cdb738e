#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace Brellix {

// Who may open the coach's console: closed until the coach opens it on the hub, then a 6-digit
// code to type (exchanged for the token) and the token itself (128 random bits, in the QR code's
// address). A new code replaces both; the old ones are refused from then on. Wrong codes are
// limited per address. Shared by the hub's frame thread and the server's thread.
class CoachDoor {
  public:
    static constexpr int MaxWrongPerMinute = 5;
    static constexpr double Minute = 60;
    static constexpr std::size_t CodeLength = 6;

    enum class Answer { Right, Closed, Wrong, TooMany };
    struct Attempt {
        Answer answer = Answer::Closed;
        std::string token;  // with Right only
    };
    // Wrong codes since the last call, for one log line a minute.
    struct WrongTries {
        int count = 0;
        std::string addresses;  // "a, b", the first few
    };

    // The coach opened the console on the hub: a code and a token, if there were none.
    void Open();
    bool IsOpen() const;
    // A new code and token; pages holding the old token are told to leave.
    void Renew();
    std::string Code() const;
    std::string Token() const;
    // Counts the code and token changes, so holders of an old token can be found.
    int Generation() const;

    Attempt TryCode(std::string_view code, const std::string& address, double now);
    bool Admits(std::string_view token) const;
    WrongTries TakeWrongTries();

  private:
    void MakeSecrets();

    mutable std::mutex _mutex;
    bool _open = false;
    std::string _code;
    std::string _token;
    int _generation = 0;
    std::map<std::string, std::deque<double>> _wrong;  // address → times of its wrong codes
    WrongTries _unlogged;
};

}  // namespace Brellix
