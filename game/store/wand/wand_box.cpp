/*
 * Shows the wand notice in Thai or English and keeps Close locked until a delayed call sets
 * _press. Closing then stores wand = 1 and destroys the notice.
 */
#include "game/store/wand/wand_box.h"

#include "engine/scene/world.h"
#include "game/core/save/save_manager.h"
#include "game/ui/text/language_selector.h"

using namespace engine;

void WandBox::Visit(FieldVisitor& v) {
  v.Field("text", text);
  v.Field("_press", _press);
}

void WandBox::Methods(MethodTable& m) { m.Add("Close", [this] { Close(); }); }

void WandBox::Start() {
  SaveManager* save = SaveManager::Ins;
  // With no save manager the text falls back to English.
  bool thai = save && save->lang == "TH";
  if (LanguageSelector* t = text.get())
    t->SetText(thai ? "มีปิศาจเข้ามาในร้าน คุณสามารถใช้ไล่มันไปได้\nโดยใช้ไม้กายสิทธิ์"
                    : "Demons have appeared in the shop! Use your wand to drive it away.");
  wait_ = Tweens(world()).DelayedCall(kCloseAfter, [this] { _press = true; }, true, this);
}

void WandBox::Close() {
  // A press before the delay has run out is dropped, not remembered: the player has to press
  // again.
  if (!_press) return;
  if (SaveManager* save = SaveManager::Ins) save->data.wand = 1;
  world().Destroy(gameObject());
}
