/*
 * Publishes the frame's lines by swapping vectors, which reuses their storage.
 */
#include "platform/render/debug_lines.h"

namespace mb {

void DebugLines::render() {
  finished_.swap(pending_);
  pending_.clear();
}

}  // namespace mb
