// The end notice and the title picture: the thank-you box shows once when
// everything is owned, for 10 s, and the title picture is drawn from its list.
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/render/render_components.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_components.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/text/language_selector.h"
#include "game/ui/thanks/thank_box.h"
#include "game/ui/thanks/title_background.h"
#include "game/ui/ui_components.h"
#include "game/ui/unlocks/herb_box.h"
#include "game/ui/unlocks/potion_box.h"
#include "store_test_support.h"

using namespace engine;
using storetest::StoreTest;

namespace {

// Works on the real scene: the notice is found by looking for ThankBox components under the second
// canvas, so a duplicate shows up in the count.
class ThankYouTest : public StoreTest {
 protected:
  UIManager* ui() { return GameManager::Ins->ui; }
  // Every recipe and every herb owned.
  SaveData Finished(bool finished = false) {
    // The flag records whether the notice has been shown. Left false, the record is complete but
    // the notice is still due.
    SaveData d = gametest::PlayedRecord(0);
    d.methLV = 20;
    d.unlock_herb = {9, 9};
    d.finished = finished;
    return d;
  }
  GameObject* canvas2() { return world->Find("Main/Canvas2"); }
  // Destroyed boxes are left out, since an object marked for removal may still be listed among its
  // parent's children.
  std::vector<GameObject*> boxes() {
    std::vector<GameObject*> b;
    for (GameObject* g : canvas2()->transform().children())
      if (!g->IsDestroyed() && g->GetComponent<ThankBox>()) b.push_back(g);
    return b;
  }
  // Gives the first box or null; it does not reveal a second one, so tests check the size of
  // boxes() for that.
  ThankBox* box() {
    auto b = boxes();
    return b.empty() ? nullptr : b.front()->GetComponent<ThankBox>();
  }
};

}  // namespace

TEST_F(ThankYouTest, TheEndNoticeShowsOnceForTenSecondsAndIsSavedAsShown) {
  Launch(Finished());
  Step(5);  // play has started
  // Closing either list is what brings up the notice, once everything is owned.
  ui()->potionBox->Hide();
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(lastSound(), "complete");
  ui()->herbBox->Hide();  // closing the lists again within the 10 s
  ui()->potionBox->Hide();
  Step(1);
  EXPECT_EQ(boxes().size(), 1u) << "one box, never a second";
  EXPECT_EQ(box()->thankText->text(), "Thank you");

  // A save while it shows stores the end as shown.
  GameManager::Ins->OnApplicationPause(true);
  GameManager::Ins->OnApplicationPause(false);
  // The flag is set while the box is still up, so a game closed within the 10 s does not show it
  // again.
  EXPECT_TRUE(data().finished);

  // One second has already passed since the box appeared, so this ends at 10.2 s, just after the
  // removal and its "unlock" sound.
  Step(9.2);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(lastSound(), "unlock");
  ForgetSound();
  ui()->potionBox->Hide();
  Step(1);
  EXPECT_TRUE(boxes().empty());

  // The saved record brings nothing back after a restart.
  Relaunch();
  EXPECT_TRUE(data().finished);
  Step(5);
  ui()->herbBox->Hide();
  EXPECT_TRUE(boxes().empty());
}

TEST_F(ThankYouTest, TheRemovalGoesWithTheBox) {
  Launch(Finished());
  Step(5);
  ui()->potionBox->Hide();
  ASSERT_NE(box(), nullptr);
  world->Destroy(box()->gameObject());
  // Cleared so that an "unlock" found below can only have been played after the box was destroyed.
  ForgetSound();
  Step(10.5);
  EXPECT_NE(lastSound(), "unlock") << "the box's own 10 s call died with it";
  ui()->potionBox->Hide();
  EXPECT_TRUE(boxes().empty()) << "still shown once";
}

