#include "platform/dos/arena.h"

namespace {

// Every block is preceded by its size, rounded, header included.
constexpr size_t HeaderBytes = sizeof(uint32_t);

uint32_t& HeaderOf(void* Block) {
  return *reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(Block) -
                                      HeaderBytes);
}

}  // namespace

void* ArenaAllocate(Arena& Pool, size_t Bytes) {
  if (Bytes > Pool.Capacity || Pool.Capacity > UINT32_MAX) return nullptr;
  const size_t Need = ((Bytes + 3) & ~size_t{3}) + HeaderBytes;
  if (Need > Pool.Capacity - Pool.Top) return nullptr;
  void* Block = Pool.Base + Pool.Top + HeaderBytes;
  HeaderOf(Block) = static_cast<uint32_t>(Need);
  Pool.Top += Need;
  ++Pool.Live;
  return Block;
}

void ArenaRelease(Arena& Pool, void* Block) {
  if (Block == nullptr || Pool.Live == 0) return;
  const size_t Need = HeaderOf(Block);
  if (static_cast<unsigned char*>(Block) - HeaderBytes + Need ==
      Pool.Base + Pool.Top) {
    Pool.Top -= Need;
  }
  if (--Pool.Live == 0) Pool.Top = 0;
}
