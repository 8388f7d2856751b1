#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_components.h"
#include "engine/nav/nav_grid.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_components.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

constexpr float kCell = 0.25f;
constexpr float kRadius = 0.25f;

class NavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPhysicsComponents(ComponentRegistry::Global());
    RegisterNavComponents(ComponentRegistry::Global());
    grid = world.CreateObject("Grid")->AddComponent<NavGrid>();
    grid->min = {-5, -5};
    grid->max = {5, 5};
    grid->cellSize = kCell;
    grid->agentRadius = kRadius;
  }

  // A blocking box: an object named "Nav" with a box collider, under `parent` when given.
  BoxCollider2D* Wall(Vec2 center, Vec2 size, GameObject* parent = nullptr) {
    GameObject* g = world.CreateObject("Nav", parent);
    g->transform().SetPosition({center, 0});
    auto* b = g->AddComponent<BoxCollider2D>();
    b->size = size;
    walls.push_back(b);
    return b;
  }
  Navigation& nav() { return world.Service<Navigation>(); }

  // Every leg keeps clear of every wall (less a cell of slack for the grid's
  // coarseness) and has a clear line of sight on the grid.
  void ExpectClearPath(const NavPath& p) {
    ASSERT_GE(p.points.size(), 1u);
    for (size_t i = 1; i < p.points.size(); ++i) {
      Vec2 a = p.points[i - 1], b = p.points[i];
      EXPECT_TRUE(grid->LineOfSight(a, b)) << "leg " << i;
      for (int k = 0; k <= 40; ++k) {
        Vec2 q = Lerp(a, b, k / 40.0f);
        for (BoxCollider2D* w : walls) {
          if (w->isActiveAndEnabled()) {
            ASSERT_GT(w->WorldShape().Distance(q), kRadius - kCell) << "leg " << i << " at " << q.x << "," << q.y;
          }
        }
      }
    }
  }
  static float Length(const NavPath& p) {
    float l = 0;
    for (size_t i = 1; i < p.points.size(); ++i) l += (p.points[i] - p.points[i - 1]).Length();
    return l;
  }

  World world;
  NavGrid* grid = nullptr;
  std::vector<BoxCollider2D*> walls;
};

}  // namespace

TEST_F(NavTest, PathGoesAroundABlockerAndIsSmoothed) {
  Wall({0, -1}, {1, 8});  // from y -5 to 3: the way round is above
  NavPath p = nav().FindPath({-3, 0}, {3, 0.5f});
  EXPECT_TRUE(p.complete);
  ASSERT_GE(p.points.size(), 3u);
  EXPECT_EQ(p.points.front(), (Vec2{-3, 0}));
  EXPECT_EQ(p.points.back(), (Vec2{3, 0.5f}));
  ExpectClearPath(p);
  // Over the top of the wall (y 3 + radius): straight legs, no staircase.
  float best = (Vec2{-0.5f, 3.25f} - Vec2{-3, 0}).Length() + 1 + (Vec2{3, 0.5f} - Vec2{0.5f, 3.25f}).Length();
  EXPECT_LT(Length(p), best + 0.5f);
  EXPECT_LE(p.points.size(), 5u);

  // An open line is a single straight leg.
  NavPath open = nav().FindPath({-3, -4.5f + 0.1f}, {-3, 4});
  EXPECT_EQ(open.points.size(), 2u);
}

TEST_F(NavTest, BlockedCellsTouchingAtACornerCannotBeSlippedBetween) {
  // A staircase of single blocked cells along the diagonal: with corner cutting
  // the halves would connect through every corner.
  grid->agentRadius = 0;
  for (int k = 0; k < 40; ++k) {
    float c = -5 + (k + 0.5f) * kCell;
    Wall({c, c}, {0.2f, 0.2f});
  }
  nav().Rescan();
  EXPECT_FALSE(nav().FindPath({2, -2}, {-2, 2}).complete);
  EXPECT_FALSE(grid->LineOfSight({-0.1f, 0.1f}, {0.1f, -0.1f}));  // exactly through a corner
  EXPECT_FALSE(grid->LineOfSight({2, -2}, {-2, 2}));
  EXPECT_TRUE(grid->LineOfSight({2, -2}, {4, -1}));
}

