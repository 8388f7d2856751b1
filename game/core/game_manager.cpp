/*
 * Runs the game from start-up to save. Awake publishes the instance and collects the managers,
 * Start hooks the save manager's callbacks and loads, and onLoaded initialises the managers and
 * schedules the title fade. The fade ends in FadedTitle, which either starts the tutorial or marks
 * play started; in the first case RemoveTutorial marks it later. Callbacks queued by WhenStarted
 * run at that moment. A pause after that point freezes time and writes the record, and onSaved
 * ends the saving state.
 */
#include "game/core/game_manager.h"

#include "game/store/cat/cat.h"

#include <string>

#include "engine/core/log.h"
#include "engine/nav/nav_grid.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/data/database.h"
#include "game/core/object_manager.h"
#include "game/core/save/save_manager.h"
#include "game/presentation/screen/camera_size_scaler.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/production/brewing/bottle_crate.h"
#include "game/production/brewing/caldron.h"
#include "game/production/garden/plant_manager.h"
#include "game/production/garden/product_manager.h"
#include "game/production/room/upgrade_manager.h"
#include "game/store/customers/customer_manager.h"
#include "game/store/owl/attract_customer_ui.h"
#include "game/store/owl/owl.h"
#include "game/store/tables/potion_table_manager.h"
#include "game/store/witch/witch_manager.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/tutorial/tutorial.h"
#include "game/ui/unlocks/herb_box.h"
#include "game/ui/unlocks/potion_box.h"

using namespace engine;

void GameManager::Visit(FieldVisitor& v) {
  v.Field("camSize", camSize);
  v.Field("title", title);
  v.Field("cat", cat);
}

void GameManager::Methods(MethodTable& m) {
  m.Add("RemoveTutorial", [this] { RemoveTutorial(); });
  m.Add("CheckFinishGame", [this] { CheckFinishGame(); });
  m.Add("AddWandBox", [this] { AddWandBox(); });
}

void GameManager::Awake() {
  world().time().SetTargetFrameRate(60);
  Ins = this;
  GameObject* root = gameObject();
  db = GetComponent<Database>();
  sound = GetComponent<SoundManager>();
  product = GetComponent<ProductManager>();
  // A missing child leaves its pointer null; the later steps test for that and skip the manager.
  if (GameObject* canvas = root->FindChild("Canvas")) ui = canvas->GetComponent<UIManager>();
  if (GameObject* objs = root->FindChild("Objects")) objects = objs->GetComponent<ObjectManager>();
  FindSceneManagers();
  world().DontDestroyOnLoad(root);
}

// Runs from both Awake and Start. Each lookup is made only while its reference is empty, so the
// second run fills the gaps and leaves what was already found.
void GameManager::FindSceneManagers() {
  World& w = world();
  if (!upgrade)
    if (GameObject* g = w.Find("Scene")) upgrade.Reset(g->GetComponent<UpgradeManager>());
  if (!witches)
    if (GameObject* g = w.Find("Witches")) witches.Reset(g->GetComponent<WitchManager>());
  if (!potionTables)
    if (GameObject* g = w.Find("Scene/M/PotionTables")) potionTables.Reset(g->GetComponent<PotionTableManager>());
  if (!bottleCrate)
    if (GameObject* g = w.Find("Scene/Brewing/BottleCrate")) bottleCrate.Reset(g->GetComponent<BottleCrate>());
  if (!caldron)
    if (GameObject* g = w.Find("Scene/Brewing/Caldron")) caldron.Reset(g->GetComponent<Caldron>());
  if (!customers)
    if (GameObject* g = w.Find("Customers")) customers.Reset(g->GetComponent<CustomerManager>());
  if (!plant)
    if (GameObject* g = w.Find("Scene")) plant.Reset(g->GetComponentInChildren<PlantManager>(true));
  if (!owl)
    if (GameObject* g = w.Find("Scene")) owl.Reset(g->GetComponentInChildren<Owl>(true));
}

void GameManager::OnDestroy() {
  // Clears the shared pointer only if it still names this object, so destroying an older instance
  // does not wipe out a newer one that has replaced it.
  if (Ins == this) Ins = nullptr;
}

