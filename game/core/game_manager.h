#pragma once
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"

class Database;
class SaveManager;
class ObjectManager;
class SoundManager;
class UIManager;
class CameraSizeScaler;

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

  // Found at creation.
  Database* db = nullptr;
  SoundManager* sound = nullptr;
  UIManager* ui = nullptr;
  ObjectManager* objects = nullptr;

  engine::Ref<engine::GameObject> tut;  // the tutorial copy while it runs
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
  bool isSaving() const { return saving; }

 private:
  void onLoaded();
  void onSaved();
  void CheckTitleOpen();
  void FadeTitleOut();
  void FadedTitle();
  void AddThanks();
  void RemoveThanks();
  void SaveGame();
  engine::GameObject* OverlayParent() const;

  bool _started = false;
  bool saving = false;
  engine::Ref<engine::GameObject> thank;
};
