/*
 * Runs the brewing queue kept in the save record, from stored herbs to a potion on a table. A tap
 * sends the witch, and Interact clears a waiting potion before CheckPot takes herbs in pairs and
 * queues one brew for each pair. One timer runs for the head brew: StartMeth sets it, FinishMeth
 * asks the crate for a bottle, CheckContinueMeth makes the potion and MoveItemToTable sends it
 * off. The head entry stays in the queue through all these steps until ContinueMeth removes it and
 * starts the next. The timer handle, the item and the bottle together tell which step the head is
 * in.
 */
#include "game/production/brewing/caldron.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/nav/nav_grid.h"
#include "engine/scene/world.h"
#include "game/core/data/database.h"
#include "game/core/game_manager.h"
#include "game/core/object_manager.h"
#include "game/core/save/save_manager.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/production/brewing/bottle_crate.h"
#include "game/production/brewing/bottle_empty.h"
#include "game/production/brewing/bottle_ui.h"
#include "game/production/storage/storage_box.h"
#include "game/production/storage/storage_slot.h"
#include "game/store/tables/item_sell.h"
#include "game/store/tables/potion_table.h"
#include "game/store/tables/potion_table_manager.h"
#include "game/store/witch/witch.h"
#include "game/store/witch/witch_manager.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/tutorial/tutorial.h"

using namespace engine;