void GameManager::Start() {
  // The root wakes before the scene's other roots are in place; they are all there now.
  FindSceneManagers();
  save = SaveManager::Ins;
  if (!save) {
    LogError("GameManager: the scene has no SaveManager; the game cannot start");
    return;
  }
  // Both callbacks are set before Load, so a load that reports back during the call still reaches
  // onLoaded.
  save->onLoaded = [this] { onLoaded(); };
  save->onSaved = [this] { onSaved(); };
  save->Load();
}

GameObject* GameManager::OverlayParent() const {
  if (CameraSizeScaler* cs = camSize.get())
    if (engine::Canvas* canvas = cs->mainCanvas.get()) return canvas->gameObject();
  return gameObject()->FindChild("Canvas");
}

void GameManager::onLoaded() {
  LogDebug("on save data Loaded.");
  if (sound) {
    sound->Init();
    sound->PlayBGMByIndex(0);
    sound->SetMasterVolume(1);
  }
  // A backstop for the title picture. The normal path takes 1.5 s of waiting, 1 s of tween delay
  // and 1.5 s of fading, about 4 s in all, so at 7 s the title is usually hidden already and
  // CheckTitleOpen does nothing.
  Tweens(world()).DelayedCall(7.0f, [this] { CheckTitleOpen(); }, true, this);

  if (BottleCrate* b = bottleCrate.get()) b->Init();
  if (objects) objects->Init();
  if (PlantManager* p = plant.get()) p->Init();
  if (ui) ui->Init();
  if (UpgradeManager* u = upgrade.get()) u->Init();
  if (PotionTableManager* t = potionTables.get()) t->Init();
  if (CustomerManager* c = customers.get()) c->Init();
  if (WitchManager* w = witches.get()) w->Init();
  if (Cat* c = cat.get()) c->Show();

  // A tutorial value of -1 in the record means it is still to be done. The copy is placed now,
  // before the fade is scheduled, because FadedTitle decides by whether tut is set.
  if (save->data.tut == -1) PlaceTutorial();
  Tweens(world()).DelayedCall(1.5f, [this] { FadeTitleOut(); }, true, this);
}

void GameManager::PlaceTutorial() {
  // Without the tutorial, play starts when the title has faded, as when no
  // tutorial runs; the record keeps its tutorial still to do.
  Canvas* canvas = camSize ? camSize->mainCanvas.get() : nullptr;
  if (!canvas) {
    // Only the shop's scene fits the screen and guides a first game; the
    // demo scenes have no main canvas for it.
    LogDebug("no main canvas for the tutorial: play starts when the title has faded");
    return;
  }
  if (!world().HasResource("Tutorial")) {
    LogDebug("no \"Tutorial\" resource: play starts when the title has faded");
    return;
  }
  GameObject* copy = world().Instantiate("Tutorial", canvas->gameObject(), false);
  tut.Reset(copy->GetComponent<Tutorial>());
  if (!tut) {
    LogWarning("the \"Tutorial\" resource has no Tutorial: play starts when the title has faded");
    world().Destroy(copy);
  }
}

void GameManager::CheckTitleOpen() {
  if (GameObject* t = title.get())
    if (t->activeSelf()) t->SetActive(false);
}

void GameManager::FadeTitleOut() {
  // The navigation grid is rescanned 1.5 s after onLoaded, when the managers' Init calls have
  // already run.
  world().Service<Navigation>().Rescan();
  GameObject* t = title.get();
  CanvasGroup* group = t ? t->GetComponent<CanvasGroup>() : nullptr;
  // With no title, or no CanvasGroup to fade, the end of the fade is run directly; otherwise play
  // would never be marked as started.
  if (!group) {
    FadedTitle();
    return;
  }
  TweenFade(group, 0.0f, 1.5f).SetDelay(1.0f).OnComplete([this] { FadedTitle(); });
}

void GameManager::FadedTitle() {
  if (GameObject* t = title.get()) t->SetActive(false);
  // Both tests are needed: the record can still say -1 when PlaceTutorial found nothing to place,
  // and then play starts at once.
  if (save->data.tut == -1 && tut) {
    tut->StartTutorial();
  } else {
    MarkStarted();
  }
}

void GameManager::RemoveTutorial() {
  if (Tutorial* t = tut.get()) world().Destroy(t->gameObject());
  tut.Reset();
  // Changes the record in memory only; it reaches the file with the next SaveGame.
  save->data.tut = 1;
  MarkStarted();
}

