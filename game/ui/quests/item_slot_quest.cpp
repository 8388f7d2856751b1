/*
 * Fills one quest entry and plays its fades and its pop. Awake records the label's colour and the
 * item half's position from the layout, and SetItem goes back to them when an entry is refilled.
 * SelectTransfom picks the picture to animate and Add then pops it.
 */
#include "game/ui/quests/item_slot_quest.h"

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_tweens.h"

using namespace engine;

namespace {
constexpr float kInactiveAlpha = 0.4f;
constexpr float kFadeSeconds = 0.5f;
constexpr float kPopSeconds = 0.5f;
constexpr Vec3 kSquash{1.2f, 0.7f, 1};

std::string Count(int held, int needed) { return std::to_string(held) + "/" + std::to_string(needed); }
}  // namespace

void ItemSlotQuest::Visit(FieldVisitor& v) {
  v.Field("itemRect", itemRect);
  v.Field("tokenRect", tokenRect);
  v.Field("image", image);
  v.Field("imageToken", imageToken);
  v.Field("text", text);
  v.Field("textToken", textToken);
  v.Field("itemGroup", itemGroup);
  v.Field("tokenGroup", tokenGroup);
  v.Field("targetTransform", targetTransform);
  v.Field("activeTransform", activeTransform);
}

void ItemSlotQuest::Methods(MethodTable& m) {
  m.Add("Add", [this] { Add(); });
  m.Add("InactiveNormalText", [this] { InactiveNormalText(); });
  m.Add("InactiveTokenText", [this] { InactiveTokenText(); });
}

void ItemSlotQuest::Awake() {
  if (Text* t = text.get()) textColor_ = t->color;
  if (RectTransform* r = itemRect.get()) itemX_ = r->anchoredPosition.x;
  // Until a half is chosen, the item's picture pops.
  if (!activeTransform)
    if (Image* pic = image.get()) activeTransform.Reset(pic->gameObject());
}

// Stops a running pop so that it does not outlast the entry.
void ItemSlotQuest::OnDestroy() { tw.Kill(); }

// Held 2 of 3 reads "2/3" in the short colour, and 3 of 3 reads "3/3" in the label's own colour.
// Only the item counter is coloured this way. A main entry ignores both token numbers.
void ItemSlotQuest::SetItem(bool isMain, const std::string& sp, int num, int max, int numToken, int maxToken) {
  if (Image* pic = image.get()) pic->sprite = sp;
  if (Text* t = text.get()) {
    t->text = Count(num, max);
    // A reused entry starts from the label's own colour again.
    t->color = num < max ? kShortColor : textColor_;
  }
  RectTransform* item = itemRect.get();
  GameObject* token = tokenRect ? tokenRect->gameObject() : nullptr;
  if (isMain) {
    if (item) item->anchoredPosition.x = 0;
    if (token) token->SetActive(false);
    return;
  }
  if (item) item->anchoredPosition.x = itemX_;
  if (token) token->SetActive(true);
  if (Text* t = textToken.get()) t->text = Count(numToken, maxToken);
}

void ItemSlotQuest::InactiveNormalText() {
  if (CanvasGroup* g = itemGroup.get()) TweenFade(g, kInactiveAlpha, kFadeSeconds);
}

void ItemSlotQuest::InactiveTokenText() {
  if (CanvasGroup* g = tokenGroup.get()) TweenFade(g, kInactiveAlpha, kFadeSeconds);
}

// Sets the half and its picture together. If that half has no picture, activeTransform becomes
// null and ActiveSlot plays nothing.
void ItemSlotQuest::SelectTransfom(bool isToken) {
  targetTransform = isToken ? tokenRect : itemRect;
  Image* pic = (isToken ? imageToken : image).get();
  activeTransform.Reset(pic ? pic->gameObject() : nullptr);
}

// The running pop is killed first, so two tweens never drive the scale at once. The picture jumps
// to 1.2 wide by 0.7 high, then returns to 1 in half a second; OutBack overshoots slightly before
// it settles.
void ItemSlotQuest::ActiveSlot() {
  tw.Kill();
  GameObject* target = activeTransform.get();
  if (!target) return;
  target->transform().SetLocalScale(kSquash);
  tw = TweenScale(target, 1.0f, kPopSeconds).SetEase(Ease::OutBack);
}
