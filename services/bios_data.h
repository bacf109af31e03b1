// Where the BIOS keeps what the screen and keyboard services read, and the
// video segments they write to. Shared by the services only.
#pragma once

#include <cstdint>

namespace bios {

constexpr uint16_t DataSegment = 0x0040;
constexpr uint16_t ScreenColumns = 0x004A;  // word, low byte used
constexpr uint16_t PageLength = 0x004C;     // word, bytes per video page
constexpr uint16_t CrtcPort = 0x0063;       // word, 3B4h mono, 3D4h colour
constexpr uint16_t KeyboardFlags = 0x0096;  // byte, bit 4 enhanced keyboard

constexpr uint16_t ColourSegment = 0xB800;
constexpr uint16_t MonoSegment = 0xB000;

// The colour text memory as the program addresses it: 32 KB from B800:0000.
// A page that does not lie wholly inside it is never touched.
constexpr uint32_t ColourWindowBytes = 0x8000;

constexpr uint16_t StatusPortOffset = 6;  // from the CRTC base port
constexpr uint8_t RetraceBit = 0x01;

}  // namespace bios
