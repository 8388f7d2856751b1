/*
 * Drives a World frame by frame and checks what its objects, components and loaded scenes do.
 * Probes append each lifecycle call to one process-wide list; a test sets something up, calls
 * Step, then takes the list and compares it with the exact calls expected since the last take.
 * Hooks on the probes let a test act from inside Start or Update, where deferred work matters. The
 * later tests feed faulty scene documents to the loader and check both the error text and that the
 * world is left as it was.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/component_registry.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// One list serves all probes, so calls from different objects land in a single order that a test
// can compare. The function-local static is built on first use, whatever the order of static
// initialization.
std::vector<std::string>& Events() {
  static std::vector<std::string> e;
  return e;
}

// Records its lifecycle calls as "label:Call".
class Probe : public Component {
 public:
  // Read at the moment of each Log call. Renaming a probe after AddComponent therefore changes
  // only later entries; those from Awake and OnEnable keep "probe" if they ran before the rename.
  std::string label = "probe";
  float speed = 1;
  int bumps = 0;
  Ref<GameObject> friendObj;
  std::vector<Ref<Probe>> buddies;
  Event onPoke;
  std::function<void(Probe&)> onUpdate;
  std::function<void(Probe&)> onStart;

  // The strings are the keys used in scene JSON and in state dumps, so renaming one breaks the
  // scenes that set it. "friend" is a C++ keyword, which is why the member has another name than
  // its key.
  void Visit(FieldVisitor& v) override {
    v.Field("label", label);
    v.Field("speed", speed);
    v.Field("bumps", bumps);
    v.Field("friend", friendObj);
    v.Field("buddies", buddies);
    v.Field("onPoke", onPoke);
  }
  void Methods(MethodTable& m) override {
    // A numeric argument is added as it is, and anything else counts as 1: an argument of 3 adds
    // 3, a null adds 1.
    m.AddWithArg("Bump", [this](const Json& a) { bumps += a.is_number() ? a.get<int>() : 1; });
  }
  void Log(const char* what) { Events().push_back(label + ":" + what); }
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override {
    // Logged before the hook runs, so a hook that throws still leaves its Start entry in the list.
    Log("Start");
    if (onStart) onStart(*this);
  }
  void Update() override {
    Log("Update");
    if (onUpdate) onUpdate(*this);
  }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  void OnApplicationPause(bool p) override { Log(p ? "Pause" : "Resume"); }
  void OnTap() override { Log("Tap"); }
};

// Adds no behaviour. Being a separate type lets it be registered with its own execution order and
// told apart from a plain Probe by type lookups.
class Early : public Probe {};

struct Registered {
  // The constructor of the namespace-scope object below does the registration, so scene files can
  // name both types without any test setting them up. The -100 puts Early ahead of Probe, which is
  // registered without a number.
  Registered() {
    ComponentRegistry::Global().Register<Probe>("Probe");
    ComponentRegistry::Global().Register<Early>("Early", -100);
  }
} registered;

// Copies the list before clearing it, so each result covers only the calls since the previous
// take. Tests also call it and drop the result to forget setup noise.
std::vector<std::string> Take() {
  auto e = Events();
  Events().clear();
  return e;
}

const std::string kFixtures = std::string(POTION_TEST_FIXTURE_DIR) + "/world";

class SceneTest : public ::testing::Test {
 protected:
  // The list outlives each test, so entries left by an earlier one would otherwise show up in the
  // first Take here.
  void SetUp() override { Events().clear(); }
  World world{kFixtures};
};

}  // namespace

TEST_F(SceneTest, LifecycleOrderAcrossFrames) {
  GameObject* g = world.CreateObject("A");
  Probe* p = g->AddComponent<Probe>();
  p->label = "a";  // Awake and OnEnable already ran under the default label
  EXPECT_EQ(Take(), (std::vector<std::string>{"probe:Awake", "probe:OnEnable"}));

  // Objects created mid-frame start on the next frame, before their first Update.
  p->onUpdate = [&](Probe& self) {
    // The frame count already reads 1 inside the first Step, so B is created in that frame and not
    // again in the second.
    if (world.time().frameCount() == 1) {
      Probe* b = world.CreateObject("B")->AddComponent<Probe>();
      b->label = "b";
    }
  };
  world.Step(1 / 60.f);
  // B's Awake and OnEnable run inside AddComponent, before its label is set, and so appear under
  // the default name. Its Start is absent because it waits for the next frame.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:Start", "a:Update", "probe:Awake", "probe:OnEnable"}));
  world.Step(1 / 60.f);
  // Starts come before the frame's updates, so b:Start precedes even a:Update, although a is the
  // older object.
  EXPECT_EQ(Take(), (std::vector<std::string>{"b:Start", "a:Update", "b:Update"}));
}

TEST_F(SceneTest, ExecutionOrderDecidesStartOrder) {
  // Created first on purpose: creation order alone would put "late" ahead, so the expected list
  // holds only if the registered order decides.
  world.CreateObject("Late")->AddComponent<Probe>()->label = "late";
  world.CreateObject("Early")->AddComponent<Early>()->label = "early";
  Take();
  world.Step(0.01f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"early:Start", "late:Start", "early:Update", "late:Update"}));
}

TEST_F(SceneTest, InactiveObjectsWaitForActivation) {
  GameObject* parent = world.CreateObject("P");
  GameObject* child = world.CreateObject("C", parent);
  // Switched off before the probe is added, so AddComponent does not wake it. The label is then
  // already set when Awake finally runs, hence "c:Awake" and not "probe:Awake".
  parent->SetActive(false);
  child->AddComponent<Probe>()->label = "c";
  world.Step(0.01f);
  EXPECT_TRUE(Take().empty());
  parent->SetActive(true);
  // Awake and OnEnable happen within the SetActive call itself; only Start and Update need a Step.
  EXPECT_EQ(Take(), (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
  world.Step(0.01f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"c:Start", "c:Update"}));
  parent->SetActive(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"c:OnDisable"}));
  // The child's own flag was never touched. It is inactive only through its parent, so the two
  // queries must differ.
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
}

TEST_F(SceneTest, DestroyIsDeferredAndHandlesGoNull) {
  GameObject* g = world.CreateObject("Doomed");
  GameObject* kid = world.CreateObject("Kid", g);
  Probe* p = g->AddComponent<Probe>();
  p->label = "d";
  Ref<GameObject> rg(g), rk(kid);
  Ref<Probe> rp(p);
  world.Step(0.01f);
  Take();
  p->onUpdate = [&](Probe& self) {
    // Destroys the object from its own Update. The probe must stay alive until this call returns,
    // since the hook being run is one of its members.
    world.Destroy(self.gameObject());
    // Still there until the frame ends, but no longer found by name.
    EXPECT_TRUE(rg);
    EXPECT_EQ(world.Find("Doomed"), nullptr);
  };
  world.Step(0.01f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"d:Update", "d:OnDisable", "d:OnDestroy"}));
  EXPECT_FALSE(rg);
  // The child was never destroyed by name; it goes with its parent.
  EXPECT_FALSE(rk);
  EXPECT_FALSE(rp);
  // The handle tests false because its target is gone, yet IsSet stays true, so a dead reference
  // can be told from one never assigned.
  EXPECT_TRUE(rp.IsSet());
  // A new object reusing the slot must not revive the old handle.
  GameObject* fresh = world.CreateObject("Fresh");
  EXPECT_FALSE(rg);
  EXPECT_NE(rg.get(), fresh);
}

// Lookups by type follow the live components: after adding, removing
// (destroying one) and destroying the object, for the class and a base class.
TEST_F(SceneTest, ComponentsAreFoundByTypeAfterAddRemoveAndDestroy) {
  GameObject* g = world.CreateObject("G");
  EXPECT_EQ(g->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(g->CountComponents<Probe>(), 0u);
  Probe* first = g->AddComponent<Probe>();
  EXPECT_EQ(g->GetComponent<Probe>(), first);
  Early* early = g->AddComponent<Early>();  // an Early is a Probe too
  EXPECT_EQ(g->GetComponent<Probe>(), first);
  EXPECT_EQ(g->GetComponent<Early>(), early);
  // Results come in the order the components were added, and the base class query includes the
  // derived component.
  EXPECT_EQ(g->GetComponents<Probe>(), (std::vector<Probe*>{first, early}));
  std::vector<Probe*> seen;
  g->ForEachComponentOf<Probe>([&](Probe* p) { seen.push_back(p); });
  EXPECT_EQ(seen, (std::vector<Probe*>{first, early}));

  auto isEarly = [](Probe* p) { return dynamic_cast<Early*>(p) != nullptr; };
  // The first probe is a plain one, so the predicate turns it down and the search has to go on to
  // the second.
  EXPECT_EQ(g->FirstComponentOf<Probe>(isEarly), early);
  EXPECT_EQ(g->FirstComponentOf<Probe>([](Probe*) { return true; }), first);
  EXPECT_EQ(g->FirstComponentOf<Early>([](Early*) { return false; }), nullptr);

  world.Destroy(first);  // gone from lookups at once, freed at the end of the frame
  EXPECT_EQ(g->FirstComponentOf<Probe>([](Probe*) { return true; }), early);
  EXPECT_EQ(g->GetComponent<Probe>(), early);
  EXPECT_EQ(g->CountComponents<Probe>(), 1u);
  world.Step(0.1f);
  EXPECT_EQ(g->GetComponent<Probe>(), early);
  // This checks the component list itself after the frame's end, where lookups alone could merely
  // be skipping a destroyed entry.
  EXPECT_EQ(g->components().size(), 1u);

  Probe* again = g->AddComponent<Probe>();
  EXPECT_EQ(g->GetComponents<Probe>(), (std::vector<Probe*>{early, again}));
  EXPECT_EQ(g->GetComponent<Early>(), early);

  GameObject* child = world.CreateObject("Child", g);
  Early* inChild = child->AddComponent<Early>();
  // The object's own components are considered before its children's, so the child's Early is
  // found only once this one is destroyed.
  EXPECT_EQ(g->GetComponentInChildren<Early>(), early);
  world.Destroy(early);
  EXPECT_EQ(g->GetComponentInChildren<Early>(), inChild);
  Ref<GameObject> ref(g);
  world.Destroy(g);
  // The raw pointers may still be used here because the object is freed only in the next Step.
  // Lookups on it and on its child already come back empty.
  EXPECT_EQ(g->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(child->GetComponent<Early>(), nullptr);
  world.Step(0.1f);
  EXPECT_FALSE(ref);
}

TEST_F(SceneTest, DestroyingAComponentKeepsTheObject) {
  GameObject* g = world.CreateObject("G");
  Probe* p = g->AddComponent<Probe>();
  Ref<Probe> rp(p);
  world.Destroy(p);
  EXPECT_EQ(g->GetComponent<Probe>(), nullptr);  // hidden at once
  world.Step(0.01f);
  EXPECT_FALSE(rp);
  // Destroying its only component does not take the object along; it can still be found by name.
  EXPECT_EQ(world.Find("G"), g);
}

TEST_F(SceneTest, TransformParentingKeepsWorldOrLocalPlacement) {
  GameObject* a = world.CreateObject("A");
  a->transform().SetLocalPosition({10, 0});
  a->transform().SetLocalRotation(90);
  a->transform().SetLocalScale({2, 2, 1});
  GameObject* b = world.CreateObject("B");
  b->transform().SetLocalPosition({10, 2});

  // With true the world placement stays and the local one is recomputed. The offset from A is (0,
  // 2); undoing the 90 degree turn gives (2, 0), and dividing by the scale of 2 gives (1, 0).
  b->transform().SetParent(a, true);
  Vec3 w = b->transform().position();
  EXPECT_NEAR(w.x, 10, 1e-4);
  EXPECT_NEAR(w.y, 2, 1e-4);
  EXPECT_NEAR(b->transform().localPosition().x, 1, 1e-4);  // 2 up, rotated 90 and halved
  EXPECT_NEAR(b->transform().localScale().x, 0.5f, 1e-4);

  GameObject* c = world.CreateObject("C");
  c->transform().SetLocalPosition({1, 0});
  // With false the local values stay and the world placement follows: (1, 0) doubled is (2, 0),
  // turned by 90 degrees is (0, 2), and added to A's (10, 0) gives (10, 2).
  c->transform().SetParent(a, false);
  EXPECT_NEAR(c->transform().position().x, 10, 1e-4);
  EXPECT_NEAR(c->transform().position().y, 2, 1e-4);
  EXPECT_EQ(a->transform().childCount(), 2u);
  c->transform().SetSiblingIndex(0);
  EXPECT_EQ(a->transform().GetChild(0), c);
  EXPECT_EQ(world.Find("A/B"), b);
}

TEST_F(SceneTest, LoadsSceneByNameWithReferencesTemplatesAndEvents) {
  world.LoadSceneNow("Home");
  // An assertion, because the next lines dereference what Find returns for this path.
  ASSERT_NE(world.Find("Scene/Brewing/Caldron"), nullptr);
  auto* caldron = world.Find("Scene/Brewing/Caldron")->GetComponent<Probe>();
  auto* crate = world.Find("Scene/Brewing/Crate")->GetComponent<Probe>();
  EXPECT_FLOAT_EQ(caldron->speed, 2.5f);
  EXPECT_EQ(caldron->friendObj.get(), world.Find("Scene/Brewing/Crate"));
  ASSERT_EQ(crate->buddies.size(), 2u);
  EXPECT_EQ(crate->buddies[0].get(), caldron);
  EXPECT_EQ(crate->buddies[1].get(), world.Find("Main")->GetComponent<Probe>());
  // The listener was wired by the scene file, and invoking it on the crate must reach Bump on a
  // different object, the caldron.
  crate->onPoke.Invoke();
  EXPECT_EQ(caldron->bumps, 3);

  // Template copy: its own local placement overridden by the scene, "./" refs inside the copy.
  GameObject* coin = world.Find("Scene/Coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_FLOAT_EQ(coin->transform().localPosition().x, 5);
  EXPECT_FLOAT_EQ(coin->transform().localScale().x, 2);
  EXPECT_EQ(coin->GetComponent<Probe>()->friendObj.get(), world.Find("Scene/Coin/Label"));

  // Inactive objects don't wake; the others do, before anything starts.
  auto ev = Take();
  // Counts single entries because other probes in the scene log as well, and their order is not
  // the point here. That the entries carry labels from the file shows the fields are filled in
  // before Awake runs.
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "hidden:Awake"), 0);
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "caldron:Awake"), 1);
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "caldron:Start"), 0);
  world.Step(0.01f);
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "caldron:Start"), 1);
}

TEST_F(SceneTest, ALoadedSceneStartsBeforeItsFirstFrame) {
  world.LoadSceneNow("Home");
  Probe* caldron = world.Find("Scene/Brewing/Caldron")->GetComponent<Probe>();
  Ref<GameObject> crate(world.Find("Scene/Brewing/Crate"));
  // Destroying from inside a Start checks that StartLoadedScene also carries out deferred
  // destruction, without a Step.
  caldron->onStart = [&](Probe&) { world.Destroy(crate.get()); };
  Take();
  world.StartLoadedScene();
  auto ev = Take();
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "caldron:Start"), 1);
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "caldron:Update"), 0);
  // Starting the scene is not a frame: no Update ran and the count has not moved.
  EXPECT_EQ(world.time().frameCount(), 0u);
  EXPECT_FALSE(crate) << "what a start destroys is gone as after a frame";
  world.Step(0.01f);
  ev = Take();
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "caldron:Start"), 0) << "started once";
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "caldron:Update"), 1);

  // A start that throws leaves the world able to load and run.
  world.LoadSceneNow("Home");
  // Looked up afresh, because the reload replaced the caldron that the earlier pointer referred
  // to.
  world.Find("Scene/Brewing/Caldron")->GetComponent<Probe>()->onStart = [](Probe&) { throw std::runtime_error("no"); };
  EXPECT_THROW(world.StartLoadedScene(), std::runtime_error);
  world.LoadSceneNow("Other");
  EXPECT_EQ(world.sceneName(), "Other");
  // Has no expectation of its own; the test fails here if the step throws after the aborted start.
  world.Step(0.01f);
}

TEST_F(SceneTest, PersistentObjectsSurviveASceneLoad) {
  world.LoadSceneNow("Home");
  // Handles and not raw pointers, since one of the two objects is gone after the load and must be
  // seen to be gone.
  Ref<GameObject> main(world.Find("Main"));
  Ref<GameObject> scene(world.Find("Scene"));
  Take();
  world.LoadSceneNow("Other");
  EXPECT_TRUE(main);
  EXPECT_FALSE(scene);
  EXPECT_EQ(world.sceneName(), "Other");
  // The new scene may reference the persistent objects.
  EXPECT_EQ(world.Find("Yard")->GetComponent<Probe>()->friendObj.get(), world.Find("Main/Canvas"));
  auto ev = Take();
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "caldron:OnDestroy"), 1);
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "main:OnDestroy"), 0);
}

TEST_F(SceneTest, SceneLoadRequestedInAFrameHappensAtItsEnd) {
  world.LoadSceneNow("Home");
  Probe* caldron = world.Find("Scene/Brewing/Caldron")->GetComponent<Probe>();
  caldron->onUpdate = [&](Probe&) {
    // Main would survive the load as a persistent object. Destroying it in the same frame makes
    // the reloaded scene supply a new one, so both the old one's removal and the new one's
    // creation are checked.
    world.Destroy(world.Find("Main"));
    // Only a request: the load must wait, because it replaces the caldron whose Update is still
    // running.
    world.LoadScene("Home");
  };
  Ref<GameObject> oldMain(world.Find("Main"));
  world.Step(0.01f);
  EXPECT_FALSE(oldMain);
  ASSERT_NE(world.Find("Main"), nullptr);
  // A Main left over beside the new one, or a Scene not removed, would raise this count.
  EXPECT_EQ(world.roots().size(), 2u);  // one Main, one Scene
}

TEST_F(SceneTest, TemplatesInstantiateUnderAParentKeepingLocalPlacement) {
  GameObject* parent = world.CreateObject("Objects");
  parent->transform().SetLocalPosition({100, 0});
  GameObject* a = world.Instantiate("Coin", parent);
  GameObject* b = world.Instantiate("Coin", parent);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->transform().parent(), parent);
  EXPECT_FLOAT_EQ(a->transform().localPosition().x, 0.5f);
  // The template's own offset of 0.5 is kept as local, and the parent at 100 moves it to 100.5 in
  // the world.
  EXPECT_FLOAT_EQ(a->transform().position().x, 100.5f);
  // Each copy's reference must lead to its own Label; resolving it by a world-wide name search
  // could give both copies the same one.
  EXPECT_EQ(a->GetComponent<Probe>()->friendObj.get(), a->FindChild("Label"));
  EXPECT_EQ(b->GetComponent<Probe>()->friendObj.get(), b->FindChild("Label"));
  EXPECT_TRUE(world.HasResource("Coin"));
  EXPECT_FALSE(world.HasResource("Tutorial"));
}

TEST_F(SceneTest, PauseAndTapReachComponents) {
  GameObject* g = world.CreateObject("G");
  g->AddComponent<Probe>()->label = "g";
  world.Step(0.01f);
  Take();
  world.SendApplicationPause(true);
  world.SendApplicationPause(false);
  // There is no Step between these calls and the check, so they have to reach the components
  // directly.
  world.SendTap(g);
  EXPECT_EQ(Take(), (std::vector<std::string>{"g:Pause", "g:Resume", "g:Tap"}));
}

TEST_F(SceneTest, StateDumpListsSerializedFieldsAndPaths) {
  world.LoadSceneNow("Home");
  Json j = DumpObject(*world.Find("Scene/Brewing/Crate"));
  const Json& c = j["components"][0];
  EXPECT_EQ(c["type"], "Probe");
  EXPECT_EQ(c["label"], "crate");
  // References are dumped as full paths, the same form in which scene files write them.
  EXPECT_EQ(c["buddies"][0], "Scene/Brewing/Caldron");
  EXPECT_EQ(c["onPoke"][0]["method"], "Bump");
}

// One faulty document and a fragment its error must contain. A fragment lets a case pin the part
// that matters, such as the object path or the field name.
struct BadScene {
  const char* json;
  const char* expect;  // a piece of the message
};

class BadSceneTest : public ::testing::TestWithParam<BadScene> {};

TEST_P(BadSceneTest, FailsCleanlyNamingTheFault) {
  World world{kFixtures};
  world.LoadSceneNow("Home");
  // Taken with a scene already loaded, so the later comparison notices objects wrongly removed as
  // well as ones left behind.
  size_t before = world.objectCount();
  Json doc;
  std::string err;
  // If nothing is thrown, err stays empty and the searches below fail, so a document that is
  // accepted by mistake is reported too.
  try {
    doc = Json::parse(GetParam().json);
    SceneLoader loader(world);
    // The document comes from a string; the name passed here serves only to appear in the message.
    loader.BuildScene(doc, "bad.json");
  } catch (const AssetError& e) {
    err = e.what();
  }
  EXPECT_NE(err.find(GetParam().expect), std::string::npos) << err;
  EXPECT_NE(err.find("bad.json"), std::string::npos) << err;
  EXPECT_EQ(world.objectCount(), before);  // nothing half-built left behind
}

// Each document has a single fault for its message to name. The nested case expects "A/B", so the
// full path must be given; 1.5 for the integer "bumps" must be refused, not truncated; and
// "buddies[0]" must point to the bad element although the second one resolves.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadSceneTest,
    ::testing::Values(
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "object \"A\": component \"Nope\": unknown component type"},
        BadScene{R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "colour": 1}]}]}]})", "object \"A/B\": component \"Probe\": unknown field \"colour\""},
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": "fast"}]}]})", "field \"speed\": bad value"},
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "Probe", "bumps": 1.5}]}]})", "field \"bumps\""},
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "Probe", "friend": "A/Missing"}]}]})", "field \"friend\": dangling reference \"A/Missing\""},
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "Probe", "buddies": ["Nowhere", "A"]}]}]})", "field \"buddies[0]\""},
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onPoke": [{"target": "A", "component": "Probe", "method": "Fly"}]}]}]})", "has no method \"Fly\""},
        BadScene{R"({"objects": [{"name": "A", "template": "NoSuchTemplate"}]})", "cannot open template"},
        BadScene{R"({"objects": [{"name": "A", "wobble": 1}]})", "unknown key \"wobble\""},
        BadScene{R"({"things": []})", "expected {\"objects\""}));

TEST(SceneFiles, SyntaxErrorNamesTheFile) {
  auto dir = std::filesystem::temp_directory_path() / "potion_scene_syntax";
  std::filesystem::create_directories(dir / "scenes");
  { std::ofstream(dir / "scenes" / "Broken.json") << "{\"objects\": [ {\"name\": \"A\" ]}"; }
  // The stream above was a temporary, closed at the end of its statement, so the file is
  // completely written before the world reads it.
  World world{dir};
  try {
    world.LoadSceneNow("Broken");
    FAIL() << "expected an error";
  } catch (const AssetError& e) {
    EXPECT_NE(std::string(e.what()).find("Broken.json: syntax error"), std::string::npos) << e.what();
  }
  EXPECT_THROW(world.LoadSceneNow("Absent"), AssetError);
  // Neither the unparsable file nor the absent one may leave a root object behind.
  EXPECT_TRUE(world.roots().empty());
}
