#pragma once
#include <functional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"

class Database;
class SaveManager;
class ObjectManager;
class SoundManager;
class UIManager;
class CameraSizeScaler;
class UpgradeManager;
class WitchManager;
class PotionTableManager;
class CustomerManager;
class Caldron;
class BottleCrate;
class PlantManager;
class ProductManager;
class Cat;
class Owl;
class Tutorial;

// The game root on the persistent object "Main": the single instance through
// which components reach the managers, the data and the sound front end. It
// drives start-up (load the record, initialise every manager in a fixed order,
// fade the title, start the tutorial or mark play started) and writes the
// record when the app is paused.
class GameManager : public engine::Component {
 public:
  static inline GameManager* Ins = nullptr;
  // Starts after every other scene component, so their references (taken when
  // they start) are in place before the load callback initialises them.
  static constexpr int kExecutionOrder = 1000;

  // Scene data.
  engine::Ref<CameraSizeScaler> camSize;
  engine::Ref<engine::GameObject> title;  // the title picture; carries a CanvasGroup for its alpha
  engine::Ref<Cat> cat;                   // the store cat, shown when start-up has finished

  // Found at creation.
  Database* db = nullptr;
  SoundManager* sound = nullptr;
  UIManager* ui = nullptr;
  ProductManager* product = nullptr;              // harvest icons, on the root
  ObjectManager* objects = nullptr;
  engine::Ref<UpgradeManager> upgrade;             // on "Scene"
  engine::Ref<WitchManager> witches;               // on "Witches"
  engine::Ref<PotionTableManager> potionTables;    // on "Scene/M/PotionTables"
  engine::Ref<CustomerManager> customers;          // on "Customers"
  engine::Ref<BottleCrate> bottleCrate;            // on "Scene/Brewing/BottleCrate"
  engine::Ref<Caldron> caldron;                    // on "Scene/Brewing/Caldron"
  engine::Ref<PlantManager> plant;                 // on "Scene" or below
  engine::Ref<Owl> owl;                            // the owl's perch, under "Scene"

  engine::Ref<Tutorial> tut;  // the tutorial while it runs
  bool isWand = false;
  SaveManager* save = nullptr;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool pause) override;

  void RemoveTutorial();
  void CheckFinishGame();
  void AddWandBox();

  bool started() const { return _started; }
  // Runs `fn` once play has started: now, or when the title has faded and no
  // tutorial runs any more.
  void WhenStarted(std::function<void()> fn);
  bool isSaving() const { return saving; }
  // The main canvas of the screen fitting, where overlays and prompts go
  // (the root's own "Canvas" child when the fitting names none).
  engine::GameObject* OverlayParent() const;

 private:
  void onLoaded();
  void PlaceTutorial();
  void onSaved();
  void CheckTitleOpen();
  void FadeTitleOut();
  void FadedTitle();
  void AddThanks();
  void RemoveThanks();
  void SaveGame();
  void MarkStarted();
  void FindSceneManagers();

  bool _started = false;
  bool saving = false;
  bool thanksPending_ = false;  // the end of the game was decided; the thank-you runs
  engine::Ref<engine::GameObject> thank;
  // The title has gone and no tutorial runs: what waits for play runs now.
  bool playing_ = false;
  std::vector<std::function<void()>> onStarted_;
};
