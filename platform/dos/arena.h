// A small allocator over a fixed block of memory, for the few short-lived
// buffers the program needs (the About window's saved cells). Blocks are
// taken from the top of what is in use; releasing the topmost block gives its
// space back at once, and when no block is in use the whole arena is free.
#pragma once

#include <cstddef>
#include <cstdint>

struct Arena {
  unsigned char* Base = nullptr;
  size_t Capacity = 0;
  size_t Top = 0;   // bytes in use from Base
  size_t Live = 0;  // blocks not yet released
};

// Bytes is rounded up to a multiple of 4; nullptr when it does not fit.
void* ArenaAllocate(Arena& Pool, size_t Bytes);

// Null is ignored. A block that is not the topmost keeps its space until the
// blocks above it are released too.
void ArenaRelease(Arena& Pool, void* Block);