void GameManager::MarkStarted() {
  _started = true;
  playing_ = true;
  // The list is moved out before it is run, so a callback cannot alter the vector being looped
  // over. Since playing_ is already true, a callback that calls WhenStarted has its function run
  // immediately instead of queued. A second MarkStarted finds the list empty.
  auto pending = std::move(onStarted_);
  onStarted_.clear();
  for (auto& fn : pending) fn();
}

void GameManager::WhenStarted(std::function<void()> fn) {
  if (playing_)
    fn();
  else
    onStarted_.push_back(std::move(fn));
}

void GameManager::CheckFinishGame() {
  // Decided once: closing a list again while the thank-you is pending adds nothing.
  if (!save || save->data.finished || thanksPending_ || !ui) return;
  PotionBox* potions = ui->potionBox.get();
  HerbBox* herbs = ui->herbBox.get();
  // A box that is missing counts as not fully unlocked, so the game cannot be declared finished
  // until both boxes exist and are complete.
  const bool allRecipes = potions && potions->AllUnlocked();
  const bool allHerbs = herbs && herbs->AllUnlocked();
  if (!allRecipes || !allHerbs) return;
  thanksPending_ = true;
  Log("every recipe and every herb is owned: the game is finished");
  AddThanks();
}

void GameManager::AddThanks() {
  GameObject* parent = gameObject()->FindChild("Canvas2");
  if (world().HasResource("Thanks")) thank.Reset(world().Instantiate("Thanks", parent, false));
  // The removal belongs to the box: it goes when the box goes.
  Object* owner = thank ? static_cast<Object*>(thank.get()) : static_cast<Object*>(this);
  // Without a "Thanks" resource the timer is owned by this manager instead, so RemoveThanks still
  // runs after 10 s and the finish is recorded.
  Tweens(world()).DelayedCall(10.0f, [this] { RemoveThanks(); }, true, owner);
  if (sound) sound->PlaySFX("complete", false, 1);
}

void GameManager::RemoveThanks() {
  if (GameObject* t = thank.get()) world().Destroy(t);
  thank.Reset();
  if (sound) sound->PlaySFX("unlock", false, 1);
  // From here on the finished flag in the record takes over from thanksPending_ in stopping
  // CheckFinishGame, so it is set before the pending flag is cleared.
  save->data.finished = true;
  thanksPending_ = false;
}

void GameManager::AddWandBox() {
  if (world().HasResource("WandBox")) world().Instantiate("WandBox", OverlayParent(), false);
  if (sound) sound->PlaySFX("complete", false, 1);
}

void GameManager::OnApplicationPause(bool pause) {
  LogDebug(std::string("Game pause : ") + (pause ? "True" : "False"));
  // A pause before play has started, or while a save is still under way, writes nothing. When the
  // save manager is not available for saving, time is left running as well.
  if (pause && _started && !saving) {
    if (save && save->availableSaving) {
      saving = true;
      world().time().SetTimeScale(0);
      SaveGame();
    }
    return;
  }
  // Time resumes here only if the save has ended, since onSaved clears the flag but leaves the
  // time scale alone.
  if (!saving) world().time().SetTimeScale(1);
}

void GameManager::SaveGame() {
  // Herbs between a plot and the storage are put away first: the save holds
  // only what has arrived, and they arrive once.
  if (PlantManager* p = plant.get()) p->SettleHarvests();
  if (product) product->SettleFlights();
  // The managers' SaveData calls must all come before Save, and after the harvests above are
  // settled, so that the written record reflects the settled state.
  if (CustomerManager* c = customers.get()) c->SaveData();
  if (UpgradeManager* u = upgrade.get()) u->SaveData();
  if (BottleCrate* b = bottleCrate.get()) b->SaveData();
  if (ui)
    if (AttractCustomerUI* boost = ui->attractCustomer.get()) boost->SaveData();
  // The thank-you has been shown once it is on screen: a save meanwhile must
  // not bring it back at the next start.
  if (thanksPending_) save->data.finished = true;
  save->Save();
}

void GameManager::onSaved() {
  // A failed write was logged by the save manager; only a real save is announced.
  if (save->lastSaveSucceeded()) LogDebug("Game Saved !!");
  // Cleared after a failed write too; otherwise the flag would block saving at every later pause.
  saving = false;
}
