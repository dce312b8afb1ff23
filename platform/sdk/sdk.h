#pragma once
// The publisher's SDK for advertising, analytics and consent. This build
// carries a local stand-in: set-up sends nothing anywhere; it marks the SDK
// as set up for the whole process and logs that once.

namespace mb {

class Scene;

class Sdk {
 public:
  // Sets the SDK up; true on the call that did it, false on later calls
  // (scene reloads, a second starter), which do nothing.
  static bool initialize(Scene& scene);
  static bool initialized();
};

}  // namespace mb
