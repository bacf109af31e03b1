// The DOS build's allocator, on the host: blocks come from the top, the top
// comes back when released, and a request that does not fit gets nullptr.
#include <gtest/gtest.h>

#include "platform/dos/arena.h"

namespace {

TEST(DosArena, AllocatesReleasesAndRefuses) {
  alignas(4) unsigned char memory[64];
  Arena pool{memory, sizeof memory, 0, 0};

  void* a = ArenaAllocate(pool, 10);  // 12 + 4
  void* b = ArenaAllocate(pool, 20);  // 20 + 4
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(pool.Top, 40u);
  EXPECT_EQ(ArenaAllocate(pool, 21), nullptr) << "24 + 4 > 24 left";
  EXPECT_EQ(ArenaAllocate(pool, static_cast<size_t>(-1)), nullptr) << "no wrap";

  ArenaRelease(pool, b);  // the topmost: its space at once
  EXPECT_EQ(pool.Top, 16u);
  void* c = ArenaAllocate(pool, 40);
  EXPECT_EQ(c, b);

  ArenaRelease(pool, a);  // not the topmost: kept until c goes too
  EXPECT_EQ(pool.Top, 60u);
  ArenaRelease(pool, c);
  EXPECT_EQ(pool.Top, 0u);
  EXPECT_EQ(pool.Live, 0u);

  ArenaRelease(pool, nullptr);
  EXPECT_EQ(pool.Live, 0u);
  EXPECT_NE(ArenaAllocate(pool, 0), nullptr);
  EXPECT_NE(ArenaAllocate(pool, 0), ArenaAllocate(pool, 0)) << "distinct empty blocks";
}

}  // namespace
