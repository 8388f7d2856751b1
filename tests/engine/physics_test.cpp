#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_components.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// Logs "self<-other" for every trigger contact it hears of.
class TriggerLog : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  std::function<void(Collider2D*)> onEnter;
  void OnTriggerEnter2D(Collider2D* other) override {
    if (log) log->push_back(gameObject()->name() + "<-" + other->gameObject()->name());
    if (onEnter) onEnter(other);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterPhysicsComponents(ComponentRegistry::Global()); }

  GameObject* Box(const std::string& name, Vec2 pos, Vec2 size, bool trigger) {
    GameObject* g = world.CreateObject(name);
    g->transform().SetPosition({pos, 0});
    auto* b = g->AddComponent<BoxCollider2D>();
    b->size = size;
    b->isTrigger = trigger;
    g->AddComponent<TriggerLog>()->log = &log;
    return g;
  }
  void Frame() { world.Step(1 / 60.f); }
  // Dispatch order between pairs is not part of the contract: compare sorted.
  std::vector<std::string> Take() {
    auto out = log;
    log.clear();
    std::sort(out.begin(), out.end());
    return out;
  }

  World world;
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(PhysicsTest, TriggerEntersOncePerOverlapAndAgainAfterSeparating) {
  GameObject* bolt = Box("bolt", {0, 0}, {1, 1}, true);
  GameObject* demon = Box("demon", {5, 0}, {1, 1}, false);
  Frame();
  EXPECT_TRUE(Take().empty());

  demon->transform().SetPosition({0.5f, 0, 0});
  Frame();
  EXPECT_EQ(Take(), (Log{"bolt<-demon", "demon<-bolt"}));  // both sides, each told of the other
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_TRUE(Take().empty());  // staying inside is not a new entry

  demon->transform().SetPosition({3, 0, 0});
  Frame();
  demon->transform().SetPosition({1, 1, 0});  // corners touching counts
  Frame();
  EXPECT_EQ(Take(), (Log{"bolt<-demon", "demon<-bolt"}));
  EXPECT_EQ(world.Service<Physics2D>().contactCount(), 1u);

  // A collider whose object got a broken position touches nothing (and breaks nothing).
  demon->transform().SetPosition({std::nanf(""), 0, 0});
  Frame();
  EXPECT_EQ(world.Service<Physics2D>().contactCount(), 0u);
  (void)bolt;
}

TEST_F(PhysicsTest, SolidPairsSameObjectAndRefusedLayersStaySilent) {
  Box("wall", {0, 0}, {1, 1}, false);
  Box("crate", {0.2f, 0}, {1, 1}, false);  // two solid colliders: no trigger, no message
  GameObject* self = Box("self", {10, 0}, {1, 1}, true);
  self->AddComponent<CircleCollider2D>();  // overlaps its own box
  GameObject* ghost = Box("ghost", {-10, 0}, {1, 1}, true);
  GameObject* floor = Box("floor", {-10.3f, 0}, {1, 1}, false);
  ghost->GetComponent<Collider2D>()->layer = 3;
  floor->GetComponent<Collider2D>()->collidesWith = ~(1 << 3);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_TRUE(Take().empty());

  floor->GetComponent<Collider2D>()->collidesWith = -1;
  Frame();
  EXPECT_EQ(Take(), (Log{"floor<-ghost", "ghost<-floor"}));
}

TEST_F(PhysicsTest, SwitchedOffCollidersDropOutAndFireAgainWhenBack) {
  GameObject* a = Box("a", {0, 0}, {1, 1}, true);
  GameObject* b = Box("b", {0.5f, 0}, {1, 1}, false);
  auto* bc = b->GetComponent<Collider2D>();
  bc->SetEnabled(false);
  Frame();
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(world.Service<Physics2D>().OverlapPoint({0.5f, 0}).size() == 1);  // only a

  bc->SetEnabled(true);
  Frame();
  EXPECT_EQ(Take().size(), 2u);
  b->SetActive(false);  // an inactive object counts as gone
  Frame();
  b->SetActive(true);
  Frame();
  EXPECT_EQ(Take(), (Log{"a<-b", "b<-a"}));

  // Disabled receivers are not called; the collider itself still counts.
  b->GetComponent<TriggerLog>()->SetEnabled(false);
  bc->SetEnabled(false);
  Frame();
  bc->SetEnabled(true);
  Frame();
  EXPECT_EQ(Take(), (Log{"a<-b"}));
  (void)a;
}