TEST_F(NavTest, RescanFollowsTheBlockers) {
  BoxCollider2D* wall = Wall({0, 0}, {1, 10});  // splits the grid in two
  NavPath before = nav().FindPath({-3, 0}, {3, 0});
  EXPECT_FALSE(before.complete);

  wall->transform().SetPosition({0, 4, 0});  // moved: nothing changes until the rescan
  EXPECT_FALSE(nav().FindPath({-3, 0}, {3, 0}).complete);
  nav().Rescan();
  NavPath after = nav().FindPath({-3, 0}, {3, 0});
  EXPECT_TRUE(after.complete);
  ExpectClearPath(after);

  // What counts: colliders on or under an object named "Nav", and NavBlocker objects;
  // inactive ones and ones being destroyed do not.
  GameObject* table = world.CreateObject("Table");
  GameObject* navChild = world.CreateObject("Nav", table);
  GameObject* legs = world.CreateObject("Legs", navChild);
  legs->transform().SetPosition({2, -2, 0});
  legs->AddComponent<BoxCollider2D>();
  GameObject* crate = world.CreateObject("Crate");
  crate->transform().SetPosition({-2, -2, 0});
  crate->AddComponent<NavBlocker>();
  crate->AddComponent<CircleCollider2D>()->radius = 0.5f;
  GameObject* plain = world.CreateObject("Rug");  // a collider, but not a blocker
  plain->transform().SetPosition({-2, 2, 0});
  plain->AddComponent<BoxCollider2D>();
  BoxCollider2D* hidden = Wall({2, 2}, {1, 1});
  hidden->gameObject()->SetActive(false);
  BoxCollider2D* leaving = Wall({0, -3}, {1, 1});
  world.Destroy(leaving->gameObject());  // still in the hierarchy until the frame ends
  nav().Rescan();
  EXPECT_FALSE(grid->IsWalkable({2, -2}));
  EXPECT_FALSE(grid->IsWalkable({-2, -2}));
  EXPECT_TRUE(grid->IsWalkable({-2, 2}));
  EXPECT_TRUE(grid->IsWalkable({2, 2}));
  EXPECT_TRUE(grid->IsWalkable({0, -3}));
  // Inflation by the agent's radius: just outside the crate's circle is still blocked.
  EXPECT_FALSE(grid->IsWalkable({-2 + 0.5f + 0.15f, -2 + 0.05f}));
  EXPECT_TRUE(grid->IsWalkable({-2 + 0.5f + kRadius + kCell, -2}));
}

TEST_F(NavTest, UnreachableDestinationsEndAtTheNearestReachableCell) {
  Wall({3, 3}, {2, 2});  // a solid block
  // A closed room: walls round x 0..2, y -4..-2 (inner).
  Wall({1, -1.5f}, {3, 0.5f});
  Wall({1, -4.5f}, {3, 0.5f});
  Wall({-0.25f, -3}, {0.5f, 3.5f});
  Wall({2.25f, -3}, {0.5f, 3.5f});
  const Vec2 start{-3, 0};
  struct Case {
    const char* what;
    Vec2 dest;
  } cases[] = {
      {"inside a block", {3, 3}},
      {"inside a closed room", {0.3f, -3}},
      {"outside the grid", {-9, 0.1f}},
  };
  for (const Case& c : cases) {
    NavPath p = nav().FindPath(start, c.dest);
    EXPECT_FALSE(p.complete) << c.what;
    ExpectClearPath(p);
    Vec2 end = p.points.back();
    EXPECT_TRUE(grid->IsWalkable(end)) << c.what;
    // No reachable cell lies nearer: check every walkable cell that a fresh search
    // from the start reaches completely.
    float got = (end - c.dest).Length();
    for (int cy = 0; cy < grid->height(); ++cy)
      for (int cx = 0; cx < grid->width(); ++cx) {
        Vec2 q = grid->CellCenter(cx, cy);
        if ((q - c.dest).Length() >= got - 1e-4f || !grid->IsCellWalkable(cx, cy)) continue;
        EXPECT_FALSE(nav().FindPath(start, q).complete) << c.what << ": nearer reachable cell " << q.x << "," << q.y;
      }
  }
  // Inside the room, the room's own cells are the reachable ones.
  NavPath inside = nav().FindPath({1, -3}, {3, 3});
  EXPECT_LT(inside.points.back().x, 2.0f);
  EXPECT_GT(inside.points.back().y, -2.0f - 0.5f);

  // A broken destination goes nowhere.
  NavPath broken = nav().FindPath(start, {std::nanf(""), 0});
  EXPECT_FALSE(broken.complete);
  EXPECT_EQ(broken.points, (std::vector<Vec2>{start}));

  // A start inside a blocker first steps out to the nearest walkable cell.
  NavPath out = nav().FindPath({3, 3}, {-3, 3});
  EXPECT_TRUE(out.complete);
  EXPECT_EQ(out.points.front(), (Vec2{3, 3}));
  EXPECT_TRUE(grid->IsWalkable(out.points[1]));
}

