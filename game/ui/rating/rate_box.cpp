/*
 * Runs the rating prompt from its appearance to its removal. Start writes the plea, arms the lock
 * on the close button and pops the panel in; after that either button ends the prompt by
 * destroying its object.
 */
#include "game/ui/rating/rate_box.h"

#include "engine/platform/environment.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "game/core/save/save_manager.h"
#include "game/ui/dialogs/pop_in.h"
#include "game/ui/rating/open_url.h"
#include "game/ui/text/language_selector.h"

using namespace engine;

// Codes are compared exactly, in capitals: "th" or an empty string gets the English text, which is
// also what Start gets without a save manager.
std::string RateBox::Plea(const std::string& lang) {
  if (lang == "TH") return "ถ้าชอบเกมนี้ โปรดช่วย\nให้คะแนน 5 ดาว เพื่อเป็น\nกำลังใจให้ผู้พัฒนาหน่อยน้า ^^";
  if (lang == "ES")
    return "Si te gusta este juego,\npor favor, dale una calificación de 5 estrellas para animar al desarrollador ^^";
  if (lang == "FR") return "Si tu aimes ce jeu, \ndonne - lui une note de 5 étoiles pour encourager le développeur ^^";
  return "If you like this game,\nplease give it a 5 star rating to encourage developer ^^";
}

void RateBox::Visit(FieldVisitor& v) {
  v.Field("text", text);
  v.Field("url_android", url_android);
  v.Field("url_ios", url_ios);
  v.Field("_press", _press);
  v.Field("box", box);
}

void RateBox::Methods(MethodTable& m) {
  m.Add("OK", [this] { OK(); });
  m.Add("Close", [this] { Close(); });
}

void RateBox::Start() {
  const std::string lang = SaveManager::Ins ? SaveManager::Ins->lang : std::string();
  if (LanguageSelector* label = text.get()) label->SetText(Plea(lang));
  unlock_.Kill();
  // Unscaled: the lock ends while a pause save holds the time scale at 0.
  unlock_ = Tweens(world()).DelayedCall(kLockSeconds, [this] { CanPress(); }, true, this);
  PopInBox(nullptr, box.get());
}

// The timer's callback uses this object, so it must not fire after the object is gone.
void RateBox::OnDestroy() { unlock_.Kill(); }

// Does not wait for _press. The IsDestroyed test stops a second tap on a prompt already marked for
// removal, so the page is not opened twice.
void RateBox::OK() {
  if (gameObject()->IsDestroyed()) return;
  OpenStorePage(world(), url_android, "RateBox");
  unlock_.Kill();
  world().Destroy(gameObject());
}

void RateBox::Close() {
  if (!_press || gameObject()->IsDestroyed()) return;
  world().Service<Environment>().prefs().SetInt("rate", 0);
  unlock_.Kill();
  world().Destroy(gameObject());
}
