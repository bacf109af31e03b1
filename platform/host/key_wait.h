// What a host's key feed does between the program's keyboard checks: how
// long the idle call lets it sleep, and the key it presses for the program
// when no key can come any more.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/pc_layout.h"

namespace host {

// The idle call's limit as a time; none for a wait for a key only.
inline std::optional<std::chrono::milliseconds> IdleLimit(uint32_t Hundredths) {
  if (Hundredths == pc::NoTimeLimit) return std::nullopt;
  return std::chrono::milliseconds(uint64_t{Hundredths} * 10);
}

// Esc: it ends every wait and closes the About window. Pressed when the
// keyboard has gone, when output fails, and when input has ended during a
// wait for a key only (a timed wait runs its time).
constexpr uint16_t NoMoreKeysKey = 0x011B;

}  // namespace host
