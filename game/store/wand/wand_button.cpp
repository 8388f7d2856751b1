/*
 * Flips wand mode: the flag lives in the game manager, and each write also passes the new state to
 * the wand and the button's picture.
 */
#include "game/store/wand/wand_button.h"

#include "game/core/game_manager.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/store/wand/wand.h"

using namespace engine;

void WandButton::Visit(FieldVisitor& v) {
  v.Field("btn", btn);
  v.Field("image", image);
  v.Field("normal", normal);
  v.Field("on", on);
  v.Field("wand", wand);
}

void WandButton::Methods(MethodTable& m) { m.Add("Toggle", [this] { Toggle(); }); }

// Reads false while there is no game manager, so Toggle then asks for on every time.
bool WandButton::ON() const { return GameManager::Ins && GameManager::Ins->isWand; }

void WandButton::SetON(bool v) {
  if (GameManager::Ins) GameManager::Ins->isWand = v;
  if (Wand* w = wand.get()) w->SetEnable(v);
  if (Image* i = image.get()) i->sprite = v ? on : normal;
}

void WandButton::Toggle() {
  SetON(!ON());
  if (SoundManager::Ins) SoundManager::Ins->PlaySFX("pop2", false, 1);
}
