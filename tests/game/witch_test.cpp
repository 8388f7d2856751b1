// The witch walks by path finding, acts on arrival at the cauldron or the
// counter, and wears the outfit the record names.
#include "game/production/brewing/caldron.h"
#include "game/store/counter.h"
#include "game/store/wand/wand.h"
#include "game/store/witch/witch_manager.h"
#include "store_test_support.h"

using namespace engine;
using storetest::StoreTest;

namespace {

template <class Base>
struct Counting : Base {
  int interactions = 0;
  void Interact() override { ++interactions; }
};

class WitchTest : public StoreTest {
 protected:
  template <class T>
  T* Target(const char* name, Vec2 at) {
    GameObject* g = world->CreateObject(name);
    g->transform().SetPosition({at.x, at.y, 0});
    return g->AddComponent<T>();
  }
  bool Arrived() {
    return gametest::StepUntil(*world, [this] { return witch()->reached; }, 10);
  }
};

}  // namespace

TEST_F(WitchTest, ANewTargetReplacesTheOldOneMidWalk) {
  Launch();
  auto* caldron = Target<Counting<Caldron>>("TestCaldron", {-4.6f, -1.4f});
  auto* counter = Target<Counting<Counter>>("TestCounter", {4.6f, 0.9f});
  Witch* w = witch();
  w->GotoInteractObject(caldron, {-4.6f, 0.8f});
  EXPECT_FALSE(w->reached);
  EXPECT_EQ(w->animState.clip(), "witch_walk");
  Step(0.3);
  w->GotoInteractObject(counter, {4.6f, 0.1f});
  EXPECT_EQ(w->interactObject(), counter);
  EXPECT_FALSE(w->IsAtCaldron());
  ASSERT_TRUE(Arrived());
  EXPECT_EQ(counter->interactions, 1);
  EXPECT_EQ(caldron->interactions, 0);
  EXPECT_TRUE(w->IsAtCounter());
  EXPECT_FALSE(w->IsAtCaldron());
  EXPECT_EQ(w->animState.clip(), "witch_idle");
  EXPECT_NEAR(w->transform().position().x, 4.6f, 0.15f);
  Step(1.0);
  EXPECT_EQ(counter->interactions, 1);  // arrival happens once
  EXPECT_EQ(w->transform().rotation(), 0.0f);

  // A walk from where she stands: the old path's end is no arrival.
  w->GotoInteractObject(caldron, {-4.6f, 0.8f});
  world->Step(1.0f / 60.0f);
  EXPECT_FALSE(w->reached);
  EXPECT_EQ(caldron->interactions, 0);
  ASSERT_TRUE(Arrived());
  EXPECT_EQ(caldron->interactions, 1);
  EXPECT_TRUE(w->IsAtCaldron());
}

TEST_F(WitchTest, ArrivingWithoutAWorkplaceOnlyStops) {
  Launch();
  Witch* w = witch();
  w->GoToDestination({-2.5f, 3.5f});
  ASSERT_TRUE(Arrived());
  EXPECT_EQ(w->interactObject(), nullptr);
  EXPECT_FALSE(w->IsAtCounter());
  EXPECT_FALSE(w->IsAtCaldron());
  EXPECT_FALSE(w->ai->canMove);

  // A target that is neither the cauldron nor the counter is kept but not acted on.
  struct Other : Component, InteractObject {
    int n = 0;
    void Interact() override { ++n; }
  };
  auto* other = Target<Other>("Bed", {0, -2});
  w->GotoInteractObject(other, {0.5f, -2.5f});
  ASSERT_TRUE(Arrived());
  EXPECT_EQ(other->n, 0);
  EXPECT_EQ(w->interactObject(), other);
  // GoToDestination keeps the target.
  w->GoToDestination({0, 3});
  EXPECT_EQ(w->interactObject(), other);
}

TEST_F(WitchTest, SheCrossesTheStoreInTwoToThreeSeconds) {
  Launch();
  Witch* w = witch();
  w->ai->SetPosition({-6.5f, 4.0f});
  w->GoToDestination({6.5f, 4.0f});
  double t = 0;
  while (!w->reached && t < 10) {
    world->Step(1.0f / 60.0f);
    t += 1.0 / 60.0;
  }
  EXPECT_GE(t, 2.0);
  EXPECT_LE(t, 3.0);
}

TEST_F(WitchTest, TheRecordedOutfitIsWornOnceAndFollowsChanges) {
  SaveData record = gametest::PlayedRecord(300);
  record.selectedCharacter["Face"] = -1;     // clears the scene's own picture
  record.selectedCharacter["Glasses"] = 70;  // a piece the part does not have
  Launch(record);
  Witch* w = witch();
  EXPECT_EQ(w->face->sprite, "");
  EXPECT_EQ(w->eyes->sprite, "outfit_eyes_0");
  EXPECT_EQ(w->WornIndex("Face"), -1);
  EXPECT_EQ(w->WornPiece("Glasses"), nullptr);
  EXPECT_EQ(w->WornPiece("Scarf"), nullptr);  // not in the record: nothing worn
  for (const char* part : {"Hat", "Hair", "Body"}) {
    ASSERT_NE(w->WornPiece(part), nullptr) << part;
    EXPECT_EQ(w->WornPiece(part)->transform().parent(), w->bodyTf.get());
  }
  // Drawn back to front: the dress, the face, the eyes, the hair, the hat.
  auto at = [&](GameObject* g) { return g->transform().GetSiblingIndex(); };
  EXPECT_LT(at(w->WornPiece("Body")), at(w->face->gameObject()));
  EXPECT_LT(at(w->eyes->gameObject()), at(w->WornPiece("Hair")));
  EXPECT_LT(at(w->WornPiece("Hair")), at(w->WornPiece("Hat")));

  GameObject* hat = w->WornPiece("Hat");
  size_t children = w->bodyTf->transform().childCount();
  GameManager::Ins->witches->Init();  // the same record again
  EXPECT_EQ(w->WornPiece("Hat"), hat);
  EXPECT_EQ(w->bodyTf->transform().childCount(), children);

  GameObject* body0 = w->WornPiece("Body");
  w->SetBody(1);
  EXPECT_TRUE(body0->IsDestroyed());
  GameObject* body1 = w->WornPiece("Body");
  ASSERT_NE(body1, nullptr);
  EXPECT_EQ(body1->GetComponent<SpriteRenderer>()->sprite, "outfit_body_1");
  w->SetBody(1);
  EXPECT_EQ(w->WornPiece("Body"), body1);
  EXPECT_FALSE(body1->IsDestroyed());
  w->SetBody(-1);
  EXPECT_TRUE(body1->IsDestroyed());
  EXPECT_EQ(w->WornPiece("Body"), nullptr);
  w->SetFace(2);
  EXPECT_EQ(w->face->sprite, "outfit_face_2");
  EXPECT_FALSE(w->wand->gameObject()->activeSelf());
}
