/*
 * Runs the outfit shop as a row of tabs over panels named after outfit parts. Init readies the
 * panels at start-up and opens the hat tab; ShowTab then swaps the visible panel and moves the tab
 * buttons. Show and Hide open and close the whole box and leave the chosen tab as it was.
 */
#include "game/ui/outfits/character_box.h"

#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include "game/ui/dialogs/pop_in.h"
#include "game/ui/outfits/character_panel.h"

using namespace engine;

namespace {
constexpr float kRaisedTab = 50;  // the tabs not chosen stand this much higher
}

void CharacterBox::Visit(FieldVisitor& v) {
  v.Field("box", box);
  v.Field("panels", panels);
  v.Field("buttons", buttons);
  v.Field("inited", inited);
}

void CharacterBox::Methods(MethodTable& m) {
  m.Add("Show", [this] { Show(); });
  m.Add("Hide", [this] { Hide(); });
  m.Add("ShowHat", [this] { ShowHat(); });
  m.Add("ShowHair", [this] { ShowHair(); });
  m.Add("ShowGlasses", [this] { ShowGlasses(); });
  m.Add("ShowBody", [this] { ShowBody(); });
  m.Add("ShowScarf", [this] { ShowScarf(); });
  m.Add("ShowFace", [this] { ShowFace(); });
  m.Add("ShowEyes", [this] { ShowEyes(); });
}

void CharacterBox::Awake() { gameObject()->SetActive(false); }

bool CharacterBox::isOpen() const { return gameObject()->activeSelf(); }

// Takes the first panel with that name and skips empty links; callers must expect null for a part
// that has no panel.
CharacterPanel* CharacterBox::Panel(std::string_view part) const {
  for (const Ref<CharacterPanel>& p : panels)
    if (CharacterPanel* panel = p.get(); panel && panel->panelName == part) return panel;
  return nullptr;
}

void CharacterBox::Init() {
  if (!gm) gm = GameManager::Ins;
  if (!save) save = SaveManager::Ins;
  // Hidden panels are readied too, not just the one whose tab opens first.
  for (const Ref<CharacterPanel>& p : panels)
    if (CharacterPanel* panel = p.get()) panel->Init();
  ShowHat();  // silent: not inited yet
  inited = true;
}

// The tab must be a valid index into kParts, and the buttons must stand in the same order as the
// parts. With tab 2, buttons[2] goes to y 0 and the others to 50.
void CharacterBox::ShowTab(int tab) {
  for (size_t i = 0; i < buttons.size(); ++i)
    if (RectTransform* b = buttons[i].get())
      b->anchoredPosition.y = static_cast<int>(i) == tab ? 0.0f : kRaisedTab;
  const char* part = kParts[tab];
  // Panels are matched by name, so unlike the buttons their order in the list does not matter.
  for (const Ref<CharacterPanel>& p : panels)
    if (CharacterPanel* panel = p.get()) panel->gameObject()->SetActive(panel->panelName == part);
  tab_ = tab;
  if (inited) PlayUiSound("click");
}

void CharacterBox::Show() { PopInBox(gameObject(), box.get()); }

void CharacterBox::Hide() { gameObject()->SetActive(false); }
