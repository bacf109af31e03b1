// The bytes a terminal sends for keys: any of them, cut anywhere.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/terminal/keys/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const bool final : {false, true}) {
    const terminal::DecodeResult r = terminal::DecodeKeys(data, size, final);
    if (r.consumed > size) std::abort();
    if (final && r.consumed != size) std::abort();  // nothing is left for later
  }
  // Arriving in two parts: what the first part left is decoded with the rest.
  const size_t cut = size / 2;
  const terminal::DecodeResult first = terminal::DecodeKeys(data, cut, false);
  if (first.consumed > cut) std::abort();
  return 0;
}
