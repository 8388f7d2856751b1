/*
 * Drives an object pool inside a real World: copies are preloaded, handed out, taken back,
 * refused, destroyed and loaded from scene data. Pools come from a fixture helper or from a scene,
 * and their results are read through the pool's counts, the counters of a probe component on the
 * copies, and captured log lines. The component types are registered before main runs, so scenes
 * and templates can name them. Log capture also lets a test assert that nothing was reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/pool/object_pool.h"
#include "engine/pool/pool_components.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// Counts what the pool and the lifecycle do to it.
class PoolProbe : public Component, public IPoolable {
 public:
  int awakes = 0, enables = 0, disables = 0, spawns = 0, despawns = 0;
  // Sampled inside OnSpawn, so it shows whether the copy was already active when the callback ran.
  bool enabledAtSpawn = false;
  float rise = 0;  // state a reused effect must reset
  // Optional hook that runs last in OnSpawn, after the counters and the reset. It lets a test act
  // in the middle of a Spawn call.
  std::function<void(PoolProbe&)> onSpawn;
  void Awake() override { ++awakes; }
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
  void OnSpawn() override {
    ++spawns;
    enabledAtSpawn = gameObject()->activeInHierarchy();
    rise = 0;
    if (onSpawn) onSpawn(*this);
  }
  void OnDespawn() override { ++despawns; }
};

// Game code holding a pool from scene data.
class PoolUser : public Component {
 public:
  Ref<ObjectPool> sparks;
  // The visited name is what ties the reference to scene data; the scene test relies on it being
  // filled in by loading.
  void Visit(FieldVisitor& v) override { v.Field("sparks", sparks); }
};

// The constructor of the global below does the registering during static initialisation, ahead of
// every test and every World.
struct Registered {
  Registered() {
    RegisterPoolComponents(ComponentRegistry::Global());
    ComponentRegistry::Global().Register<PoolProbe>("PoolProbe");
    ComponentRegistry::Global().Register<PoolUser>("PoolUser");
  }
} registered;

const std::string kFixtures = std::string(POTION_TEST_FIXTURE_DIR) + "/animpool";

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = SetLogSink([this](LogLevel, std::string_view l) { lines.emplace_back(l); });
  }
  // The sink captures this, so it has to go before the fixture does. World is declared before
  // lines and therefore outlives it: a message logged while the world is torn down would otherwise
  // reach a destroyed vector.
  void TearDown() override { SetLogSink(previous); }

  // The object is inactive while the fields are filled in, so the pool first starts with its final
  // settings. Preloaded copies exist by the time this returns. A maxSize of 0 means no limit.
  ObjectPool* MakePool(int preload, int maxSize, const std::string& tmpl = "Spark") {
    GameObject* g = world.CreateObject("Pool");
    g->SetActive(false);
    ObjectPool* p = g->AddComponent<ObjectPool>();
    p->templateName = tmpl;
    p->preload = preload;
    p->maxSize = maxSize;
    g->SetActive(true);
    return p;
  }
  // Matches any part of a line, so tests depend on a key phrase and not on the full wording.
  bool Logged(const std::string& part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  World world{kFixtures};
  std::vector<std::string> lines;
  LogSink previous;
};

}  // namespace

TEST_F(PoolTest, PreloadedCopiesWaitInactiveWithoutRunningAnything) {
  ObjectPool* pool = MakePool(3, 0);
  EXPECT_EQ(pool->CountAll(), 3);
  EXPECT_EQ(pool->CountIdle(), 3);
  ASSERT_EQ(pool->gameObject()->transform().childCount(), 3u);
  for (GameObject* g : pool->gameObject()->transform().children()) {
    EXPECT_FALSE(g->activeSelf());
    EXPECT_EQ(g->GetComponent<PoolProbe>()->awakes, 0);
  }
  // A frame must not wake the waiting copies either; Awake is left for the first spawn.
  world.Step(0.1f);
  EXPECT_EQ(pool->gameObject()->transform().GetChild(0)->GetComponent<PoolProbe>()->awakes, 0);
}

TEST_F(PoolTest, SpawnDespawnReuse) {
  ObjectPool* pool = MakePool(0, 0);
  GameObject* parent = world.CreateObject("Counter");
  // The parent is moved, turned and scaled so that local and world values differ. If (6, 2) were
  // taken as local, it would scale to (3, 1), turn to (-1, 3) and end at (4, 4) in the world.
  parent->transform().SetPosition({5, 1, 0});
  parent->transform().SetRotation(90);
  parent->transform().SetLocalScale({0.5f, 0.5f, 1});

  GameObject* a = pool->Spawn({6, 2, 0}, 30, parent);
  ASSERT_NE(a, nullptr);
  auto* probe = a->GetComponent<PoolProbe>();
  EXPECT_EQ(a->transform().parent(), parent);
  EXPECT_NEAR(a->transform().position().x, 6, 1e-4);
  EXPECT_NEAR(a->transform().position().y, 2, 1e-4);
  EXPECT_NEAR(a->transform().rotation(), 30, 1e-4);
  EXPECT_EQ(a->transform().localScale(), (Vec3{2, 3, 1}));  // the template's, whatever the parent's
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_EQ(probe->awakes, 1);
  EXPECT_EQ(probe->enables, 1);
  EXPECT_EQ(probe->spawns, 1);
  EXPECT_TRUE(probe->enabledAtSpawn);
  // The inactive child's poolable is told too, though it stays inactive.
  EXPECT_EQ(a->FindChild("Glow")->GetComponent<PoolProbe>()->spawns, 1);

  // Dirties the copy in two ways: rise must be reset by the component's own OnSpawn, the scale by
  // the pool.
  probe->rise = 1;
  a->transform().SetLocalScale({9, 9, 1});
  EXPECT_TRUE(pool->Despawn(a));
  EXPECT_EQ(probe->despawns, 1);
  EXPECT_EQ(probe->disables, 1);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(a->transform().parent(), pool->gameObject());
  EXPECT_EQ(pool->CountIdle(), 1);

  // The same object comes back, restarted and placed afresh, now at the root.
  GameObject* b = pool->Spawn({-1, -2, 0}, 0, nullptr);
  EXPECT_EQ(b, a);
  EXPECT_EQ(b->transform().parent(), nullptr);
  EXPECT_EQ(b->transform().localPosition(), (Vec3{-1, -2, 0}));
  EXPECT_EQ(b->transform().localScale(), (Vec3{2, 3, 1}));
  EXPECT_EQ(b->transform().localRotation(), 0);
  // Awake does not run again on reuse, while OnEnable and OnSpawn do. State that must be fresh for
  // each use therefore belongs in OnSpawn.
  EXPECT_EQ(probe->awakes, 1);
  EXPECT_EQ(probe->enables, 2);
  EXPECT_EQ(probe->spawns, 2);
  EXPECT_EQ(probe->rise, 0);
  EXPECT_EQ(pool->CountOut(), 1);
  EXPECT_TRUE(lines.empty());
}

TEST_F(PoolTest, MaxSizeYieldsNullUntilOneComesBack) {
  ObjectPool* pool = MakePool(5, 2);  // preload is capped by the limit
  EXPECT_EQ(pool->CountAll(), 2);
  GameObject* a = pool->Spawn({0, 0, 0});
  GameObject* b = pool->Spawn({0, 0, 0});
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(pool->Spawn({0, 0, 0}), nullptr);
  pool->Despawn(b);
  // With both copies out the limit was reached; b is now the only idle copy, so it must be the one
  // returned.
  EXPECT_EQ(pool->Spawn({0, 0, 0}), b);

  ObjectPool* open = MakePool(0, 0);
  for (int i = 0; i < 20; ++i) EXPECT_NE(open->Spawn({0, 0, 0}), nullptr);
  EXPECT_EQ(open->CountAll(), 20);
}

TEST_F(PoolTest, BadDespawnsAreLoggedNoOps) {
  ObjectPool* pool = MakePool(1, 0);
  ObjectPool* other = MakePool(0, 0);
  GameObject* a = pool->Spawn({0, 0, 0});
  GameObject* stranger = world.CreateObject("Stranger");
  GameObject* theirs = other->Spawn({0, 0, 0});

  EXPECT_TRUE(pool->Despawn(a));
  EXPECT_FALSE(pool->Despawn(a));
  EXPECT_TRUE(Logged("already back in the pool"));
  EXPECT_FALSE(pool->Despawn(stranger));
  EXPECT_FALSE(pool->Despawn(theirs));
  EXPECT_FALSE(pool->Despawn(nullptr));
  EXPECT_TRUE(Logged("\"Stranger\" is not one of its objects"));
  // One line for each refused call: the repeat, the stranger, the other pool's copy and null. The
  // valid first Despawn adds none.
  EXPECT_EQ(lines.size(), 4u);
  EXPECT_EQ(pool->CountIdle(), 1);
  EXPECT_TRUE(theirs->activeSelf());
  // The refused repeat must not run OnDespawn a second time.
  EXPECT_EQ(a->GetComponent<PoolProbe>()->despawns, 1);
}

TEST_F(PoolTest, DestroyedCopiesAreForgotten) {
  // The limit of 2 gives the test its force: if destroyed copies still counted, the later spawns
  // of c and d would return null.
  ObjectPool* pool = MakePool(0, 2);
  GameObject* a = pool->Spawn({0, 0, 0});
  GameObject* b = pool->Spawn({0, 0, 0});
  GameObject* holder = world.CreateObject("Customer");
  b->transform().SetParent(holder);
  world.Destroy(a);
  world.Destroy(holder);  // takes b with it
  // Destruction is completed by the next Step, so the pointer may still be passed here; after the
  // Step neither a nor b may be touched.
  EXPECT_FALSE(pool->Despawn(a));  // dying: dropped quietly
  world.Step(0.1f);
  EXPECT_EQ(pool->CountAll(), 0);
  GameObject* c = pool->Spawn({0, 0, 0});
  GameObject* d = pool->Spawn({0, 0, 0});
  EXPECT_TRUE(c && d);
  EXPECT_EQ(pool->Spawn({0, 0, 0}), nullptr);
  EXPECT_TRUE(lines.empty());

  // A copy that destroys itself as it starts gives nothing to the caller.
  ObjectPool* fragile = MakePool(1, 0);
  // Preloading one copy makes it reachable before it starts, so the hook is in place when Spawn
  // runs OnSpawn.
  fragile->gameObject()->transform().GetChild(0)->GetComponent<PoolProbe>()->onSpawn = [&](PoolProbe& p) {
    world.Destroy(p.gameObject());
  };
  EXPECT_EQ(fragile->Spawn({0, 0, 0}), nullptr);
}

TEST_F(PoolTest, PoolDestroyedWithCopiesOut) {
  ObjectPool* pool = MakePool(2, 0);
  GameObject* holder = world.CreateObject("Holder");
  // Ref turns false once its target is destroyed, so these can be tested after the Step where raw
  // pointers could not. One copy is out under another parent, the other still sits under the pool;
  // both must go with it.
  Ref<GameObject> out(pool->Spawn({0, 0, 0}, 0, holder));
  Ref<GameObject> idle(pool->gameObject()->transform().GetChild(0));
  Ref<ObjectPool> ref(pool);
  ASSERT_TRUE(out && idle);
  world.Destroy(pool->gameObject());
  world.Step(0.1f);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(out);
  EXPECT_FALSE(idle);
  EXPECT_EQ(holder->transform().childCount(), 0u);
  // One more frame, to show that the world runs on after the pool and its copies are gone.
  world.Step(0.1f);
}

TEST_F(PoolTest, ScenePoolsAndMissingTemplates) {
  world.LoadSceneNow("pools");
  auto* user = world.Find("Objects")->GetComponent<PoolUser>();
  ASSERT_TRUE(user && user->sparks);
  EXPECT_EQ(user->sparks->CountIdle(), 2);
  EXPECT_EQ(user->sparks->maxSize, 3);
  GameObject* s = user->sparks->Spawn({5, 2, 0}, 0, world.Find("Counter"));
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(s->transform().position().y, 2, 1e-4);

  ObjectPool* broken = MakePool(2, 0, "NoSuchTemplate");
  EXPECT_EQ(broken->Spawn({0, 0, 0}), nullptr);
  EXPECT_EQ(broken->Spawn({0, 0, 0}), nullptr);
  // Starting with a preload of 2 and spawning twice leave a single line. The capture spans the
  // whole test, so the scene load logged nothing.
  EXPECT_EQ(lines.size(), 1u);  // reported once
  EXPECT_TRUE(Logged("NoSuchTemplate"));
}
