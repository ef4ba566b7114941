// The explorer's commands that it offers twice, as a button and as a menu
// item, and the program's texts it shares with the window: one text each,
// so that the two places cannot drift apart.
#pragma once

#include <QString>
#include <string_view>

#include "request/texts.h"

namespace qx::explorer::commands {

inline constexpr std::string_view kPlay = "Ri&produci";
inline constexpr std::string_view kStep = "Pa&sso";
inline constexpr std::string_view kWholeInterval = "&Intero intervallo";

inline QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace qx::explorer::commands
