#include "platform/terminal/keys/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using terminal::DecodeKeys;

std::vector<uint16_t> Decode(const std::string& bytes, bool final = true) {
  return DecodeKeys(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), final).keys;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<uint16_t> keys;
};

TEST(KeyDecoder, BytesBecomePcKeyWords) {
  const Case cases[] = {
      {"letter", "a", {0x1E61}},
      {"capital", "Q", {0x1051}},
      {"digit", "7", {0x0837}},
      {"shifted punctuation", "?", {0x353F}},
      {"backslash", "\\", {0x2B5C}},
      {"blank", " ", {0x3920}},
      {"Enter", "\r", {0x1C0D}},
      {"Backspace as DEL", "\x7f", {0x0E08}},
      {"Backspace as ^H", "\x08", {0x0E08}},
      {"Tab", "\t", {0x0F09}},
      {"Ctrl+C", "\x03", {0x2E03}},
      {"Ctrl+Z", "\x1a", {0x2C1A}},
      {"lone Esc", "\x1b", {0x011B}},
      {"Esc twice", "\x1b\x1b", {0x011B, 0x011B}},
      {"Alt+letter", "\x1bx", {0x2D00}},
      {"Alt+capital", "\x1bX", {0x2D00}},
      {"Alt+digit", "\x1b" "1", {0x7800}},
      {"Alt+Enter", "\x1b\r", {0x1C00}},
      {"F1 SS3", "\x1bOP", {0x3B00}},
      {"F4 SS3", "\x1bOS", {0x3E00}},
      {"F1 console", "\x1b[[A", {0x3B00}},
      {"F5", "\x1b[15~", {0x3F00}},
      {"F10", "\x1b[21~", {0x4400}},
      {"Shift+F10", "\x1b[21;2~", {0x5D00}},
      {"Ctrl+F10", "\x1b[21;5~", {0x6700}},
      {"Alt+F10", "\x1b[21;3~", {0x7100}},
      {"Alt+F10 as Esc prefix", "\x1b\x1b[21~", {0x7100}},
      {"Shift+F1 xterm", "\x1b[1;2P", {0x5400}},
      {"Shift+F3 rxvt and console", "\x1b[25~", {0x5600}},
      {"Shift+F10 rxvt and console", "\x1b[34~", {0x5D00}},
      {"F11", "\x1b[23~", {0x8500}},
      {"Ctrl+F12", "\x1b[24;5~", {0x8A00}},
      {"Up", "\x1b[A", {0x48E0}},
      {"Up SS3", "\x1bOA", {0x48E0}},
      {"Ctrl+Right", "\x1b[1;5C", {0x74E0}},
      {"Alt+Left", "\x1b[1;3D", {0x9B00}},
      {"Shift+Down is Down", "\x1b[1;2B", {0x50E0}},
      {"Home", "\x1b[H", {0x47E0}},
      {"End vt220", "\x1b[4~", {0x4FE0}},
      {"Insert", "\x1b[2~", {0x52E0}},
      {"Delete", "\x1b[3~", {0x53E0}},
      {"Page Down", "\x1b[6~", {0x51E0}},
      {"Ctrl+Page Up", "\x1b[5;5~", {0x84E0}},
      {"Shift+Tab", "\x1b[Z", {0x0F00}},
      {"rxvt Shift+Delete", "\x1b[3$", {0x53E0}},
      {"unknown sequence dropped", "\x1b[99~x", {0x2D78}},
      {"focus report dropped", "\x1b[I", {}},
      {"cp437 character", "\xc3\xa9", {0x0082}},
      {"character outside cp437 dropped", "\xe2\x82\xac", {}},
      {"several keys in one read", "ab\x1b[Bc", {0x1E61, 0x3062, 0x50E0, 0x2E63}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.bytes), c.keys) << c.name;
  }
}

TEST(KeyDecoder, CutOffSequencesWaitUnlessFinal) {
  const struct {
    const char* name;
    std::string bytes;
    size_t consumedWhileWaiting;
    std::vector<uint16_t> keysWhenFinal;
  } cases[] = {
      {"Esc", "\x1b", 0, {0x011B}},
      {"Esc [ is Alt+[", "\x1b[", 0, {0x1A00}},
      {"Esc O is Alt+O", "\x1bO", 0, {0x1800}},
      {"half a function key is dropped", "\x1b[21", 0, {}},
      {"key before a cut-off sequence", "a\x1b[1;", 1, {0x1E61}},
      {"half a UTF-8 character", "\xc3", 0, {}},
  };
  for (const auto& c : cases) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
    const auto waiting = DecodeKeys(bytes, c.bytes.size(), false);
    EXPECT_EQ(waiting.consumed, c.consumedWhileWaiting) << c.name;
    const auto final = DecodeKeys(bytes, c.bytes.size(), true);
    EXPECT_EQ(final.consumed, c.bytes.size()) << c.name;
    EXPECT_EQ(final.keys, c.keysWhenFinal) << c.name;
  }
}

TEST(KeyDecoder, ASequenceSplitAcrossReadsDecodesOnce) {
  const std::string first = "\x1b[2", second = "1~";
  auto part = DecodeKeys(reinterpret_cast<const uint8_t*>(first.data()), first.size(), false);
  EXPECT_TRUE(part.keys.empty());
  EXPECT_EQ(part.consumed, 0u);
  EXPECT_EQ(Decode(first + second, false), std::vector<uint16_t>{0x4400});
}

TEST(KeyDecoder, EndlessParametersAreDroppedNotBuffered) {
  const std::string garbage = "\x1b[" + std::string(100, '1');
  const auto r = DecodeKeys(reinterpret_cast<const uint8_t*>(garbage.data()), garbage.size(), false);
  EXPECT_GT(r.consumed, 0u);
  EXPECT_TRUE(r.keys.empty());
}

}  // namespace