TEST_F(ThankYouTest, EachLanguageHasItsTitleAndItsBodyRevealedWellWithinTheTenSeconds) {
  struct Case {
    const char* lang;
    const char* title;
  };
  // The record already counts as shown, so the boxes here are the ones the loop creates.
  Launch(Finished(true));
  // "DE" has no texts of its own and stands for any language that falls back to English.
  for (Case c : std::vector<Case>{{"TH", "ขอบคุณ"}, {"ES", "Gracias"}, {"FR", "Merci"}, {"EN", "Thank you"},
                                  {"DE", "Thank you"}}) {
    SCOPED_TRACE(c.lang);
    EXPECT_EQ(ThankBox::Title(c.lang), c.title);
    // The box is not told its language; it takes this one, so it must be set before the box runs.
    SaveManager::Ins->lang = c.lang;
    GameObject* g = world->Instantiate("Thanks", canvas2(), false);
    ThankBox* b = g->GetComponent<ThankBox>();
    ASSERT_NE(b, nullptr);
    const std::string body = b->Body(c.lang).desc;
    EXPECT_FALSE(body.empty());
    // Thai is compared with English and the others with Thai, so a body is never compared with
    // itself.
    const std::string other = std::string(c.lang) == "TH" ? b->EN.desc : b->TH.desc;
    EXPECT_NE(body, other);
    // One frame fills in the title and starts the reveal, which must not be complete yet.
    world->Step(1.0f / 60.0f);
    EXPECT_EQ(b->thankText->text(), c.title);
    EXPECT_TRUE(b->text->isRevealing());
    Step(b->revealSeconds + 0.1);
    EXPECT_TRUE(b->text->isComplete());
    EXPECT_EQ(b->text->GetComponent<Text>()->visibleText(), body);
    world->Destroy(g);
    world->Step(1.0f / 60.0f);
  }
}

TEST_F(ThankYouTest, TheTitlePictureIsDrawnFromItsList) {
  Launch();
  std::string shown = world->Find("Main/Canvas/Title")->GetComponent<Image>()->sprite;
  EXPECT_TRUE(shown == "ui/title_bg_1" || shown == "ui/title_bg_2") << shown;

  auto draw = [&](const std::vector<std::string>& sprites, uint64_t seed) {
    world->random().Seed(seed);
    GameObject* g = world->CreateObject("Picture");
    // Kept inactive while it is put together; otherwise the picture would be drawn before the list
    // is assigned.
    g->SetActive(false);
    auto* image = g->AddComponent<Image>();
    // A marker value: the empty result for an empty list then proves that the sprite was cleared,
    // not left untouched.
    image->sprite = "before";
    g->AddComponent<TitleBackground>()->sprites = sprites;
    g->SetActive(true);  // created now
    std::string s = image->sprite;
    world->Destroy(g);
    return s;
  };
  std::set<std::string> seen;
  // With even draws, 20 seeds miss one of three names with a chance of about 0.1%; fixed seeds
  // make the outcome the same on each run.
  for (uint64_t seed = 1; seed <= 20; ++seed) seen.insert(draw({"a", "b", "c"}, seed));
  EXPECT_EQ(seen, (std::set<std::string>{"a", "b", "c"}));
  for (uint64_t seed = 1; seed <= 5; ++seed) EXPECT_EQ(draw({"only"}, seed), "only");
  EXPECT_EQ(draw({}, 1), "") << "no list, no picture";
}

// Writes a played game one recipe short of the end, with every herb and
// coins for the last recipe, into $POTION_RECORD_DIR for the driver flow.
TEST(ThankYouRecord, WritesARecordOneRecipeShortOfTheEnd) {
  // Unset in an ordinary run, which then skips and writes nothing.
  const char* dir = std::getenv("POTION_RECORD_DIR");
  if (!dir) GTEST_SKIP() << "only for the driver flow";
  SaveData d = gametest::PlayedRecord(20000);
  // One below the 20 that Finished() uses, so buying a single recipe completes the game.
  d.methLV = 19;
  d.unlock_herb = {9, 9};
  gametest::WriteSaveFile(dir, d);
}
