#pragma once
// Bullet's memory (shapes, bodies, broadphase proxies, its growing arrays)
// is recycled by size class, so a body that joins the world after an
// earlier one of its size left takes that one's memory: copies made in
// play reach the heap only while the level warms up. Installed into Bullet
// before main() runs, once per process; what the free lists still hold is
// returned to the heap when the process ends.

#include <cstddef>

namespace mb {

class BulletMemory {
 public:
  // Routes Bullet's allocations here (idempotent; done at start-up).
  static void install();
  // Fills the lists of every size class up to `maxBytes` to at least
  // `perClass` blocks: Bullet's arrays that grow in a step (islands, solver
  // lists, a compound's pairs) then move into blocks made at load.
  static void keep_ready(size_t maxBytes, size_t perClass);
  // Blocks kept for reuse, and their bytes (for tests and benchmarks).
  static size_t free_blocks();
  static size_t free_bytes();
};

}  // namespace mb
