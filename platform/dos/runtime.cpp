// What the compiler expects of a C++ runtime, for a program without one: the
// memory block routines it emits calls to, the allocation operators over a
// static arena, and the hooks for static objects (which are never destroyed:
// the program ends through DOS).
#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/dos/arena.h"
#include "platform/dos_facts.h"

extern "C" {

// String instructions, so that the compiler cannot turn these loops back into
// calls to themselves. ES = DS in a .COM.
void* memcpy(void* Destination, const void* Source, size_t Bytes) {
  void* To = Destination;
  asm volatile("rep movsb"
               : "+D"(To), "+S"(Source), "+c"(Bytes)
               :
               : "memory");
  return Destination;
}

void* memmove(void* Destination, const void* Source, size_t Bytes) {
  auto* To = static_cast<unsigned char*>(Destination);
  const auto* From = static_cast<const unsigned char*>(Source);
  if (To <= From || To >= From + Bytes) return memcpy(Destination, Source, Bytes);
  // Overlapping with the destination above: copy from the end down.
  To += Bytes - 1;
  From += Bytes - 1;
  asm volatile("std\n\trep movsb\n\tcld"
               : "+D"(To), "+S"(From), "+c"(Bytes)
               :
               : "memory");
  return Destination;
}

void* memset(void* Destination, int Value, size_t Bytes) {
  void* To = Destination;
  asm volatile("rep stosb"
               : "+D"(To), "+c"(Bytes)
               : "a"(Value)
               : "memory");
  return Destination;
}

int memcmp(const void* Left, const void* Right, size_t Bytes) {
  const auto* A = static_cast<const unsigned char*>(Left);
  const auto* B = static_cast<const unsigned char*>(Right);
  for (size_t I = 0; I < Bytes; ++I) {
    if (A[I] != B[I]) return A[I] < B[I] ? -1 : 1;
  }
  return 0;
}

size_t strlen(const char* Text) {
  size_t Length = 0;
  while (Text[Length] != '\0') ++Length;
  return Length;
}

void* __dso_handle = nullptr;

int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }

void __cxa_pure_virtual() {
  constexpr uint16_t EndWithFailure = (pc::dos::EndProgramFunction << 8) | 0xFF;  // exit code FFh
  asm volatile("movw %1, %%ax\n\tint %0" ::"i"(pc::dos::DosVector), "i"(EndWithFailure) : "ax");
  for (;;) {
  }
}

}  // extern "C"

namespace {

constexpr size_t ArenaBytes = 4096;
alignas(4) unsigned char ArenaMemory[ArenaBytes];
Arena Pool{ArenaMemory, ArenaBytes, 0, 0};

}  // namespace

void* operator new(size_t Bytes, const std::nothrow_t&) noexcept {
  return ArenaAllocate(Pool, Bytes);
}
void* operator new[](size_t Bytes, const std::nothrow_t&) noexcept {
  return ArenaAllocate(Pool, Bytes);
}
void operator delete(void* Block) noexcept { ArenaRelease(Pool, Block); }
void operator delete[](void* Block) noexcept { ArenaRelease(Pool, Block); }
void operator delete(void* Block, size_t) noexcept { ArenaRelease(Pool, Block); }
void operator delete[](void* Block, size_t) noexcept { ArenaRelease(Pool, Block); }
void operator delete(void* Block, const std::nothrow_t&) noexcept {
  ArenaRelease(Pool, Block);
}
void operator delete[](void* Block, const std::nothrow_t&) noexcept {
  ArenaRelease(Pool, Block);
}