TEST_F(PhysicsTest, ShapesFollowTheTransform) {
  struct Case {
    const char* what;
    Shape2D a, b;
    bool overlap;
  };
  auto box = [](Vec2 c, Vec2 half, float deg) {
    Affine2 m = Affine2::TRS(c, deg, {1, 1});
    return Shape2D::Box(c, m.ApplyVector({half.x, 0}), m.ApplyVector({0, half.y}));
  };
  const float d = 0.5f + 0.5f * std::sqrt(2.0f);  // centre distance at which a 45° unit box touches
  Case cases[] = {
      {"box-circle apart", box({0, 0}, {1, 1}, 0), Shape2D::Circle({2.2f, 0}, 1), false},
      {"box-circle side", box({0, 0}, {1, 1}, 0), Shape2D::Circle({1.9f, 0}, 1), true},
      {"box-circle corner gap", box({0, 0}, {1, 1}, 0), Shape2D::Circle({1.75f, 1.75f}, 1), false},
      {"box-circle corner", box({0, 0}, {1, 1}, 0), Shape2D::Circle({1.6f, 1.6f}, 1), true},
      {"rotated box corner reaches", box({0, 0}, {0.5f, 0.5f}, 45), box({d - 0.05f, 0}, {0.5f, 0.5f}, 0), true},
      {"rotated box corner short", box({0, 0}, {0.5f, 0.5f}, 45), box({d + 0.05f, 0}, {0.5f, 0.5f}, 0), false},
      // Axis-aligned bounds of these overlap; only the oriented test separates them.
      {"thin rotated boxes", box({0, 0}, {2, 0.1f}, 45), box({1, -1}, {2, 0.1f}, 45), false},
      {"circles", Shape2D::Circle({0, 0}, 1), Shape2D::Circle({1.5f, 1.5f}, 1.2f), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.Overlaps(c.b), c.overlap) << c.what;
    EXPECT_EQ(c.b.Overlaps(c.a), c.overlap) << c.what;
  }

  // A box collider under a rotated, scaled parent, with an offset.
  GameObject* parent = world.CreateObject("parent");
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetLocalRotation(90);
  parent->transform().SetLocalScale({2, 2, 1});
  GameObject* child = world.CreateObject("child", parent);
  auto* bc = child->AddComponent<BoxCollider2D>();
  bc->size = {2, 0.5f};
  bc->offset = {1, 0};
  // Local box x in [0, 2], y in [-0.25, 0.25] -> world x in [9.5, 10.5], y in [0, 4].
  EXPECT_TRUE(bc->OverlapPoint({10.4f, 3.9f}));
  EXPECT_FALSE(bc->OverlapPoint({10.6f, 2}));
  EXPECT_FALSE(bc->OverlapPoint({10, -0.1f}));
  auto* cc = child->AddComponent<CircleCollider2D>();
  cc->radius = 0.5f;
  cc->offset = {1, 0};  // world radius 1 around (10, 2)
  EXPECT_TRUE(cc->OverlapPoint({10.99f, 2}));
  EXPECT_FALSE(cc->OverlapPoint({11.1f, 2}));
}

