// The rating prompt and the store link, on the shipped Main scene: the lock of
// the close button, the rating button and its address, the pleas, where the
// prompt opens, and the record a driver flow starts from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/environment.h"
#include "engine/platform/url_opener.h"
#include "engine/render/render_settings.h"
#include "engine/scene/component_registry.h"
#include "engine/tween/tween.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_input.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include "game/game_components.h"
#include "game/ui/dialogs/item_fx.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/rating/open_url.h"
#include "game/ui/rating/rate_box.h"
#include "game/ui/text/language_selector.h"
#include "game_test_support.h"

namespace fs = std::filesystem;
using gametest::StepSeconds;

namespace {

class RateBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameComponents(engine::ComponentRegistry::Global());
    dir = gametest::FreshDataDir("rate");
    gametest::WriteSaveFile(dir, gametest::PlayedRecord(300));
    world = std::make_unique<engine::World>(POTION_TEST_ASSET_DIR);
    gametest::PrepareWorld(*world, dir);
    world->Service<engine::RenderSettings>().SetScreenSize(1080, 1920);
    world->Service<engine::UrlOpener>().SetHandler([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    world->LoadSceneNow("Main");
    world->Step(1.0f / 60.0f);
    ASSERT_NE(GameManager::Ins, nullptr);
    StepSeconds(*world, 4.5);  // the title has gone
  }
  void TearDown() override {
    world.reset();
    fs::remove_all(dir);
  }
  engine::Preferences& prefs() { return world->Service<engine::Environment>().prefs(); }
  ItemFX* fx() { return GameManager::Ins->ui->itemFX.get(); }
  engine::GameObject* canvas() { return GameManager::Ins->OverlayParent(); }
  RateBox* prompt() {
    engine::GameObject* box = canvas() ? canvas()->FindChild("RateBox") : nullptr;
    return box && !box->IsDestroyed() ? box->GetComponent<RateBox>() : nullptr;
  }
  // One whole reveal, as a purchase makes it.
  void Reveal() {
    fx()->ShowFX("look_wall_brick", nullptr);
    StepSeconds(*world, 1.7);
  }
  // The prompt as the eleventh reveal opens it.
  RateBox* Open() {
    prefs().SetInt("rate", 10);
    Reveal();
    return prompt();
  }

  fs::path dir;
  std::unique_ptr<engine::World> world;
  std::vector<std::string> opened;
};

}  // namespace

TEST_F(RateBoxTest, CloseDoesNothingForOneAndAHalfSecondsThenCountingStartsAgain) {
  RateBox* box = Open();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(prefs().GetInt("rate"), -1);
  EXPECT_FALSE(box->_press);
  StepSeconds(*world, 1.0);
  box->Close();
  StepSeconds(*world, 0.1);
  ASSERT_EQ(prompt(), box) << "closing is locked at first";
  EXPECT_EQ(prefs().GetInt("rate"), -1);

  StepSeconds(*world, 0.45);  // 1.55 s since the prompt appeared
  EXPECT_TRUE(box->_press);
  box->Close();
  EXPECT_EQ(prefs().GetInt("rate"), 0);
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(prompt(), nullptr);
  EXPECT_TRUE(opened.empty()) << "closing opens nothing";

  // Ten more reveals count up again; the eleventh brings the prompt back.
  for (int i = 0; i < 10; ++i) Reveal();
  EXPECT_EQ(prefs().GetInt("rate"), 10);
  EXPECT_EQ(prompt(), nullptr);
  Reveal();
  EXPECT_NE(prompt(), nullptr);
}

TEST_F(RateBoxTest, TheLockRunsWhileTheTimeScaleIsZero) {
  RateBox* box = Open();
  ASSERT_NE(box, nullptr);
  world->time().SetTimeScale(0);  // a pause save holds the game still
  StepSeconds(*world, 1.6);
  EXPECT_TRUE(box->_press);
  box->Close();
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(prompt(), nullptr);
  EXPECT_EQ(prefs().GetInt("rate"), 0);
  world->time().SetTimeScale(1);
}

