/*
 * Finds the child light once in Awake, then switches it from the renderer's visibility callbacks.
 */
#include "game/presentation/sprites/object_with_light.h"

using namespace engine;

void ObjectWithLight::Awake() {
  GameObject* light = nullptr;
  for (GameObject* child : gameObject()->transform().children())
    if (child->name() == "Light" && !child->IsDestroyed()) {
      light = child;
      break;
    }
  // Also clears a reference loaded from the scene when no matching child was found.
  _light.Reset(light);
}

void ObjectWithLight::OnBecameVisible() {
  if (GameObject* light = _light.get()) light->SetActive(true);
}

void ObjectWithLight::OnBecameInvisible() {
  if (GameObject* light = _light.get()) light->SetActive(false);
}