// The end of a path to a blocked or far-off spot, and the first step out of a
// blocked start, are the nearest cells by a look at every cell (the lowest
// index among equals), whichever part of the grid the spot lies in.
TEST_F(NavTest, NearestCellsMatchALookAtEveryCell) {
  Wall({3, 3}, {2, 2});
  Wall({-2, 1}, {3, 0.5f});
  Wall({0, -3}, {0.5f, 4});
  // A closed room whose cells are never reachable from outside.
  Wall({-3, -2.5f}, {2, 0.5f});
  Wall({-3, -4.5f}, {2, 0.5f});
  Wall({-4.25f, -3.5f}, {0.5f, 2.5f});
  Wall({-1.75f, -3.5f}, {0.5f, 2.5f});
  nav().Rescan();
  const Vec2 start{-4.5f, 4.5f};
  // The cells a walker at the start reaches (four neighbours suffice, as no corner is cut).
  const int w = grid->width(), h = grid->height();
  std::vector<char> reached(static_cast<size_t>(w * h), 0);
  std::vector<int> stack{static_cast<int>((start.y + 5) / kCell) * w + static_cast<int>((start.x + 5) / kCell)};
  reached[stack[0]] = 1;
  while (!stack.empty()) {
    int c = stack.back();
    stack.pop_back();
    const int nb[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (auto& d : nb) {
      int x = c % w + d[0], y = c / w + d[1];
      if (!grid->IsCellWalkable(x, y) || reached[y * w + x]) continue;
      reached[y * w + x] = 1;
      stack.push_back(y * w + x);
    }
  }
  auto nearest = [&](Vec2 p, bool onlyReached) {
    Vec2 best{};
    float bestD = INFINITY;
    for (int i = 0; i < w * h; ++i) {
      if (!grid->IsCellWalkable(i % w, i / w) || (onlyReached && !reached[i])) continue;
      Vec2 d = grid->CellCenter(i % w, i / w) - p;
      if (d.Dot(d) < bestD) {
        bestD = d.Dot(d);
        best = grid->CellCenter(i % w, i / w);
      }
    }
    return best;
  };
  int checked = 0;
  for (float y = -7.3f; y <= 7.3f; y += 0.37f)
    for (float x = -7.1f; x <= 7.1f; x += 0.41f) {
      const Vec2 spot{x, y};
      if (grid->IsWalkable(spot)) {
        continue;
      }
      ++checked;
      NavPath to = nav().FindPath(start, spot);
      ASSERT_FALSE(to.complete) << x << "," << y;
      EXPECT_EQ(to.points.back(), nearest(spot, true)) << "to " << x << "," << y;
      NavPath from = nav().FindPath(spot, start);
      ASSERT_GE(from.points.size(), 2u) << x << "," << y;
      EXPECT_EQ(from.points[1], nearest(spot, false)) << "from " << x << "," << y;
    }
  EXPECT_GT(checked, 200);
}

namespace {

// Polls the agent like the game's walkers do: on arrival it stops the agent and counts.
class Walker : public Component {
 public:
  NavAgent* ai = nullptr;
  int arrivals = 0;
  void Update() override {
    if (ai->canMove && ai->reachedEndOfPath()) {
      ai->canMove = false;
      ++arrivals;
    }
  }
};

}  // namespace

TEST_F(NavTest, AgentWalksThereAndReportsArrivalUntilTheNextSearch) {
  Wall({0, -1}, {1, 8});
  GameObject* g = world.CreateObject("Witch");
  g->transform().SetPosition({-3, 0, 2});
  auto* ai = g->AddComponent<NavAgent>();
  ai->maxSpeed = 3;
  ai->endReachedDistance = 0.1f;
  ai->destination = {3, 0.5f};
  ai->SearchPath();
  EXPECT_FALSE(ai->pathPending());
  EXPECT_TRUE(ai->hasPath());
  EXPECT_FALSE(ai->reachedEndOfPath());

  int frames = 0, rises = 0;
  bool was = false;
  std::vector<Vec2> trail;
  for (; frames < 600; ++frames) {
    world.Step(1 / 60.f);
    trail.push_back(ai->position());
    if (ai->reachedEndOfPath() && !was) ++rises;
    was = ai->reachedEndOfPath();
    if (was && ai->position() == ai->destination) break;
  }
  EXPECT_EQ(rises, 1);
  EXPECT_EQ(ai->position(), (Vec2{3, 0.5f}));  // goes on to the exact end point
  EXPECT_EQ(g->transform().position().z, 2);
  for (Vec2 q : trail) EXPECT_GT(walls[0]->WorldShape().Distance(q), kRadius - kCell);
  // Speed: never more than maxSpeed per second.
  for (size_t i = 1; i < trail.size(); ++i) EXPECT_LE((trail[i] - trail[i - 1]).Length(), 3 / 60.f + 1e-4f);
  for (int i = 0; i < 30; ++i) world.Step(1 / 60.f);
  EXPECT_TRUE(ai->reachedEndOfPath());  // a flag: stays on

  ai->destination = {-3, 0};
  ai->SearchPath();
  EXPECT_FALSE(ai->reachedEndOfPath());  // cleared by the new search

  // A walker that polls the flag and stops the agent arrives exactly once.
  auto* w = g->AddComponent<Walker>();
  w->ai = ai;
  for (int i = 0; i < 600; ++i) world.Step(1 / 60.f);
  EXPECT_EQ(w->arrivals, 1);
  EXPECT_LT((ai->position() - Vec2{-3, 0}).Length(), 0.1f + 1e-4f);
}

TEST_F(NavTest, CanMoveOffAndTimeScaleZeroFreeze) {
  GameObject* g = world.CreateObject("Mole");
  auto* ai = g->AddComponent<NavAgent>();
  ai->maxSpeed = 2;
  ai->destination = {4, 0};
  ai->SearchPath();
  world.Step(0.5f);
  EXPECT_NEAR(ai->position().x, 1, 1e-4f);
  EXPECT_NEAR(ai->velocity().x, 2, 1e-3f);

  ai->canMove = false;
  for (int i = 0; i < 10; ++i) world.Step(0.1f);
  EXPECT_NEAR(ai->position().x, 1, 1e-4f);
  EXPECT_EQ(ai->velocity(), (Vec2{}));
  EXPECT_FALSE(ai->reachedEndOfPath());

  ai->canMove = true;
  world.time().SetTimeScale(0);
  for (int i = 0; i < 10; ++i) world.Step(0.1f);
  EXPECT_NEAR(ai->position().x, 1, 1e-4f);
  world.time().SetTimeScale(1);
  world.Step(0.25f);
  EXPECT_NEAR(ai->position().x, 1.5f, 1e-4f);
}

TEST_F(NavTest, RotationFollowsTheWayItWalksUnlessSwitchedOff) {
  GameObject* g = world.CreateObject("Customer");
  auto* ai = g->AddComponent<NavAgent>();
  ai->maxSpeed = 1;
  struct Case {
    Vec2 dest;
    float rotation;
    bool wNegative;
  } cases[] = {{{3, 0}, 270, true}, {{-3, 0}, 90, false}, {{0, 3}, 0, false}, {{1, -2}, 206.565f, true}};
  for (bool update : {true, false}) {
    ai->updateRotation = update;
    for (const Case& c : cases) {
      ai->SetPosition({0, 0});
      g->transform().SetRotation(0);
      ai->destination = c.dest;
      ai->SearchPath();
      world.Step(0.1f);
      EXPECT_NEAR(ai->rotation(), c.rotation, 0.01f);
      EXPECT_EQ(ai->rotationW() < 0, c.wNegative);
      EXPECT_NEAR(g->transform().rotation(), update ? c.rotation : 0, 0.01f);
    }
  }
}

TEST_F(NavTest, WalkersOnTheirWaySearchAgainAfterARescanOrATeleport) {
  GameObject* g = world.CreateObject("Customer");
  g->transform().SetPosition({-4, 0, 0});
  auto* ai = g->AddComponent<NavAgent>();
  ai->maxSpeed = 2;
  ai->destination = {4, 0};
  ai->SearchPath();
  EXPECT_EQ(ai->remainingPath().size(), 1u);  // straight across
  world.Step(0.25f);

  // A table is built in the way and the grid rescanned: the walker goes round it.
  Wall({0, 0}, {1, 3});
  nav().Rescan();
  world.Step(1 / 60.f);
  EXPECT_GT(ai->remainingPath().size(), 1u);
  std::vector<Vec2> trail;
  for (int i = 0; i < 600 && !ai->reachedEndOfPath(); ++i) {
    world.Step(1 / 60.f);
    trail.push_back(ai->position());
  }
  EXPECT_TRUE(ai->reachedEndOfPath());
  for (Vec2 q : trail) EXPECT_GT(walls[0]->WorldShape().Distance(q), kRadius - kCell);

  // Placed again while on its way (a spawner settling it where it already is): it walks on.
  ai->destination = {-4, 0};
  ai->SearchPath();
  world.Step(0.1f);
  ai->SetPosition(ai->position());
  for (int i = 0; i < 600 && !ai->reachedEndOfPath(); ++i) world.Step(1 / 60.f);
  EXPECT_TRUE(ai->reachedEndOfPath());
  EXPECT_LT((ai->position() - Vec2{-4, 0}).Length(), ai->endReachedDistance + 1e-4f);
}

TEST_F(NavTest, GridAndAgentComeFromSceneData) {
  grid->gameObject()->SetActive(false);  // only the scene's grid
  Json doc = Json::parse(R"({"objects": [
    {"name": "Store", "components": [
      {"type": "NavGrid", "min": [-7, -3.2], "max": [7, 4.5], "cellSize": 0.15, "agentRadius": 0.3}],
     "children": [
      {"name": "Counter", "position": [0, 1], "children": [
        {"name": "Nav", "components": [{"type": "BoxCollider2D", "size": [3, 1]}]}]}]},
    {"name": "Witch", "position": [0, -2], "components": [
      {"type": "NavAgent", "maxSpeed": 2.5, "endReachedDistance": 0.05, "updateRotation": false}]}]})");
  SceneLoader loader(world);
  for (GameObject* r : loader.BuildScene(doc, "inline")) world.CommitStaged(r);
  GameObject* store = world.Find("Store");
  ASSERT_TRUE(store);
  NavGrid* g = store->GetComponent<NavGrid>();
  auto* ai = world.Find("Witch")->GetComponent<NavAgent>();
  EXPECT_EQ(ai->maxSpeed, 2.5f);
  EXPECT_FALSE(ai->updateRotation);
  ai->destination = {0, 3};  // behind the counter
  ai->SearchPath();
  EXPECT_TRUE(g->scanned());  // scanned on its first request
  EXPECT_EQ(g->width(), 94);
  EXPECT_EQ(g->height(), 52);
  EXPECT_FALSE(g->IsWalkable({0, 1}));
  EXPECT_GE(ai->remainingPath().size(), 2u);  // round the counter
  EXPECT_EQ(nav().GridFor({20, 0}), g);  // points off every grid use the nearest one
}

