/*
 * Flies harvested herbs to the storage button as icons and adds them to storage on landing.
 * CreateProduct makes the icon, SetProduct places it over the plot, and OnCollectToStorage starts
 * the tweens, the last of which ends in MoveToStorage. A herb in the air is not in storage yet;
 * SettleFlights adds such herbs early, and a flag on each icon keeps it from being added twice.
 */
#include "game/production/garden/product_manager.h"

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_system.h"
#include "game/core/data/database.h"
#include "game/core/game_manager.h"
#include "game/core/instantiate.h"
#include "game/presentation/screen/camera_size_scaler.h"
#include "game/production/storage/storage_box.h"
#include "game/ui/frame/ui_manager.h"

using namespace engine;

void Product::Visit(FieldVisitor& v) {
  v.Field("easeX", easeX);
  v.Field("easeY1", easeY1);
  v.Field("easeY2", easeY2);
  v.Field("time", time);
  v.Field("itemName", itemName);
  v.Field("image", image);
}

RectTransform* Product::rect() { return GetComponent<RectTransform>(); }

// Start and target both go through this scale, so they are in the same units. At scale 1.5 the
// point (200, 100) becomes (300, 150); without a scaler it stays as it is.
Vec2 Product::CanvasPoint(Vec2 screen) {
  float k = gm && gm->camSize ? gm->camSize->MultiplyScale() : 1.0f;
  return {screen.x * k, screen.y * k};
}

void Product::SetProduct(const std::string& name, const std::string& sprite, Vec2 pos) {
  // Fetched before CanvasPoint, which reads it. OnCollectToStorage does not fetch it, so
  // SetProduct has to run first.
  if (!gm) gm = GameManager::Ins;
  itemName = name;
  if (Image* i = image.get()) i->sprite = sprite;
  Vec2 screen{};
  if (Camera* cam = Camera::main(world())) {
    Vec3 s = cam->WorldToScreenPoint({pos.x, pos.y, 0});
    screen = {s.x, s.y};
  }
  if (RectTransform* r = rect()) r->anchoredPosition = CanvasPoint(screen);
}

void Product::OnCollectToStorage() {
  RectTransform* r = rect();
  if (!r) return;
  // The target is where the storage button is now; a later move of the
  // button does not bend the flight.
  Vec2 target = r->anchoredPosition;
  if (gm && gm->ui)
    if (RectTransform* btn = gm->ui->storageButton.get())
      if (UiSystem* ui = world().FindService<UiSystem>()) {
        if (const UiNode* n = ui->NodeOf(btn->gameObject()); n && n->rect) {
          Rect b = n->rect->rect();
          target = CanvasPoint(n->toScreen.Apply({b.x + b.w * 0.5f, b.y + b.h * 0.5f}));
        } else {
          // Hidden (the tutorial hides it): the herbs fly to where the button
          // stands in its parent all the same.
          GameObject* parent = btn->transform().parent();
          if (const UiNode* p = parent ? ui->NodeOf(parent) : nullptr; p && p->rect) {
            Rect P = p->rect->rect();
            // Works out the button's centre from its anchors. In a 400 by 800 parent at the
            // origin, with both anchors and the pivot at (1, 0), size 100 by 100 and offset (-20,
            // 20), the pivot lands at (380, 20) and the centre at (330, 70).
            Vec2 amin{P.x + btn->anchorMin.x * P.w, P.y + btn->anchorMin.y * P.h};
            Vec2 span{(btn->anchorMax.x - btn->anchorMin.x) * P.w, (btn->anchorMax.y - btn->anchorMin.y) * P.h};
            Vec2 size = span + btn->sizeDelta;
            Vec2 pivotAt{amin.x + span.x * btn->pivot.x + btn->anchoredPosition.x,
                         amin.y + span.y * btn->pivot.y + btn->anchoredPosition.y};
            Vec2 mid{pivotAt.x + (0.5f - btn->pivot.x) * size.x, pivotAt.y + (0.5f - btn->pivot.y) * size.y};
            target = CanvasPoint(p->toScreen.Apply(mid));
          }
        }
      }
  const float T = time;
  const float startY = r->anchoredPosition.y;
  auto& tw = Tweens(world());
  // The tween functions hold a Ref and test it, so they do nothing once the icon is gone.
  Ref<RectTransform> rt(r);
  auto getX = [rt] { return rt ? rt->anchoredPosition.x : 0.0f; };
  auto setX = [rt](float x) { if (rt) rt->anchoredPosition.x = x; };
  auto getY = [rt] { return rt ? rt->anchoredPosition.y : 0.0f; };
  auto setY = [rt](float y) { if (rt) rt->anchoredPosition.y = y; };
  tx = tw.To(this, getX, setX, target.x, T).SetEase(easeX);
  // Both vertical tweens write the same field, so the second waits for the first. With a time of 1
  // second the icon rises 150 in 0.4 s and reaches the target in the next 0.6 s, just as the
  // sideways move ends.
  ty1 = tw.To(this, getY, setY, startY + 150.0f, 0.4f * T).SetEase(easeY1);
  ty2 = tw.To(this, getY, setY, target.y, 0.6f * T).SetDelay(0.4f * T).SetEase(easeY2).OnComplete([this] {
    MoveToStorage();
  });
}

void Product::Deliver() {
  if (delivered_) return;
  // Set before the item is added, so a later call returns at once. An icon settled in flight adds
  // nothing more when it lands.
  delivered_ = true;
  if (!gm) gm = GameManager::Ins;
  if (gm && gm->ui)
    if (StorageBox* box = gm->ui->storageBox.get()) box->AddItem(itemName, 1);
}

void Product::MoveToStorage() {
  Deliver();
  world().Destroy(gameObject());
}

void ProductManager::Visit(FieldVisitor& v) {
  v.Field("productPrefab", productPrefab);
  v.Field("content", content);
}

void ProductManager::Start() {
  gm = GameManager::Ins;
  if (gm) {
    db = gm->db;
    ui = gm->ui;
  }
}

Product* ProductManager::CreateProduct(const std::string& productName, Vec2 position) {
  // Covers a call that comes before Start has filled these fields.
  if (!gm) gm = GameManager::Ins;
  if (!db && gm) db = gm->db;
  const ItemData* item = db ? db->Item(productName) : nullptr;
  // Flying searches this same parent, so a change here must be made there too.
  GameObject* parent = content ? content->gameObject() : gameObject();
  GameObject* icon = InstantiateOrLog(world(), productPrefab, parent, "harvest icon");
  Product* p = icon ? icon->GetComponent<Product>() : nullptr;
  if (!p) {
    // Without an icon the herb still reaches its booked slot.
    if (icon) world().Destroy(icon);
    if (gm && gm->ui)
      if (StorageBox* box = gm->ui->storageBox.get()) box->AddItem(productName, 1);
    return nullptr;
  }
  // An item that is not found gets an empty picture name, but its herb is still delivered.
  p->SetProduct(productName, item ? item->image : "", position);
  p->OnCollectToStorage();
  return p;
}

std::vector<Product*> ProductManager::Flying() {
  std::vector<Product*> out;
  GameObject* parent = content ? content->gameObject() : gameObject();
  for (GameObject* child : parent->transform().children())
    if (Product* p = child->GetComponent<Product>())
      if (!p->delivered() && !child->IsDestroyed()) out.push_back(p);
  return out;
}

void ProductManager::SettleFlights() {
  // The icons fly on and are destroyed on landing. A second call skips them, since Flying leaves
  // out delivered ones.
  for (Product* p : Flying()) p->Deliver();
}
