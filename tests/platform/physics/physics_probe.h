#pragma once
// A test component that records the physics notices reaching its object and
// can react to them the way gameplay does (destroying or switching off).

#include <string>
#include <vector>

#include "platform/physics/contact.h"
#include "platform/runtime/component.h"

namespace mb::test {

class PhysicsProbe : public Component {
 public:
  // Reactions to the first notice: "destroy_other", "destroy_self",
  // "off_other", "off_self" or "" for none.
  std::string reaction;
  std::vector<Contact> contacts;
  std::vector<ComponentRef<Collider>> triggers;

  void on_contact_begin(const Contact& contact) override;
  void on_trigger_enter(Collider& other) override;

 private:
  void react(GameObject* other);
};

}  // namespace mb::test
