#pragma once
#include <string>

#include "engine/scene/component.h"

namespace engine {
class World;
}

// A link button: opens `url_android`.
class OpenURL : public engine::Component {
 public:
  std::string url_android;
  std::string url_ios;  // not read

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Open();
};

// Hands an address to the platform's opener; an empty one is only logged.
void OpenStorePage(engine::World& world, const std::string& url, const char* who);
