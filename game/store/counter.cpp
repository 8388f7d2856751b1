/*
 * Places paying customers, books their payments and calls the witch over. Customers ask
 * GetPosition where to stand and report the payment through ShowCoinFX, which passes it on to the
 * coin label, the money bar and the storage panel. CheckCoins serves both the tap and the witch's
 * arrival.
 */
#include "game/store/counter.h"

#include "engine/scene/world.h"
#include "game/core/game_manager.h"
#include "game/core/object_manager.h"
#include "game/production/storage/storage_box.h"
#include "game/store/witch/witch.h"
#include "game/store/witch/witch_manager.h"
#include "game/ui/frame/money_bar.h"
#include "game/ui/frame/ui_manager.h"

using namespace engine;

void Counter::Visit(FieldVisitor& v) {
  UpgradeObject::Visit(v);
  v.Field("standingArea", standingArea);
  v.Field("coinTf", coinTf);
  v.Field("selectedWitch", selectedWitch_);
}

void Counter::Methods(MethodTable& m) { m.Add("CheckCoins", [this] { CheckCoins(); }); }

Witch* Counter::selectedWitch() const { return selectedWitch_.get(); }

Vec2 Counter::GetPosition() {
  Vec3 p = transform().position();
  float w = standingArea.x, h = standingArea.y;
  Random& rnd = world().random();
  float r1 = rnd.Range(0.0f, w);
  float r2 = rnd.Range(0.0f, h);
  // With the counter at (0, 0), width 2, height 1 and offset -1, x falls between -1 and 1 and y
  // between -1.5 and -0.5.
  return {p.x - w / 2 + r1, p.y + standingArea.z + h / 2 - r2};
}

void Counter::ShowCoinFX(int price, Vec2 pos) {
  GameManager* root = gm ? gm : GameManager::Ins;
  if (root && root->objects) root->objects->CreateCoinPaid(pos, price, coinTf ? coinTf.get() : gameObject());
  if (!root || !root->ui) return;
  if (MoneyBar* bar = root->ui->money.get()) bar->AddMoney(price);
  // Through the storage panel, so its sold label follows the record.
  if (StorageBox* storage = root->ui->storageBox.get()) storage->AddItemSold();
}

void Counter::CheckCoins() {
  if (!obj()) return;  // no look built: nothing to stand behind
  // Ends the call made on her arrival, which would otherwise send her here again. Once she has
  // left, the next tap passes this test.
  if (Witch* w = selectedWitch_.get(); w && w->IsAtCounter()) return;
  GameManager* root = gm ? gm : GameManager::Ins;
  WitchManager* witches = root ? root->witches.get() : nullptr;
  Witch* w = witches ? witches->middleWitch.get() : nullptr;
  if (!w) return;
  selectedWitch_.Reset(w);
  Vec3 p = transform().position();
  w->GotoInteractObject(this, {p.x, p.y - 0.8f});
}
