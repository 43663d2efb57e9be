#pragma once

#include <QJsonValue>
#include <cmath>
#include <optional>

namespace tilbex {

// A JSON number that is a whole number from low to high, as the project
// file and the map cells on the clipboard write their numbers.
inline std::optional<int> WholeNumber(const QJsonValue& value, int low, int high) {
    const double number = value.toDouble();
    if (!value.isDouble() || number != std::floor(number) || number < low || number > high) return std::nullopt;
    return int(number);
}

}  // namespace tilbex