// The paths on a store floor, for a thousand pairs of ends (blocked, outside the
// grid, open), are exactly those the first version of the search gave: the
// search may get faster, but walkers keep taking the same ways. The figure is
// a hash of every path written as text (waypoints in hex floats).
TEST(NavPaths, StoreFloorPathsStayTheSame) {
  World world;
  NavGrid* grid = world.CreateObject("Floor")->AddComponent<NavGrid>();
  grid->min = {-7, -3.2f};
  grid->max = {7, 4.5f};
  grid->cellSize = 0.1f;
  grid->agentRadius = 0.3f;
  struct Box {
    Vec2 at, size;
  } boxes[] = {{{0, -1}, {3, 1}},           {{2, 1.5f}, {1.2f, 0.8f}},  {{4.5f, 1.5f}, {1.2f, 0.8f}},
               {{2, -2.2f}, {1.2f, 0.8f}},  {{4.5f, -2.2f}, {1.2f, 0.8f}}, {{-5, -1.5f}, {1.5f, 1}},
               {{5.5f, 3.8f}, {1, 0.8f}},   {{-1, 3}, {4, 0.6f}}};
  for (const Box& b : boxes) {
    GameObject* g = world.CreateObject("Nav");
    g->transform().SetPosition({b.at, 0});
    g->AddComponent<BoxCollider2D>()->size = b.size;
  }
  grid->Rescan();
  uint32_t seed = 7;
  auto next = [&seed](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  uint64_t hash = 0xcbf29ce484222325ull;
  auto add = [&hash](const char* text) {
    for (const char* c = text; *c; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 0x100000001b3ull;
  };
  char buf[64];
  for (int i = 0; i < 1000; ++i) {
    Vec2 a{next(-7.5f, 7.5f), next(-3.5f, 5)}, b{next(-7.5f, 7.5f), next(-3.5f, 5)};
    NavPath p = grid->FindPath(a, b);
    std::snprintf(buf, sizeof buf, "%d %d:", i, p.complete ? 1 : 0);
    add(buf);
    for (Vec2 q : p.points) {
      std::snprintf(buf, sizeof buf, " %a,%a", q.x, q.y);
      add(buf);
    }
    add("\n");
  }
  EXPECT_EQ(hash, 0xb94e8bd91cee88ccull);
}