namespace {
constexpr float kIngredientGap = 0.3f;  // seconds between the pairs of one brew check
constexpr float kCounterSeconds = 8.0f;

void SetShown(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

// The order of this list decides, not the place in the name: a name with both blue and red in it
// gives red.
std::string Caldron::ColorName(const std::string& itemName) {
  for (const char* name : {"red", "blue", "purple", "orange", "yellow"})
    if (itemName.find(name) != std::string::npos) return name;
  return "green";
}

void Caldron::Visit(FieldVisitor& v) {
  UpgradeObject::Visit(v);
  v.Field("nav", nav);
  v.Field("shadow", shadow);
  v.Field("easeX", easeX);
  v.Field("easeY1", easeY1);
  v.Field("easeY2", easeY2);
  v.Field("time", time);
  v.Field("potionTables", potionTables);
  v.Field("bottleCrate", bottleCrate);
  v.Field("brewUI", brewUI);
  v.Field("numTxt", numTxt);
  v.Field("colors", colors);
  v.Field("lightSpecial", lightSpecial);
  v.Field("spriteSpecial", spriteSpecial);
  v.Field("n", n);
  v.Field("nIng", nIng);
  v.Field("item", item);
  v.Field("bottle", bottle);
  v.Field("maxBottles", maxBottles);
  v.Field("itemOnCaldron", itemOnCaldron);
}

void Caldron::Methods(MethodTable& m) {
  m.Add("Command", [this] { Command(); });
  m.Add("CheckIsWitchAtCauldron", [this] { CheckIsWitchAtCauldron(); });
}

void Caldron::Start() {
  UpgradeObject::Start();
  save = SaveManager::Ins;
  db = gm ? gm->db : nullptr;
  SetShown(brewUI.get(), false);
}

// Null until the save manager has been fetched, so callers test the pointer before they use the
// queue.
std::vector<MethData>* Caldron::queue() const { return save ? &save->data.meth : nullptr; }

AStorage* Caldron::Storage() {
  if (!storage && gm && gm->ui) storage = gm->ui->storageBox.get();
  return storage;
}

PotionTableManager* Caldron::Tables() {
  if (PotionTableManager* t = potionTables.get()) return t;
  return gm ? gm->potionTables.get() : nullptr;
}

BottleCrate* Caldron::Crate() {
  if (BottleCrate* c = bottleCrate.get()) return c;
  return gm ? gm->bottleCrate.get() : nullptr;
}

void Caldron::PlaySfx(const char* name) {
  if (sound) sound->PlaySFX(name, false, 1);
}

void Caldron::Command() {
  if (!obj()) return;
  if (gm)
    if (Tutorial* t = gm->tut.get()) t->Step4();
  SetShown(brewUI.get(), true);
  // The earlier timer has to go, or a second tap after five seconds would have its counter hidden
  // three seconds later instead of after the full eight.
  uiTw.Kill();
  Ref<GameObject> ui = brewUI;
  uiTw = Tweens(world()).DelayedCall(kCounterSeconds, [ui] { SetShown(ui.get(), false); }, true, this);
  Witch* witch = gm && gm->witches ? gm->witches->middleWitch.get() : nullptr;
  if (!witch) return;
  Vec3 p = transform().position();
  witch->GotoInteractObject(this, {p.x, p.y + 2.2f});
}

// The flag is taken before the potion moves and stays set through CheckPot, so a visit that found
// a potion doesn't also make the cauldron bounce when nothing can be brewed.
void Caldron::Interact() {
  itemOnCaldron = static_cast<bool>(item);
  if (itemOnCaldron) MoveItemToTable();
  CheckPot();
}

void Caldron::CheckPot() {
  // The pairs of the last check are still being thrown in.
  if (nIng > 0) return;
  std::vector<MethData>* meth = queue();
  AStorage* box = Storage();
  if (!meth || !box) return;
  // A brew needs two different herbs, so a single used slot can't supply one. A full queue is
  // refused the same way, with a bounce.
  if (static_cast<int>(meth->size()) >= maxBottles || box->NumUsedSlot() <= 1) {
    bounce();
    return;
  }
  Recipes();
  n = 0;
  // A record may unlock more recipes than the game has.
  int unlocked = std::clamp(save->data.methLV, 0, static_cast<int>(recipe.size()));
  bool capped = false;
  // Runs from the latest unlocked recipe down to the first, so later recipes get first claim on
  // herbs they share with earlier ones.
  for (int r = unlocked - 1; r >= 0 && !capped; --r) {
    const RecipeData& rec = recipe[static_cast<size_t>(r)];
    // Two different herbs make a brew; anything else cannot be taken in pairs.
    if (rec.ingredients.size() < 2 || rec.ingredients[0] == rec.ingredients[1]) continue;
    const std::string& first = rec.ingredients[0];
    const std::string& second = rec.ingredients[1];
    StorageSlot* a = box->GetItemByName(first);
    StorageSlot* b = box->GetItemByName(second);
    if (!a || !b) continue;
    const std::string potion = rec.potionName.empty() ? rec.name : rec.potionName;
    // Herbs leave the storage as the brew is queued, before their flight is shown. Stacks of 5 and
    // 3 give three brews if the queue has room. The names are compared again on each pass, so a
    // slot that no longer holds its herb ends the loop.
    while (a->itemName == first && b->itemName == second && a->num() > 0 && b->num() > 0) {
      a->RemoveNum(1);
      b->RemoveNum(1);
      meth->emplace_back(potion, rec.time);
      // A size of 1 means the queue was empty, so nothing else would start this brew; later
      // entries are started by ContinueMeth.
      if (meth->size() == 1) StartMeth();
      CreateIngredients(first, second);
      n += 1;
      if (static_cast<int>(meth->size()) >= maxBottles) {
        capped = true;
        break;
      }
    }
  }
  ShowCount();
  if (n == 0) bounce();
}

void Caldron::ShowCount() {
  std::vector<MethData>* meth = queue();
  if (WorldText* t = numTxt.get())
    t->text = std::to_string(meth ? meth->size() : 0) + "/" + std::to_string(maxBottles);
}

// A colour missing from the list falls back to white, so an unlisted name or a short list still
// brews.
Color Caldron::BrewColor(size_t entry) const {
  return entry < color.size() ? color[entry] : Color{1, 1, 1, 1};
}

void Caldron::ShowBrewFX(bool on) {
  if (Light2D* l = light.get()) SetShown(l->gameObject(), on);
  if (SpriteRenderer* w = water.get()) SetShown(w->gameObject(), on);
  if (ParticleSystem* p = particles.get()) {
    SetShown(p->gameObject(), on);
    if (on) p->Play();
  }
}

void Caldron::StartMeth() {
  // Only one brew runs at a time; a live handle means the head already has its timer.
  if (tw) return;
  std::vector<MethData>* meth = queue();
  if (!meth || meth->empty()) return;
  MethData& head = meth->front();
  head.timeLeft = std::max(0.0f, head.timeLeft);
  // The entry holds recipe time, and the timer runs a quarter of it: 40 left in the entry is a
  // wait of 10 seconds. SaveData turns it back the same way.
  tw = Tweens(world()).DelayedCall(head.timeLeft * kBrewSpeed, [this] { FinishMeth(); }, true, this);
  auto it = colors.find(ColorName(head.itemName));
  color = it != colors.end() ? it->second : std::vector<Color>{};
  if (Light2D* l = light.get()) l->color = BrewColor(0);
  if (SpriteRenderer* w = water.get()) w->color = BrewColor(1);
  if (ParticleSystem* p = particles.get()) p->SetStartColor(BrewColor(2));
  ShowBrewFX(true);
}

void Caldron::FinishMeth() {
  // An empty handle marks the head as done, which CheckFinishMeth and SaveData rely on. The entry
  // itself stays queued, so a brew that finds no bottle isn't lost.
  tw.Reset();
  BottleCrate* crate = Crate();
  if (!crate) return;
  if (crate->NumAvailableBottles() > 0) {
    crate->MoveBottleToFill();
    return;
  }
  if (BottleUI* ui = crate->bottleUI.get())
    ui->AutoFillBottles();
  else
    crate->FillBottles();
}

// Asks again for a bottle when the head brew is done but has no potion yet. A running timer or a
// potion already on the cauldron means there is nothing to ask for.
void Caldron::CheckFinishMeth() {
  std::vector<MethData>* meth = queue();
  if (!meth || meth->empty() || tw || item) return;
  FinishMeth();
}

void Caldron::CheckContinueMeth(BottleEmpty* arrived) {
  bottle.Reset(arrived);
  std::vector<MethData>* meth = queue();
  if (!meth || meth->empty()) return;
  ObjectManager* factory = gm ? gm->objects : nullptr;
  ItemSell* potion = factory ? factory->CreateItem(meth->front().itemName, transform().parent()) : nullptr;
  if (!potion) {
    // A queued potion the game no longer knows: the brew is dropped and its
    // bottle stays in the crate.
    LogWarning("Caldron: the queued potion \"" + meth->front().itemName + "\" cannot be made");
    if (arrived) arrived->SetAvailable(true);
    bottle.Reset();
    ContinueMeth();
    return;
  }
  item.Reset(potion);
  Vec3 p = transform().position();
  potion->transform().SetPosition({p.x, p.y + 2.3f, 0});
  // Starts with no height, so the tween below makes the potion grow up out of the pot.
  potion->transform().SetLocalScale({1, 0, 1});
  potion->SortOrder(1);
  Ref<ItemSell> made(potion);
  TweenScaleY(potion->gameObject(), 1.0f, 0.6f).SetEase(Ease::OutBack).OnComplete([this, made] {
    // Only the potion this pop-in belongs to; the witch may have sent it already.
    if (made && item.get() == made.get()) MoveItemToTable();
  });
  PlaySfx("potion");
  if (factory) factory->CreateWaterDrop({p.x, p.y + 2.5f, 0}, BrewColor(1));
}

void Caldron::MoveItemToTable() {
  ItemSell* potion = item.get();
  if (!potion) return;
  PotionTableManager* tables = Tables();
  // With no free table the potion stays on the cauldron and its entry at the head of the queue, so
  // brewing waits until a later call finds a table.
  if (!tables || !tables->AnyFreeTable()) {
    potion->ScaleFX();
    return;
  }
  PotionTable* table = tables->GetFreeTable();
  if (!table) return;
  // The bottle counts as used only now that the potion leaves; the crate's refill button is
  // checked after that, so it sees the new count.
  if (BottleEmpty* b = bottle.get()) b->SetAvailable(false);
  if (BottleCrate* crate = Crate()) crate->CheckFillBottleButton();
  // Stops the pop-in first, so it doesn't work on the potion while the table takes it over.
  Tweens(world()).KillTweens(potion->gameObject());
  table->SendItem(potion);
  item.Reset();
  bottle.Reset();
  ContinueMeth();
}

// Removes the brew that has just ended, so it must run once for each finished or dropped head; a
// second call would throw away the next brew.
void Caldron::ContinueMeth() {
  std::vector<MethData>* meth = queue();
  if (meth && !meth->empty()) meth->erase(meth->begin());
  ShowCount();
  if (!meth || meth->empty())
    ShowBrewFX(false);
  else
    StartMeth();
}

void Caldron::CheckIsWitchAtCauldron() {
  Witch* witch = gm && gm->witches ? gm->witches->middleWitch.get() : nullptr;
  if (!witch || !witch->IsAtCaldron()) return;
  itemOnCaldron = static_cast<bool>(item);
  if (itemOnCaldron) MoveItemToTable();
}

void Caldron::bounce() {
  if (itemOnCaldron) return;
  // Ends a bounce still under way and sets the scale afresh, so quick repeats don't pull against
  // each other.
  Tweens(world()).KillTweens(gameObject());
  transform().SetLocalScale({1, 1.08f, 1});
  TweenScaleY(gameObject(), 1.0f, 0.5f).SetEase(Ease::OutBounce);
  PlaySfx("bounce");
}

void Caldron::CreateIngredients(const std::string& item1, const std::string& item2) {
  nIng += 1;
  // CheckPot raises n after this call, so the first pair has no delay, the second 0.3 seconds and
  // the third 0.6.
  float delay = static_cast<float>(n) * kIngredientGap;
  auto& tweens = Tweens(world());
  tweens.DelayedCall(delay, [this, item1] { CreateIngredient(item1, -1); }, true, this);
  tweens.DelayedCall(delay, [this, item2] { CreateIngredient(item2, +1); }, true, this);
  // Each pair raises nIng once and MixIngredients lowers it once, so CheckPot opens again when the
  // last pair's delay has passed.
  tweens.DelayedCall(delay, [this] { MixIngredients(); }, true, this);
}

void Caldron::CreateIngredient(const std::string& itemName, int dir) {
  const ItemData* data = db ? db->Item(itemName) : nullptr;
  if (!data) return;
  GameObject* obj = nullptr;
  // A herb that can't be shown is logged and skipped; its brew is already queued and goes on.
  try {
    obj = world().Instantiate(data->obj, LookParent(), false);
  } catch (const AssetError& e) {
    LogError(std::string("Caldron: ") + e.what());
    return;
  }
  if (auto* sell = obj->GetComponent<ItemSell>()) {
    sell->HideShadow();
    sell->SortOrder(1);
  }
  obj->transform().SetLocalPosition({static_cast<float>(dir), 2.5f, 0});
  TweenLocalMoveX(obj, 0.0f, time).SetEase(easeX);
  // The rise takes 0.4 of the flight and the fall the other 0.6, starting when the rise ends. At a
  // time of 0.7 that is 0.28 and 0.42 seconds, while the sideways move lasts the whole flight.
  TweenLocalMoveY(obj, 3.0f, 0.4f * time).SetEase(easeY1);
  Ref<GameObject> self(obj);
  TweenLocalMoveY(obj, 2.1f, 0.6f * time).SetDelay(0.4f * time).SetEase(easeY2).OnComplete([this, self] {
    MoveToPot(self.get());
  });
  items.emplace_back(obj);
}

void Caldron::MoveToPot(GameObject* ingredient) {
  // The herb whose fall ended goes, not whichever was thrown first.
  std::erase_if(items, [ingredient](const Ref<GameObject>& g) { return !g || g.get() == ingredient; });
  if (ingredient) world().Destroy(ingredient);
}

void Caldron::MixIngredients() {
  PlaySfx("drop");
  nIng -= 1;
  Vec3 p = transform().position();
  if (gm && gm->objects) gm->objects->CreateWaterDrop({p.x, p.y + 2.5f, 0}, BrewColor(1));
}

// Picks up a queue that was loaded from the save. It belongs after LoadObject, which finds the
// light, water and particles and switches them off.
void Caldron::Init() {
  std::vector<MethData>* meth = queue();
  if (meth && !meth->empty()) StartMeth();
}

void Caldron::SaveData() {
  std::vector<MethData>* meth = queue();
  if (!meth || meth->empty()) return;
  if (tw) {
    // Undoes the scaling of StartMeth: 4 seconds left on the timer are stored as 16, which run for
    // 4 seconds again after loading.
    meth->front().timeLeft = tw.Remaining() / kBrewSpeed;
  } else {
    // The head brew is done (its bottle flies or its potion waits): brewed
    // again after loading it must not take its whole time once more.
    meth->front().timeLeft = 0;
  }
}

bool Caldron::LoadObject(bool fx, bool sfx) {
  bool built = UpgradeObject::LoadObject(fx, sfx);
  SetShown(nav.get(), built);
  SetShown(shadow.get(), built);
  // Without a built look there is nothing to search for the parts below, so the method stops here.
  if (!built) return false;
  GameObject* look = obj();
  spRenderer.Reset(look->GetComponent<SpriteRenderer>());
  light.Reset(look->GetComponentInChildren<Light2D>(true));
  GameObject* w = look->FindChild("water");
  water.Reset(w ? w->GetComponent<SpriteRenderer>() : nullptr);
  particles.Reset(look->GetComponentInChildren<ParticleSystem>(true));
  ShowBrewFX(false);
  if (fx) world().Service<Navigation>().Rescan();
  SetSpecial(true);
  return true;
}

// Works one way only: false changes nothing. LoadObject passes true, so a built cauldron holds 50
// brews instead of 25.
void Caldron::SetSpecial(bool value) {
  if (!value) return;
  if (SpriteRenderer* sr = spRenderer.get(); sr && !spriteSpecial.empty()) sr->sprite = spriteSpecial;
  maxBottles = kSpecialMaxBottles;
  SetShown(lightSpecial.get(), true);
}

bool Caldron::BrewsUnlocked(std::string_view potion) {
  Recipes();
  // Fetched here too, so the question can be asked before Start has run. Without a save no recipe
  // counts as unlocked.
  if (!save) save = SaveManager::Ins;
  const int unlocked = save ? std::clamp(save->data.methLV, 0, static_cast<int>(recipe.size())) : 0;
  for (int r = 0; r < unlocked; ++r) {
    const RecipeData& rec = recipe[static_cast<size_t>(r)];
    // Uses the same name as CheckPot puts in the queue: the potion name, or the recipe's own name
    // when that is empty.
    if ((rec.potionName.empty() ? rec.name : rec.potionName) == potion) return true;
  }
  return false;
}

const std::vector<RecipeData>& Caldron::Recipes() {
  if (!db && GameManager::Ins) db = GameManager::Ins->db;
  // Copied once, while the list is empty; if the database isn't ready the list stays empty and the
  // next call tries again.
  if (recipe.empty() && db && db->ok()) recipe = db->catalogue().recipes;
  return recipe;
}
