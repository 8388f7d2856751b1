#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

class GameManager;
class Database;
class UIManager;

// One harvest icon: shown over its plot, it flies in an arc to the storage
// button and only there puts its herb into the slot the harvest booked.
class Product : public engine::Component {
 public:
  engine::Ease easeX = engine::Ease::Linear;
  engine::Ease easeY1 = engine::Ease::OutQuad;
  engine::Ease easeY2 = engine::Ease::InQuad;
  float time = 0.7f;
  std::string itemName;
  engine::Ref<engine::Image> image;
  engine::TweenHandle tx, ty1, ty2;
  GameManager* gm = nullptr;

  void Visit(engine::FieldVisitor& v) override;

  void SetProduct(const std::string& name, const std::string& sprite, engine::Vec2 pos);
  void OnCollectToStorage();
  void ChangeOrderLayer(const std::string&, int) {}
  // Puts the herb into the storage now, once; the icon flies on and adds nothing more.
  void Deliver();
  bool delivered() const { return delivered_; }

 private:
  void MoveToStorage();
  engine::RectTransform* rect();
  // Canvas units of the icons' parent for a screen point.
  engine::Vec2 CanvasPoint(engine::Vec2 screen);
  bool delivered_ = false;
};

// Makes the harvest icons, one per plot harvested into the storage.
class ProductManager : public engine::Component {
 public:
  std::string productPrefab = "HarvestIcon";
  engine::Ref<engine::RectTransform> content;

  GameManager* gm = nullptr;
  Database* db = nullptr;
  UIManager* ui = nullptr;

  void Visit(engine::FieldVisitor& v) override;
  void Start() override;

  Product* CreateProduct(const std::string& productName, engine::Vec2 position);
  // Every icon still flying delivers its herb now (before a save writes).
  void SettleFlights();
  std::vector<Product*> Flying();
};