TEST_F(RateBoxTest, RatingOpensTheStorePageAtOnceAndThePromptNeverReturns) {
  RateBox* box = Open();
  ASSERT_NE(box, nullptr);
  ASSERT_FALSE(box->url_android.empty()) << "the template gives the store page";
  StepSeconds(*world, 0.3);  // well inside the lock
  EXPECT_TRUE(engine::Tweens(*world).IsTweening(box));
  box->OK();
  box->OK();  // a second tap in the same frame
  box->Close();
  EXPECT_EQ(opened, std::vector<std::string>{box->url_android}) << "opened once, in the same moment";
  // The lock's delayed call goes with the prompt, not 1.2 s later on a freed object.
  EXPECT_FALSE(engine::Tweens(*world).IsTweening(box));
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(prompt(), nullptr);
  StepSeconds(*world, 2);
  EXPECT_EQ(prefs().GetInt("rate"), -1);

  for (int i = 0; i < 12; ++i) Reveal();
  EXPECT_EQ(prefs().GetInt("rate"), -1);
  EXPECT_EQ(prompt(), nullptr);
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(RateBoxTest, RatingWithoutAnAddressOrWithAnUnsafeOneOnlyCloses) {
  for (const char* url : {"", "http://potionshop.example/plain", "file:///etc/passwd"}) {
    RateBox* box = Open();
    ASSERT_NE(box, nullptr) << url;
    box->url_android = url;
    gametest::LogCapture log;
    box->OK();
    world->Step(1.0f / 60.0f);
    EXPECT_EQ(prompt(), nullptr) << url;
    EXPECT_EQ(prefs().GetInt("rate"), -1) << url;
    EXPECT_TRUE(log.Contains(*url ? "not an address to open" : "no store address")) << url;
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(RateBoxTest, ThePleaFollowsTheLanguageInItsFont) {
  struct Case {
    const char* lang;
    const char* plea;
    const char* font;
  };
  const Case cases[] = {
      {"TH", "ถ้าชอบเกมนี้ โปรดช่วย\nให้คะแนน 5 ดาว เพื่อเป็น\nกำลังใจให้ผู้พัฒนาหน่อยน้า ^^", "NotoSansThai-Bold.ttf"},
      {"ES",
       "Si te gusta este juego,\npor favor, dale una calificación de 5 estrellas para animar al desarrollador ^^",
       "NotoSans-Bold.ttf"},
      {"FR", "Si tu aimes ce jeu, \ndonne - lui une note de 5 étoiles pour encourager le développeur ^^",
       "NotoSans-Bold.ttf"},
      {"EN", "If you like this game,\nplease give it a 5 star rating to encourage developer ^^", "NotoSans-Bold.ttf"},
      {"DE", "If you like this game,\nplease give it a 5 star rating to encourage developer ^^", nullptr},
  };
  for (const Case& c : cases) {
    SaveManager::Ins->lang = c.lang;
    engine::GameObject* obj = world->Instantiate("RateBox", canvas(), false);
    world->Step(1.0f / 60.0f);
    RateBox* box = obj->GetComponent<RateBox>();
    ASSERT_NE(box->text.get(), nullptr);
    EXPECT_EQ(box->text->text(), c.plea) << c.lang;
    EXPECT_EQ(box->text->_text->text, c.plea) << c.lang;
    if (c.font) {
      EXPECT_EQ(box->text->_text->style.font, c.font) << c.lang;
    }
    world->Destroy(obj);
    world->Step(1.0f / 60.0f);
  }
}

// The prompt opens on the canvas the screen fitting knows, whatever it is called.
TEST_F(RateBoxTest, ThePromptOpensOnTheFittedCanvasAndTakesEveryTap) {
  engine::GameObject* ui = canvas();
  ASSERT_NE(ui, nullptr);
  ui->SetName("Screen");
  RateBox* box = Open();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->gameObject()->transform().parent(), ui);
  EXPECT_EQ(ui->transform().children().back(), box->gameObject()) << "in front of every other box";
  StepSeconds(*world, 0.4);
  // A point over the coin counter, behind the prompt's backdrop.
  EXPECT_EQ(world->Service<engine::UiInput>().HitTest({220, 1800}).target, box->gameObject());
}

TEST(StoreLink, TheLinkButtonOpensItsAddress) {
  RegisterGameComponents(engine::ComponentRegistry::Global());
  engine::World world(POTION_TEST_ASSET_DIR);
  std::vector<std::string> opened;
  world.Service<engine::UrlOpener>().SetHandler([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  engine::GameObject* obj = world.CreateObject("Link");
  OpenURL* link = obj->AddComponent<OpenURL>();
  link->url_android = "https://potionshop.example/store";
  link->url_ios = "https://potionshop.example/ios";
  EXPECT_TRUE(link->InvokeMethod("Open"));
  link->url_android.clear();
  link->Open();
  EXPECT_EQ(opened, std::vector<std::string>{"https://potionshop.example/store"});
}

// ---------------------------------------------------------------- the driver's record

// Writes a played game with coins, the rating counter at 10 and the language
// of $POTION_RECORD_LANG (when set) into $POTION_RECORD_DIR, for the driver
// flow of the rating prompt.
TEST(RateRecord, WritesARecordOneRevealBeforeThePrompt) {
  const char* dir = std::getenv("POTION_RECORD_DIR");
  if (!dir) GTEST_SKIP() << "only for the driver flow";
  gametest::WriteSaveFile(dir, gametest::PlayedRecord(20000));
  engine::Preferences prefs(fs::path(dir) / "prefs.json");
  prefs.SetInt("rate", 10);
  if (const char* lang = std::getenv("POTION_RECORD_LANG")) prefs.SetString("Lang", lang);
  ASSERT_TRUE(prefs.Save());
}
