#include "game/store/cat/cat.h"

using namespace engine;

void Cat::Visit(FieldVisitor& v) {
  v.Field("cat", cat);
  v.Field("cat_angry", cat_angry);
  v.Field("shown", shown_);
}

void Cat::Methods(MethodTable& m) {
  m.AddWithArg("Angry", [this](const Json& arg) { Angry(arg.is_boolean() && arg.get<bool>()); });
}

void Cat::Awake() {
  if (GameObject* a = cat_angry.get()) a->SetActive(false);
  // Hidden until the game root shows it, unless it was shown already: an
  // object that starts inactive awakes only when it is first shown.
  if (!shown_) gameObject()->SetActive(false);
}

void Cat::Show() {
  shown_ = true;
  Angry(false);
  gameObject()->SetActive(true);
}

void Cat::Angry(bool value) {
  if (GameObject* n = cat.get()) n->SetActive(!value);
  if (GameObject* a = cat_angry.get()) a->SetActive(value);
}
