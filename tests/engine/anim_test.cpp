/*
 * Plays small clips through an Animator inside a real World and reads the outcome off a Puppet,
 * the object's Transform and its child Body. Most tests follow one path: AddClip puts parsed JSON
 * into the world's ClipLibrary, MakeAnimated builds an object whose Animator names those clips,
 * and world.Step or Run moves time on. Clips come first, because the Animator shows its first pose
 * as soon as its object is switched on. The LogCapture in the fixture lets a test demand exact
 * messages, or none. The broken clip and the Doll template come from the fixture folder instead of
 * inline JSON.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/log_capture.h"
#include "engine/anim/anim_components.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_library.h"
#include "engine/core/log.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// Stands in for a sprite renderer: a picture name plus a few animatable values.
class Puppet : public Component {
 public:
  // No clip in these tests uses the picture name "none", so any other value shows that a track or
  // a test wrote it.
  std::string sprite = "none";
  float alpha = 1;
  Color tint{1, 1, 1, 1};
  int frame = 0;
  // The names given here are the ones clips and template data use to reach the values. A member
  // left out could not be animated by name. One member each of text, float, colour and int lets
  // the tests cover stepped keys, blended keys, single channels such as tint.a, and an int that
  // refuses fractions.
  void Visit(FieldVisitor& v) override {
    v.Field("sprite", sprite);
    v.Field("alpha", alpha);
    v.Field("tint", tint);
    v.Field("frame", frame);
  }
};

// Registers the component types from a constructor of a namespace-scope object, so they are known
// before main starts a test. Puppet must be registered under the same name that the tracks and the
// Doll template use.
struct Registered {
  Registered() {
    RegisterAnimComponents(ComponentRegistry::Global());
    ComponentRegistry::Global().Register<Puppet>("Puppet");
  }
} registered;

const std::string kFixtures = std::string(POTION_TEST_FIXTURE_DIR) + "/animpool";

using testsupport::LogCapture;

class AnimTest : public ::testing::Test {
 protected:
  // Members are built in this order, so the log capture starts after the world exists and ends
  // before the world is torn down. Messages from either of those moments are not part of what a
  // test counts.
  World world{kFixtures};
  LogCapture log;

  // Adds the clip straight to the library under the given name, with no file involved. A fault in
  // the JSON throws out of here and fails the test.
  void AddClip(const std::string& name, const char* json) {
    world.Service<ClipLibrary>().Add(AnimationClip::FromJson(Json::parse(json), name));
  }
  // An object with a Puppet, a child "Body" and an Animator configured from JSON
  // fields, built inactive and then switched on the way the loader does it.
  Animator* MakeAnimated(const char* fields) {
    // The object stays inactive until its fields are applied, so switching it on already finds the
    // states and the default state. Tests read the first pose right after this call, without a
    // Step. Body gets no Puppet here, which the test of missing targets relies on.
    GameObject* g = world.CreateObject("Doll");
    g->SetActive(false);
    world.CreateObject("Body", g);
    puppet = g->AddComponent<Puppet>();
    Animator* a = g->AddComponent<Animator>();
    ApplyComponentFields(*a, Json::parse(fields), "test");
    g->SetActive(true);
    return a;
  }
  // Moves the world on in whole steps and never shortens the last one, so `seconds` should be a
  // multiple of `step`: Run(0.25, 0.1) would advance 0.3 s.
  void Run(float seconds, float step = 0.05f) {
    // The small margin absorbs rounding in the summed floats. For Run(0.9, 0.3) the steps start at
    // 0, 0.3 and 0.6; without the margin a sum just under 0.9 could add a fourth step and push a
    // clip past its end.
    for (float t = 0; t < seconds - 1e-4f; t += step) world.Step(step);
  }
  Puppet* puppet = nullptr;
};

}  // namespace

TEST_F(AnimTest, ClipFileFaultsAreNamed) {
  // Each row holds one fault and a fragment of the message it must raise. The fragment is searched
  // for inside the text, so the wording around it may change freely.
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"loop": true})", "\"length\" (seconds) is required"},
      {R"({"length": 0})", "above 0"},
      {R"({"length": 1, "speed": 2})", "unknown key \"speed\""},
      {R"({"length": 1, "tracks": [{"component": "P", "field": "a", "keys": [[0.5, 1], [0.2, 2]]}]})", "time order"},
      {R"({"length": 1, "tracks": [{"component": "P", "field": "a", "keys": [[1.5, 1]]}]})", "outside the clip"},
      {R"({"length": 1, "tracks": [{"component": "P", "field": "a", "interp": "linear", "keys": [[0, "x"]]}]})",
       "linear keys"},
      {R"({"length": 1, "tracks": [{"component": "P", "field": "color.q", "keys": [[0, 1]]}]})", "channel"},
      {R"({"length": 1, "tracks": [{"component": "P", "field": "a", "keys": []}]})", "non-empty"},
      {R"({"length": 1, "tracks": [{"field": "a", "keys": [[0, 1]]}]})", "\"component\" is required"},
  };
  for (const Case& c : cases) {
    try {
      AnimationClip::FromJson(Json::parse(c.json), "x");
      // Reached only when the parser accepted the faulty clip. An exception of another type is not
      // caught below, and that fails the test too.
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.json << " -> " << e.what();
    }
  }
  // A file fault names the file, is logged once, and the clip reads as missing.
  EXPECT_THROW(world.Service<ClipLibrary>().Load("broken"), AssetError);
  // The failure has to be remembered: Load and both Finds together leave a single log line, so
  // asking for a broken clip every frame would not flood the log.
  EXPECT_EQ(world.Service<ClipLibrary>().Find("broken"), nullptr);
  EXPECT_EQ(world.Service<ClipLibrary>().Find("broken"), nullptr);
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(log.Contains("broken.json")) << log.lines[0].second;
}

TEST_F(AnimTest, StatePlaybackSetsFieldsAtKeyTimes) {
  // One clip mixes the kinds of target: text keys hold until the next key, number keys blend
  // between neighbours, and the dotted names reach one channel of a colour or vector. A track
  // without a path acts on the Animator's own object, while "Body" leads to the child.
  AddClip("fade", R"({"length": 1, "tracks": [
      {"component": "Puppet", "field": "sprite", "keys": [[0, "a"], [0.5, "b"], [0.75, "c"]]},
      {"component": "Puppet", "field": "alpha", "keys": [[0, 0], [1, 1]]},
      {"component": "Puppet", "field": "tint.a", "keys": [[0, 1], [0.5, 0]]},
      {"path": "Body", "component": "Transform", "field": "localPosition", "keys": [[0, [0, 0]], [1, [2, 4]]]},
      {"component": "Transform", "field": "localRotation", "keys": [[0, 0], [1, 90]]},
      {"component": "Transform", "field": "localScale.y", "keys": [[0, 1], [1, 3]]}]})");
  Animator* a = MakeAnimated(R"({"states": [{"name": "Fade", "clip": "fade"}]})");
  GameObject* body = a->gameObject()->FindChild("Body");
  body->transform().SetLocalPosition({0, 0, 7});

  // The first pose shows at once, before any frame.
  EXPECT_EQ(a->CurrentStateName(), "Fade");
  EXPECT_EQ(puppet->sprite, "a");

  // Expected values are worked out from the keys. At 0.25 s tint.a is half way from 1 to 0 over
  // its 0.5 s, so 0.5; the rotation is a quarter of 90, so 22.5; scale y is 1 + 0.25 * 2 = 1.5.
  struct Expect {
    float at;
    const char* sprite;
    float alpha, tintA, x, y, rot, sy;
  } table[] = {
      {0.25f, "a", 0.25f, 0.5f, 0.5f, 1.0f, 22.5f, 1.5f},
      {0.5f, "b", 0.5f, 0.0f, 1.0f, 2.0f, 45.0f, 2.0f},
      {0.75f, "c", 0.75f, 0.0f, 1.5f, 3.0f, 67.5f, 2.5f},
      {1.25f, "c", 1.0f, 0.0f, 2.0f, 4.0f, 90.0f, 3.0f},  // no loop: holds the last frame
  };
  float now = 0;
  for (const Expect& e : table) {
    // Table times count from the start of the clip, so only the difference to the previous row is
    // run. Going from 0.75 to 1.25 takes ten steps of 0.05.
    Run(e.at - now, 0.05f);
    now = e.at;
    SCOPED_TRACE(e.at);
    EXPECT_EQ(puppet->sprite, e.sprite);
    EXPECT_NEAR(puppet->alpha, e.alpha, 1e-4);
    EXPECT_NEAR(puppet->tint.a, e.tintA, 1e-4);
    EXPECT_FLOAT_EQ(puppet->tint.r, 1);  // other channels untouched
    EXPECT_NEAR(body->transform().localPosition().x, e.x, 1e-4);
    EXPECT_NEAR(body->transform().localPosition().y, e.y, 1e-4);
    EXPECT_FLOAT_EQ(body->transform().localPosition().z, 7);  // [x, y] keys keep z
    EXPECT_NEAR(a->transform().localRotation(), e.rot, 1e-3);
    EXPECT_NEAR(a->transform().localScale().y, e.sy, 1e-4);
    EXPECT_FLOAT_EQ(a->transform().localScale().x, 1);
  }
  // The normalized time keeps counting past 1 even though the clip does not loop and its values
  // stay at the last keys.
  EXPECT_NEAR(a->normalizedTime(), 1.25f, 1e-4);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(AnimTest, LoopingWrapsAndSteppedKeysLeaveGameWritesAlone) {
  // "step" matters for the frame track: numbers blend by default, and an int field refuses a value
  // such as 1.2.
  AddClip("blink", R"({"length": 1, "loop": true, "tracks": [
      {"component": "Puppet", "field": "sprite", "keys": [[0, "open"], [0.5, "shut"]]},
      {"component": "Puppet", "field": "frame", "interp": "step", "keys": [[0, 1], [0.5, 2]]}]})");
  Animator* a = MakeAnimated(R"({"states": [{"name": "Blink", "clip": "blink"}]})");
  Run(0.6f, 0.1f);
  EXPECT_EQ(puppet->sprite, "shut");
  EXPECT_EQ(puppet->frame, 2);
  // Code that sets the picture between keys keeps it until the next key.
  puppet->sprite = "custom";
  // Time goes from 0.6 to 0.8 s, a stretch without a key, so a stepped track must not write again.
  // If it wrote every frame, the custom picture would be lost.
  Run(0.2f, 0.1f);
  EXPECT_EQ(puppet->sprite, "custom");
  Run(0.4f, 0.1f);  // 1.2 s: second pass, first key again
  EXPECT_EQ(puppet->sprite, "open");
  EXPECT_EQ(puppet->frame, 1);
  // Whole passes stay in the number: 1.2 means one full loop plus 0.2 of the second.
  EXPECT_NEAR(a->normalizedTime(), 1.2f, 1e-4);
  EXPECT_TRUE(a->IsInState("Blink"));
}

TEST_F(AnimTest, TransitionsAtClipEndAndOnTrigger) {
  AddClip("intro", R"({"length": 1, "tracks": [{"component": "Puppet", "field": "sprite", "keys": [[0, "intro"]]}]})");
  AddClip("idle", R"({"length": 2, "loop": true, "tracks": [
      {"component": "Puppet", "field": "sprite", "keys": [[0, "idle_0"], [0.1, "idle_1"]]}]})");
  AddClip("jump", R"({"length": 0.5, "tracks": [{"component": "Puppet", "field": "sprite", "keys": [[0, "jump"]]}]})");
  // Four ways to leave a state: with neither trigger nor exit time it goes at the clip's end, with
  // both it needs the trigger and the time, with a trigger alone it goes on the next frame, and
  // with an exit time alone it goes when that share of the clip has played.
  Animator* a = MakeAnimated(R"({
      "states": [{"name": "Intro", "clip": "intro"}, {"name": "Idle", "clip": "idle"},
                 {"name": "Jump", "clip": "jump"}],
      "transitions": [{"from": "Intro", "to": "Idle"},
                      {"from": "Idle", "to": "Jump", "trigger": "jump", "exitTime": 0.5},
                      {"from": "Jump", "to": "Idle", "trigger": "land"},
                      {"from": "Jump", "to": "Idle", "exitTime": 1}]})");
  EXPECT_EQ(a->CurrentStateName(), "Intro");
  Run(0.9f, 0.3f);
  EXPECT_EQ(a->CurrentStateName(), "Intro");
  world.Step(0.3f);  // 1.2 s: the 0.2 s past the end run in the next state
  EXPECT_EQ(a->CurrentStateName(), "Idle");
  // The 0.2 s left over are measured against the 2 s of the idle clip: 0.2 / 2 = 0.1. They also
  // pass the key at 0.1 s, hence "idle_1".
  EXPECT_NEAR(a->normalizedTime(), 0.1f, 1e-4);
  EXPECT_EQ(puppet->sprite, "idle_1");

  // A trigger with an exit time waits for it; the trigger is used up.
  a->SetTrigger("jump");
  world.Step(0.5f);  // Idle at 0.35 of its clip: not yet
  EXPECT_EQ(a->CurrentStateName(), "Idle");
  // Idle stood at 0.7 s and reaches 1.2 s of its 2 s. The exit point 0.5 lies at 1.0 s, so 0.2 s
  // go to Jump, which is 0.4 of its 0.5 s clip.
  world.Step(0.5f);  // 0.6: past 0.5, jumps with 0.2 s carried over
  EXPECT_EQ(a->CurrentStateName(), "Jump");
  EXPECT_NEAR(a->normalizedTime(), 0.4f, 1e-4);
  EXPECT_EQ(puppet->sprite, "jump");
  world.Step(0.5f);  // Jump ends: back to Idle, and the spent trigger does not fire again
  EXPECT_EQ(a->CurrentStateName(), "Idle");
  // Idle enters with 0.2 s and now stands at 1.2 s, again past the exit point at 1.0 s. Only the
  // spent trigger keeps it from jumping, so this step is what proves that triggers are consumed.
  world.Step(1.0f);
  EXPECT_EQ(a->CurrentStateName(), "Idle");

  // A trigger without an exit time fires on the next frame.
  a->Play("Jump");
  a->SetTrigger("land");
  // The step is far shorter than Jump's 0.5 s clip, so the exit-time transition cannot be the
  // cause of the change.
  world.Step(0.01f);
  EXPECT_EQ(a->CurrentStateName(), "Idle");
}

TEST_F(AnimTest, PlayFromNormalizedTimeAndBadNames) {
  AddClip("spin", R"({"length": 2, "loop": true, "tracks": [
      {"component": "Transform", "field": "localRotation", "keys": [[0, 0], [2, 360]]},
      {"component": "Puppet", "field": "sprite", "keys": [[0, "first"], [1, "second"]]}]})");
  // A state may have no clip at all; Rest is valid and simply plays nothing.
  Animator* a = MakeAnimated(R"({"states": [{"name": "Rest"}, {"name": "Spin", "clip": "spin"}]})");
  EXPECT_EQ(a->CurrentStateName(), "Rest");  // the first state when no default is named

  // The arguments are state, layer and normalized start. Half of the 2 s clip is 1 s, exactly on
  // the key for "second", and both the rotation and the picture are applied before any Step.
  a->Play("Spin", 0, 0.5f);
  EXPECT_EQ(a->CurrentStateName(), "Spin");
  EXPECT_NEAR(a->transform().localRotation(), 180, 1e-3);  // half way at once
  EXPECT_EQ(puppet->sprite, "second");
  world.Step(0.5f);
  EXPECT_NEAR(a->normalizedTime(), 0.75f, 1e-5);
  EXPECT_NEAR(a->transform().localRotation(), 270, 1e-3);

  // Restarting the current state, as a decoration that starts at a random point does.
  a->Play(a->CurrentStateName(), 0, 0.25f);
  EXPECT_NEAR(a->transform().localRotation(), 90, 1e-3);

  // The first call names an unknown state, the second a real state on a layer that is not there.
  // Both must be refused before anything changes, so Spin keeps its place at 0.25.
  a->Play("Dance");
  a->Play("Rest", 1);
  EXPECT_TRUE(log.Contains("no state \"Dance\""));
  EXPECT_TRUE(log.Contains("no layer 1"));
  EXPECT_EQ(a->CurrentStateName(), "Spin");
  EXPECT_NEAR(a->normalizedTime(), 0.25f, 1e-5);
}

TEST_F(AnimTest, TimeScaleAndSpeed) {
  AddClip("count", R"({"length": 1, "tracks": [{"component": "Puppet", "field": "alpha", "keys": [[0, 0], [1, 1]]}]})");
  // The two speeds multiply: 2 * 0.25 = 0.5, so 0.4 s of world time moves the clip by 0.2.
  Animator* a = MakeAnimated(R"({"speed": 2, "states": [{"name": "Count", "clip": "count", "speed": 0.25}]})");
  world.Step(0.4f);
  EXPECT_NEAR(puppet->alpha, 0.2f, 1e-5);
  world.time().SetTimeScale(0);
  // At time scale 0 a full second adds nothing; the clip then goes on from 0.2, not from a
  // position that includes the pause.
  world.Step(1.0f);
  EXPECT_NEAR(puppet->alpha, 0.2f, 1e-5);
  EXPECT_NEAR(a->normalizedTime(), 0.2f, 1e-5);
  world.time().SetTimeScale(1);
  world.Step(0.4f);
  EXPECT_NEAR(puppet->alpha, 0.4f, 1e-5);
}

TEST_F(AnimTest, ClipTransitionsPlayDirectly) {
  AddClip("idle", R"({"length": 1, "loop": true, "tracks": [{"component": "Puppet", "field": "sprite", "keys": [[0, "idle"]]}]})");
  AddClip("walk", R"({"length": 1, "loop": true, "tracks": [
      {"component": "Puppet", "field": "sprite", "keys": [[0, "walk_0"], [0.5, "walk_1"]]}]})");
  // No states are configured here; clips are played directly, and the running clip's name serves
  // as the state name.
  Animator* a = MakeAnimated("{}");
  // A list entry may be a plain clip name or an object with a speed of its own.
  std::vector<ClipTransition> animations = Json::parse(R"(["idle", {"clip": "walk", "speed": 2}])");
  ASSERT_EQ(animations.size(), 2u);
  EXPECT_EQ(animations[1].speed, 2);

  // The returned handle stands for this one play. Once another clip takes over, the old handle
  // reports that it is no longer playing.
  AnimationState idle = a->Play(animations[0]);
  EXPECT_TRUE(idle.IsPlaying());
  EXPECT_EQ(puppet->sprite, "idle");
  AnimationState walk = a->Play(animations[1]);
  EXPECT_FALSE(idle.IsPlaying());
  EXPECT_EQ(a->CurrentStateName(), "walk");
  world.Step(0.3f);  // at speed 2: 0.6 of the clip
  EXPECT_EQ(puppet->sprite, "walk_1");
  // Asking for the walk again while walking carries on without a restart.
  AnimationState again = a->Play(animations[1]);
  // Both handles report playing because the second call joined the running play. A restart would
  // have brought the time below back to 0 instead of 0.6.
  EXPECT_TRUE(walk.IsPlaying());
  EXPECT_TRUE(again.IsPlaying());
  EXPECT_NEAR(again.normalizedTime(), 0.6f, 1e-5);

  // An unknown clip is reported and changes nothing.
  AnimationState none = a->Play(ClipTransition{"fly", 1});
  EXPECT_FALSE(none.IsPlaying());
  EXPECT_TRUE(log.Contains("fly.json"));
  EXPECT_EQ(a->CurrentStateName(), "walk");
}

TEST_F(AnimTest, ReenablingRestartsTheDefaultState) {
  AddClip("a", R"({"length": 1, "tracks": [{"component": "Puppet", "field": "sprite", "keys": [[0, "a"]]}]})");
  AddClip("b", R"({"length": 1, "tracks": [{"component": "Puppet", "field": "sprite", "keys": [[0, "b"]]}]})");
  // The default state is listed second on purpose, so a fallback to the first state would show up
  // as B.
  Animator* a = MakeAnimated(R"({"defaultState": "A", "states": [{"name": "B", "clip": "b"}, {"name": "A", "clip": "a"}],
                                "transitions": [{"from": "A", "to": "B", "trigger": "go"}]})");
  EXPECT_EQ(a->CurrentStateName(), "A");
  a->SetTrigger("go");
  world.Step(0.5f);
  EXPECT_EQ(puppet->sprite, "b");
  // Switching off and on drops the current state B and its time. The pose of A is back at once,
  // again without a Step.
  a->gameObject()->SetActive(false);
  a->gameObject()->SetActive(true);
  EXPECT_EQ(a->CurrentStateName(), "A");
  EXPECT_EQ(a->normalizedTime(), 0);
  EXPECT_EQ(puppet->sprite, "a");
}

TEST_F(AnimTest, MissingTargetsAreReportedOnceAndDeadTargetsSkipped) {
  // The first, second and fourth tracks have no target when the clip starts, and the third blends
  // an int: after 0.1 s it reads 0.4. The last one is sound and has to keep running beside them.
  AddClip("mixed", R"({"length": 1, "loop": true, "tracks": [
      {"component": "Glow", "field": "power", "keys": [[0, 0], [1, 1]]},
      {"path": "Body", "component": "Puppet", "field": "alpha", "keys": [[0, 0], [1, 1]]},
      {"component": "Puppet", "field": "frame", "keys": [[0, 0], [1, 4]]},
      {"component": "Puppet", "field": "nothing", "keys": [[0, 0]]},
      {"component": "Puppet", "field": "alpha", "keys": [[0, 0], [1, 1]]}]})");
  // Both states share the clip and hand over at half its length, so a state is entered about every
  // 0.5 s. Each entry is another chance to bind tracks and to repeat a report.
  Animator* a = MakeAnimated(R"({"states": [{"name": "M", "clip": "mixed"}, {"name": "N", "clip": "mixed"}],
                                "transitions": [{"from": "M", "to": "N", "exitTime": 0.5},
                                                {"from": "N", "to": "M", "exitTime": 0.5}]})");
  // Added after the Animator has started, so the missing Puppet on Body has already been reported
  // once.
  Puppet* bodyPuppet = a->gameObject()->FindChild("Body")->AddComponent<Puppet>();
  Run(1.8f, 0.1f);  // several state entries
  EXPECT_EQ(log.lines.size(), 4u);  // Glow, Body's Puppet (missing at first), nothing, frame refusing 0.x
  EXPECT_TRUE(log.Contains("has no Glow"));
  EXPECT_TRUE(log.Contains("no value field \"nothing\""));
  EXPECT_TRUE(log.Contains("refused"));
  // The tracks that bind still run, including the one whose target appeared later.
  EXPECT_GT(puppet->alpha, 0);
  EXPECT_GT(bodyPuppet->alpha, 0);
  // A destroyed target is skipped, not touched.
  world.Destroy(a->gameObject()->FindChild("Body"));
  world.Step(0.1f);
  // A second is long enough for further state entries, so binding again with Body gone is covered
  // as well as playing on.
  Run(1.0f, 0.1f);
  EXPECT_TRUE(a->IsInState("M") || a->IsInState("N"));
}

TEST_F(AnimTest, ControllerFromTemplateData) {
  GameObject* doll = world.Instantiate("Doll");
  auto* a = doll->GetComponent<Animator>();
  auto* p = doll->GetComponent<Puppet>();
  // The pointers are used without checks from here on, so a template lacking either component has
  // to stop the test.
  ASSERT_TRUE(a && p);
  EXPECT_EQ(a->CurrentStateName(), "Walk");
  EXPECT_EQ(p->sprite, "walk_0");
  world.Step(0.125f);
  EXPECT_NEAR(doll->FindChild("Body")->transform().localPosition().y, 0.25f, 1e-5);
  a->SetTrigger("wave");
  world.Step(0.25f);  // to Wave, then 0.25 s at speed 2
  EXPECT_EQ(a->CurrentStateName(), "Wave");
  EXPECT_EQ(p->sprite, "wave_1");
  // Wave has played 0.25 s of its 0.5 s of world time. This step overshoots the end by 0.05 s,
  // which Walk receives.
  world.Step(0.3f);  // Wave ends at 0.5 s: back to Walk, 0.05 s in
  EXPECT_EQ(a->CurrentStateName(), "Walk");
  EXPECT_EQ(p->sprite, "walk_0");
  // The dump reads the same fields back.
  Json fields = DumpComponentFields(*a);
  EXPECT_EQ(fields["states"][1]["speed"], 2);
  EXPECT_EQ(fields["transitions"][1]["exitTime"], 1);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(AnimTest, BadControllerDataIsReported) {
  Animator probe;
  // Faults in the shape of the data, a state without a name or an unknown key, throw while the
  // fields are applied. The Animator needs no object or world for that.
  EXPECT_THROW(ApplyComponentFields(probe, Json::parse(R"({"states": [{"clip": "x"}]})"), "t"), AssetError);
  EXPECT_THROW(ApplyComponentFields(probe, Json::parse(R"({"transitions": [{"from": "A", "to": "B", "when": 1}]})"), "t"),
               AssetError);
  // Names that lead nowhere are well-formed data: applying them does not throw, and they are
  // reported in the log instead.
  MakeAnimated(R"({"defaultState": "Nope", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Z"}]})");
  EXPECT_TRUE(log.Contains("default state \"Nope\""));
  EXPECT_TRUE(log.Contains("transition to unknown state \"Z\""));
  world.Step(2.0f);  // the bad transition never fires, nothing breaks
}