TEST_F(PhysicsTest, HitTestPutsTheTopmostFirst) {
  GameObject* back = Box("back", {0, 0}, {4, 4}, false);
  GameObject* front = Box("front", {0, 0}, {2, 2}, false);
  GameObject* raised = Box("raised", {0.5f, 0}, {2, 2}, true);
  raised->transform().SetPosition({0.5f, 0, 1});
  Box("far", {10, 0}, {1, 1}, false);
  auto& physics = world.Service<Physics2D>();
  auto names = [&](Vec2 p) {
    std::vector<std::string> out;
    for (GameObject* g : physics.HitTestTap(p)) out.push_back(g->name());
    return out;
  };
  // Default: higher z first, then later in the hierarchy.
  EXPECT_EQ(names({0, 0}), (Log{"raised", "front", "back"}));
  EXPECT_EQ(names({-1.5f, 1.5f}), (Log{"back"}));
  EXPECT_TRUE(names({5, 5}).empty());
  front->transform().SetAsFirstSibling();
  EXPECT_EQ(names({0, 0}), (Log{"raised", "back", "front"}));

  // The renderer's key replaces the default.
  physics.SetOrderKey([&](const GameObject* g) { return SortKey{g == back ? 1.0 : 0.0}; });
  EXPECT_EQ(names({0, 0}).front(), "back");
}

TEST_F(PhysicsTest, DestroyedOrSwitchedOffByAHandlerIsSafe) {
  GameObject* bolt = Box("bolt", {0, 0}, {1, 1}, true);
  GameObject* demon = Box("demon", {0.5f, 0}, {1, 1}, false);
  GameObject* imp = Box("imp", {-0.5f, 0}, {1, 1}, false);
  // The bolt's first contact destroys whatever it touched and switches the bolt off,
  // as a pooled bolt does when it returns to its pool.
  bolt->GetComponent<TriggerLog>()->onEnter = [&](Collider2D* other) {
    world.Destroy(other->gameObject());
    bolt->SetActive(false);
  };
  Frame();
  // The bolt hears of one contact only: its handler switched it off, which drops the
  // second pair. (Whether the victim heard first depends on the order within the pair.)
  Log got = Take();
  EXPECT_EQ(std::count_if(got.begin(), got.end(), [](auto& e) { return e.rfind("bolt<-", 0) == 0; }), 1);
  EXPECT_LE(got.size(), 2u);
  Frame();

  bolt->GetComponent<TriggerLog>()->onEnter = nullptr;
  bolt->SetActive(true);
  Frame();
  Log again = Take();
  EXPECT_EQ(again.size(), 2u);  // the survivor, afresh; the destroyed one is gone for good
  (void)demon;
  (void)imp;

  // A collider freed while its pair is tracked: a new object in its slot is a new contact.
  Ref<GameObject> survivor = world.Find("demon") ? world.Find("demon") : world.Find("imp");
  ASSERT_TRUE(survivor);
  world.Destroy(survivor.get());
  Frame();
  EXPECT_FALSE(survivor);
  Box("newcomer", {0.2f, 0}, {1, 1}, false);
  Frame();
  EXPECT_EQ(Take(), (Log{"bolt<-newcomer", "newcomer<-bolt"}));
}

TEST_F(PhysicsTest, ContactsStartAfterTheObjectHasPlacedItself) {
  GameObject* zone = Box("zone", {0, 0}, {1, 1}, true);
  // Made at the zone during a frame and moved away by its own Start: no contact.
  class MoveAway : public Component {
   public:
    void Start() override { transform().SetPosition({50, 0, 0}); }
  };
  bool spawned = false;
  class Spawner : public Component {
   public:
    std::function<void()> fn;
    void Update() override {
      if (fn) fn();
      fn = nullptr;
    }
  };
  (void)zone;
  world.CreateObject("spawner")->AddComponent<Spawner>()->fn = [&] {
    GameObject* g = world.CreateObject("visitor");
    g->AddComponent<BoxCollider2D>();
    g->AddComponent<MoveAway>();
    spawned = true;
  };
  Frame();
  Frame();
  Frame();
  EXPECT_TRUE(spawned);
  EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsTest, CollidersLoadFromSceneData) {
  Json doc = Json::parse(R"({"objects": [
    {"name": "Perch", "position": [1, 2], "components": [
      {"type": "BoxCollider2D", "size": [2, 1], "offset": [0, 0.5], "isTrigger": true, "layer": 2},
      {"type": "CircleCollider2D", "radius": 0.25, "enabled": false}]}]})");
  SceneLoader loader(world);
  for (GameObject* r : loader.BuildScene(doc, "inline")) world.CommitStaged(r);
  GameObject* perch = world.Find("Perch");
  ASSERT_TRUE(perch);
  auto* box = perch->GetComponent<BoxCollider2D>();
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->isTrigger);
  EXPECT_EQ(box->layer, 2);
  EXPECT_EQ(box->WorldShape().bounds, (Rect{0, 2, 2, 1}));
  auto& physics = world.Service<Physics2D>();
  EXPECT_EQ(physics.HitTestTap({1, 2.5f}).size(), 1u);
  EXPECT_TRUE(physics.HitTestTap({1, 2.5f}, ~(1u << 2)).empty());
  EXPECT_EQ(physics.OverlapPoint({1, 2.2f}).size(), 1u);  // the disabled circle is not listed
}

