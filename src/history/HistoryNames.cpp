#include "history/HistoryNames.h"

#include <array>
#include <utility>

namespace Brellix {

namespace {

template <class T, std::size_t N>
std::optional<T> Find(const std::array<std::pair<T, std::string_view>, N>& table,
                      std::string_view name) {
    for (auto& [value, text] : table)
        if (text == name)
            return value;
    return std::nullopt;
}

template <class T, std::size_t N>
std::string_view NameOf(const std::array<std::pair<T, std::string_view>, N>& table, T value) {
    for (auto& [v, text] : table)
        if (v == value)
            return text;
    return "";
}

using FR = Secuencia::FailReason;
using Clk = Secuencia::Clock;

constexpr std::array<std::pair<FR, std::string_view>, 9> Statuses{{
    {FR::None, "correcto"},
    {FR::Timeout, "tiempo_fuera"},
    {FR::FailTouch, "toque_equivocado"},
    {FR::Anticipation, "anticipacion"},
    {FR::Disconnected, "desconectado"},
    {FR::Replaced, "reemplazado"},
    {FR::Withheld, "no_ir_respetado"},
    {FR::Commission, "toque_en_no_ir"},
    {FR::Unanswered, "sin_respuesta"},
}};
constexpr std::array<std::pair<FR, std::string_view>, 9> StatusTitles{{
    {FR::None, "Correcto"},
    {FR::Timeout, "Tiempo fuera"},
    {FR::FailTouch, "Toque equivocado"},
    {FR::Anticipation, "Anticipación"},
    {FR::Disconnected, "Desconectado"},
    {FR::Replaced, "Reemplazado"},
    {FR::Withheld, "No ir respetado"},
    {FR::Commission, "Toque en no ir"},
    {FR::Unanswered, "Sin respuesta"},
}};
constexpr std::array<std::pair<Clk, std::string_view>, 4> Clocks{{
    {Clk::Frame, "cuadro"},
    {Clk::Hub, "central"},
    {Clk::Module, "modulo"},
    {Clk::Phone, "telefono"},
}};

}  // namespace

std::string_view HistoryNames::Of(GameMode mode) {
    return DrillCatalog::Of(mode).name;
}
std::string_view HistoryNames::Of(Secuencia::FailReason status) {
    return NameOf(Statuses, status);
}
std::string_view HistoryNames::Of(Secuencia::Clock clock) {
    return NameOf(Clocks, clock);
}
std::optional<GameMode> HistoryNames::Mode(std::string_view name) {
    const DrillFacts* drill = DrillCatalog::Named(name);
    return drill ? std::optional(drill->mode) : std::nullopt;
}
std::optional<Secuencia::FailReason> HistoryNames::Status(std::string_view name) {
    return Find(Statuses, name);
}
std::optional<Secuencia::Clock> HistoryNames::Clock(std::string_view name) {
    return Find(Clocks, name);
}
std::string_view HistoryNames::Title(GameMode mode) {
    return DrillCatalog::Of(mode).title;
}
std::string_view HistoryNames::StatusTitle(Secuencia::FailReason status) {
    return NameOf(StatusTitles, status);
}
bool HistoryNames::Judged(Secuencia::FailReason status) {
    return status != FR::Disconnected && status != FR::Replaced && status != FR::Unanswered;
}

}  // namespace Brellix
