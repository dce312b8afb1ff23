#include "platform/physics/bullet_memory.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

namespace mb {

namespace {

// Each block starts with a header holding its size class; the header keeps
// the block 16-byte aligned (Bullet aligns further itself where it needs).
constexpr size_t kHeader = 16;
constexpr size_t kSmallStep = 16;      // classes 1..64: 16-byte steps up to 1 KiB
constexpr size_t kSmallClasses = 64;
constexpr size_t kLargeClasses = 11;   // then powers of two up to 2 MiB
constexpr size_t kClasses = kSmallClasses + kLargeClasses;
constexpr uint32_t kUnpooled = 0xffffffffu;  // larger blocks go to the heap as they come

struct FreeBlock {
  FreeBlock* next;
};

struct Header {
  uint32_t sizeClass;
};

size_t size_class(size_t size) {
  if (size <= kSmallStep * kSmallClasses) return size == 0 ? 0 : (size - 1) / kSmallStep;
  size_t bytes = kSmallStep * kSmallClasses * 2;
  for (size_t c = kSmallClasses; c < kClasses; ++c, bytes *= 2)
    if (size <= bytes) return c;
  return kUnpooled;
}

size_t class_bytes(size_t c) {
  return c < kSmallClasses ? (c + 1) * kSmallStep : kSmallStep * kSmallClasses << (c - kSmallClasses + 1);
}

// Bullet runs on the main thread here; the lock keeps a second thread's
// world (a test, a tool) from corrupting the lists, and takes no memory.
class Pool {
 public:
  ~Pool() {
    std::lock_guard lock(mutex_);
    for (FreeBlock*& head : free_)
      while (head) {
        FreeBlock* next = head->next;
        std::free(reinterpret_cast<char*>(head) - kHeader);
        head = next;
      }
    closed_ = true;  // blocks freed after this go straight back to the heap
  }

  void* allocate(size_t size) {
    size_t c = size_class(size);
    {
      std::lock_guard lock(mutex_);
      if (c != kUnpooled && !closed_ && free_[c]) {
        FreeBlock* block = free_[c];
        free_[c] = block->next;
        --blocks_;
        bytes_ -= class_bytes(c);
        return block;
      }
    }
    char* raw = static_cast<char*>(std::malloc(kHeader + (c == kUnpooled ? size : class_bytes(c))));
    if (!raw) return nullptr;
    reinterpret_cast<Header*>(raw)->sizeClass = static_cast<uint32_t>(c);
    return raw + kHeader;
  }

  void release(void* memory) {
    if (!memory) return;
    char* raw = static_cast<char*>(memory) - kHeader;
    uint32_t c = reinterpret_cast<Header*>(raw)->sizeClass;
    {
      std::lock_guard lock(mutex_);
      if (c != kUnpooled && !closed_) {
        free_[c] = new (memory) FreeBlock{free_[c]};
        ++blocks_;
        bytes_ += class_bytes(c);
        return;
      }
    }
    std::free(raw);
  }

  void keep_ready(size_t maxBytes, size_t perClass) {
    for (size_t c = 0; c < kClasses && class_bytes(c) <= maxBytes; ++c) {
      size_t have = 0;
      {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        for (FreeBlock* b = free_[c]; b && have < perClass; b = b->next) ++have;
      }
      for (; have < perClass; ++have) {
        char* raw = static_cast<char*>(std::malloc(kHeader + class_bytes(c)));
        if (!raw) return;
        reinterpret_cast<Header*>(raw)->sizeClass = static_cast<uint32_t>(c);
        release(raw + kHeader);
      }
    }
  }

  size_t blocks() {
    std::lock_guard lock(mutex_);
    return blocks_;
  }
  size_t bytes() {
    std::lock_guard lock(mutex_);
    return bytes_;
  }

 private:
  std::mutex mutex_;
  std::array<FreeBlock*, kClasses> free_{};
  size_t blocks_ = 0, bytes_ = 0;
  bool closed_ = false;
};

// Never destroyed before Bullet's last free: it outlives every world made
// after it, and the lists close themselves at exit.
Pool& pool() {
  static Pool p;
  return p;
}

void* bullet_alloc(size_t size) { return pool().allocate(size); }
void bullet_free(void* memory) { pool().release(memory); }

// Before main(): no Bullet memory exists yet that the heap handed out.
[[maybe_unused]] const bool installedAtStart = (BulletMemory::install(), true);

}  // namespace

void BulletMemory::install() {
  static const bool installed = [] {
    pool();
    btAlignedAllocSetCustom(bullet_alloc, bullet_free);
    return true;
  }();
  (void)installed;
}

void BulletMemory::keep_ready(size_t maxBytes, size_t perClass) { pool().keep_ready(maxBytes, perClass); }
size_t BulletMemory::free_blocks() { return pool().blocks(); }
size_t BulletMemory::free_bytes() { return pool().bytes(); }

}  // namespace mb
