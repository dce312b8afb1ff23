// Bullet's memory is recycled by size class: freed blocks come back for the
// next allocation of their size, aligned as Bullet asks.

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include "platform/physics/bullet_memory.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

// The sizes run from one byte to hundreds of kilobytes, so both small and very large requests are
// covered, each at two alignments.
TEST(BulletMemory, AFreedBlockComesBackForItsSizeAndAlignment) {
  for (size_t size : {1u, 24u, 100u, 1000u, 5000u, 300000u}) {
    for (int alignment : {16, 64}) {
      void* a = btAlignedAlloc(size, alignment);
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % static_cast<uintptr_t>(alignment), 0u) << size;
      std::memset(a, 0xab, size);  // the whole size is usable
      btAlignedFree(a);
      // Nothing is allocated between the free and this call, so the block just returned must be
      // the one handed out.
      void* b = btAlignedAlloc(size, alignment);
      EXPECT_EQ(a, b) << size << " bytes, aligned to " << alignment;
      btAlignedFree(b);
    }
  }
}

TEST(BulletMemory, ABodyRemovedAndMadeAgainTakesTheMemoryItLeft) {
  test::SceneFixture f;
  f.load(R"({"templates": [{"name": "Shot", "components": [{"type": "SphereCollider"}, {"type": "Rigidbody"}]}],
             "objects": [{"name": "Ground", "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}]}]})");
  GameObject& shot = *f.scene.find_template("Shot");
  // Each round makes one shot, destroys it and steps the world.
  auto cycle = [&] {
    f.scene.destroy(f.scene.instantiate(shot, {0, 3, 0}, glm::quat(1, 0, 0, 0)));
    f.scene.step(0.02);
  };
  // The first round fills the free lists, so the count is taken after it.
  cycle();
  const size_t kept = BulletMemory::free_blocks();
  EXPECT_GT(kept, 0u) << "the body, its shape and its proxy went back to the free lists";
  for (int i = 0; i < 5; ++i) cycle();
  // A higher count would mean that new blocks were fetched, a lower one that some never came back.
  EXPECT_EQ(BulletMemory::free_blocks(), kept) << "each new body took the blocks the last one left";
}

}  // namespace
}  // namespace mb