// Many colliders of every kind moving about: the contacts found each frame are
// exactly those of testing every pair, and each entering pair is told once.
TEST_F(PhysicsTest, ContactsMatchTestingEveryPair) {
  Random rnd(11);
  std::vector<GameObject*> objs;
  for (int i = 0; i < 400; ++i) {
    GameObject* g = world.CreateObject("c" + std::to_string(i));
    Collider2D* c;
    if (i % 3 == 0) {
      auto* circle = g->AddComponent<CircleCollider2D>();
      circle->radius = rnd.Range(0.1f, 0.8f);
      c = circle;
    } else {
      auto* box = g->AddComponent<BoxCollider2D>();
      // A few huge ones span the whole area; the rest are small.
      box->size = i % 97 == 0 ? Vec2{40, 3} : Vec2{rnd.Range(0.2f, 1.5f), rnd.Range(0.2f, 1.5f)};
      c = box;
    }
    c->isTrigger = i % 4 != 1;
    c->layer = i % 5 == 0 ? 2 : 0;
    if (i % 7 == 0) c->collidesWith = ~(1 << 2);
    g->AddComponent<TriggerLog>()->log = &log;
    objs.push_back(g);
  }
  auto scatter = [&] {
    for (size_t i = 0; i < objs.size(); ++i) {
      // Every tenth sits on whole units, so bounds touch exactly at cell edges.
      Vec2 p = i % 10 == 0 ? Vec2{std::round(rnd.Range(-8.0f, 8.0f)), std::round(rnd.Range(-8.0f, 8.0f))}
                           : Vec2{rnd.Range(-10.0f, 10.0f), rnd.Range(-10.0f, 10.0f)};
      objs[i]->transform().SetPosition({p, 0});
      objs[i]->transform().SetRotation(i % 2 ? rnd.Range(0.0f, 90.0f) : 0.0f);
    }
  };
  auto everyPair = [&] {
    std::vector<std::pair<int, int>> pairs;
    for (size_t i = 0; i < objs.size(); ++i)
      for (size_t j = i + 1; j < objs.size(); ++j) {
        auto* a = objs[i]->GetComponent<Collider2D>();
        auto* b = objs[j]->GetComponent<Collider2D>();
        if ((a->isTrigger || b->isTrigger) && a->ReportsContactWith(*b) && a->WorldShape().Overlaps(b->WorldShape()))
          pairs.emplace_back(static_cast<int>(i), static_cast<int>(j));
      }
    return pairs;
  };
  std::vector<std::pair<int, int>> before;
  for (int frame = 0; frame < 6; ++frame) {
    scatter();
    Frame();
    auto now = everyPair();
    ASSERT_GT(now.size(), 100u);
    EXPECT_EQ(world.Service<Physics2D>().contactCount(), now.size()) << "frame " << frame;
    Log expected;
    for (auto& p : now)
      if (std::find(before.begin(), before.end(), p) == before.end()) {
        expected.push_back(objs[p.first]->name() + "<-" + objs[p.second]->name());
        expected.push_back(objs[p.second]->name() + "<-" + objs[p.first]->name());
      }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Take(), expected) << "frame " << frame;
    before = now;
  }
}
