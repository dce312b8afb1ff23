#pragma once
// What reading one model file may cost. Every large allocation of the
// reader (the file, its document, buffers, decoded images, vertex and
// animation data) is taken from a budget before it is made, so a file that
// declares huge counts or images is refused by name instead of flooding
// memory.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mb {

// Memory one model may use while it is read and kept.
constexpr size_t kModelMemoryBudget = size_t{64} << 20;
// Largest JSON part of a .glb (ours are under 64 KB).
constexpr size_t kMaxModelJsonBytes = size_t{1} << 20;
// Largest side of an image in a model, in pixels.
constexpr int kMaxModelImageSide = 4096;
// Most morph targets (blend shapes) of one mesh.
constexpr size_t kMaxMorphTargets = 256;

// A model file refused; what() says what is wrong (without the file name,
// which the caller adds).
class ModelRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ModelBudget {
 public:
  explicit ModelBudget(size_t bytes = kModelMemoryBudget) : limit_(bytes) {}

  // Takes `count` x `each` bytes for `what` ("accessor 3: 12 elements"),
  // or throws ModelRefused when they do not fit (overflow-safe).
  void take(size_t count, size_t each, std::string_view what);
  size_t left() const { return limit_ - used_; }
  size_t used() const { return used_; }

 private:
  size_t limit_;
  size_t used_ = 0;
};

}  // namespace mb
