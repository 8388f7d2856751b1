/*
 * Fills the notice when it starts: it picks the title and body by the saved language, sets the
 * reveal speed from the length of the body and starts the reveal. Title and body are handled
 * apart, so one missing label does not stop the other.
 */
#include "game/ui/thanks/thank_box.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/text/typewriter.h"
#include "engine/ui/text_label.h"
#include "game/core/save/save_manager.h"
#include "game/ui/text/language_selector.h"
#include "game/ui/text/text_records.h"

using namespace engine;

void ThankBox::Visit(FieldVisitor& v) {
  v.Field("thankText", thankText);
  v.Field("text", text);
  v.Field("TH", TH);
  v.Field("EN", EN);
  v.Field("ES", ES);
  v.Field("FR", FR);
  v.Field("lettersPerSecond", lettersPerSecond);
  v.Field("revealSeconds", revealSeconds);
}

std::string ThankBox::Title(const std::string& lang) {
  if (lang == "TH") return "ขอบคุณ";
  if (lang == "ES") return "Gracias";
  if (lang == "FR") return "Merci";
  return "Thank you";
}

// The reference points into this box, so it must not be kept after the box is gone.
const DescriptionData& ThankBox::Body(const std::string& lang) const {
  if (lang == "TH") return TH;
  if (lang == "ES") return ES;
  if (lang == "FR") return FR;
  return EN;
}

void ThankBox::Start() {
  // Without a SaveManager the code is empty, which selects English.
  const std::string lang = SaveManager::Ins ? SaveManager::Ins->lang : std::string();
  if (TextReveal* body = text.get()) {
    const std::string& desc = Body(lang).desc;
    // The box lives 10 s: a long text goes faster rather than be cut off.
    Typewriter count;
    count.Start(desc, 0);
    float rate = lettersPerSecond;
    // With revealSeconds at 6, 300 letters need 50 per second, which replaces a lettersPerSecond
    // of 30; 60 letters need only 10, so 30 stays. The check also keeps a zero from being divided
    // by.
    if (revealSeconds > 0) rate = std::max(rate, static_cast<float>(count.TotalLetters()) / revealSeconds);
    body->lettersPerSecond = rate;
    body->Play(desc);
  }
  if (LanguageSelector* title = thankText.get()) title->SetText(Title(lang));
}
