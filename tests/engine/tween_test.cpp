/*
 * Checks easing functions, animation curves and the tween manager against values worked out by
 * hand. Most tests start tweens through a fixture that holds one world, its tween manager and one
 * object, then step the world by fixed frames and compare values and callback counts at chosen
 * times. Callbacks write into locals of the test, so the order and number of calls show up as
 * plain counters and lists. Small components let a test act from inside a frame, and a JSON-backed
 * visitor feeds fields to the ease and curve parsers without a scene. The ease and curve tests
 * need no world and call the functions directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/world.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

// Times in the tests are mostly multiples of this step, so that an expected moment falls on the
// end of a frame. A delay of 0.25 s lies between frames and is seen to fire on the third one, at
// 0.3 s.
constexpr float kStep = 0.1f;

class TweenTest : public ::testing::Test {
 protected:
  // Must stay the first member: the initialisers of the next two use it, and members are
  // initialised in the order of declaration.
  World world;
  TweenManager& tweens = Tweens(world);
  GameObject* obj = world.CreateObject("obj");

  // Steps whole frames of kStep seconds.
  void Run(float seconds) {
    // Rounds instead of truncating, because a quotient of floats such as 0.7f / 0.1f can land just
    // under the whole number and a cast alone would then lose a frame.
    int frames = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < frames; ++i) world.Step(kStep);
  }
  float X() const { return obj->transform().position().x; }
};

// Calls a hook from its Update; records nothing else.
class Hook : public Component {
 public:
  // May be left empty, in which case Update does nothing. The hook receives the component itself,
  // and it runs on every Update, so a test that wants a single action has to guard for it.
  std::function<void(Hook&)> onUpdate;
  void Update() override {
    if (onUpdate) onUpdate(*this);
  }
};

// ---- eases

struct FamilyCase {
  // Three variants of one curve family, kept together because the test derives the expected Out
  // and InOut values from In.
  Ease in, out, inOut;
  float inAt03;  // the standard curve's value at t = 0.3
};

TEST(EaseTest, StandardCurvesHitTheirEndsAndReferenceValues) {
  // The references follow from the formulas at t = 0.3: quad is 0.3 * 0.3 = 0.09, expo is 2^(10 *
  // 0.3 - 10) = 2^-7 = 0.0078125, and circ is 1 - sqrt(1 - 0.09) = 0.046061. Back and elastic are
  // negative there because they swing below the start before rising.
  const FamilyCase families[] = {
      {Ease::InSine, Ease::OutSine, Ease::InOutSine, 0.108993f},
      {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, 0.09f},
      {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, 0.027f},
      {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, 0.0081f},
      {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, 0.00243f},
      {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, 0.0078125f},
      {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, 0.046061f},
      {Ease::InBack, Ease::OutBack, Ease::InOutBack, -0.0802f},
      {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, -0.00390625f},
      {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, 0.069375f},
  };
  for (const FamilyCase& f : families) {
    SCOPED_TRACE(EaseName(f.in));
    for (Ease e : {f.in, f.out, f.inOut}) {
      // The ends need a tight tolerance: an ease that missed 0 or 1 would make a tween jump at its
      // start or its end.
      EXPECT_NEAR(EaseValue(e, 0), 0, 1e-6f) << EaseName(e);
      EXPECT_NEAR(EaseValue(e, 1), 1, 1e-6f) << EaseName(e);
    }
    EXPECT_NEAR(EaseValue(f.in, 0.3f), f.inAt03, 1e-5f);
    // Out is In mirrored through the centre; InOut is symmetric about (0.5, 0.5).
    for (float t : {0.1f, 0.3f, 0.45f, 0.8f})
      EXPECT_NEAR(EaseValue(f.out, t), 1 - EaseValue(f.in, 1 - t), 1e-5f) << "t=" << t;
    // Only one pair of points is compared, 0.3 and 0.7, which lie at equal distances from the
    // centre.
    EXPECT_NEAR(EaseValue(f.inOut, 0.7f), 1 - EaseValue(f.inOut, 0.3f), 1e-5f);
  }
  // InOut is In at double speed for the first half, except for the two
  // families whose InOut uses its own overshoot and period.
  for (auto [in, inOut] : {std::pair{Ease::InSine, Ease::InOutSine}, {Ease::InQuad, Ease::InOutQuad},
                           {Ease::InCubic, Ease::InOutCubic}, {Ease::InExpo, Ease::InOutExpo},
                           {Ease::InCirc, Ease::InOutCirc}, {Ease::InBounce, Ease::InOutBounce}})
    EXPECT_NEAR(EaseValue(inOut, 0.3f), EaseValue(in, 0.6f) / 2, 1e-5f) << EaseName(inOut);
  // Halving InBack at 0.6 would give about -0.0145 here. The larger overshoot of the InOut form
  // gives 0.36 * (3.59491 * 0.6 - 2.59491) / 2 = -0.0788335 instead, which is why this family is
  // missing from the loop above.
  EXPECT_NEAR(EaseValue(Ease::InOutBack, 0.3f), -0.0788335f, 1e-5f);
  EXPECT_NEAR(EaseValue(Ease::InOutElastic, 0.3f), 0.0239389f, 1e-5f);
  EXPECT_NEAR(EaseValue(Ease::OutBack, 0.5f), 1.0876975f, 1e-5f);  // overshoots
  EXPECT_FLOAT_EQ(EaseValue(Ease::Linear, 0.37f), 0.37f);
  // Without the clamp the formula 1 - (1 - t)^2 would fall back to 0 at t = 2, so this input tells
  // a clamped ease from an unclamped one.
  EXPECT_FLOAT_EQ(EaseValue(Ease::OutQuad, 2.f), 1.f);  // input clamped
}

TEST(EaseTest, ParsesNamesInAnyCommonSpelling) {
  // Case, hyphens, underscores, spaces and a leading "Ease" must make no difference to the name
  // that is found.
  for (const char* s : {"OutBack", "outBack", "out-back", "OUT_BACK", "out back", "EaseOutBack"})
    EXPECT_EQ(ParseEase(s), Ease::OutBack) << s;
  EXPECT_EQ(ParseEase("in-out-elastic"), Ease::InOutElastic);
  EXPECT_EQ(ParseEase("linear"), Ease::Linear);
  // An unknown or empty name gives an empty optional, not a default ease, so the caller decides
  // whether that is an error.
  EXPECT_EQ(ParseEase("Wobble"), std::nullopt);
  EXPECT_EQ(ParseEase(""), std::nullopt);
// ENGINE_EASES applies the given macro to each ease in its list, so an ease added to the list is
// covered here without an edit. The semicolon sits inside the macro because the expansions follow
// one another with nothing between them.
#define CHECK_ROUND_TRIP(name) EXPECT_EQ(ParseEase(EaseName(Ease::name)), Ease::name);
  ENGINE_EASES(CHECK_ROUND_TRIP)
#undef CHECK_ROUND_TRIP
}

// Sets fields from a JSON object, the way the scene loader does.
class JsonReader : public FieldVisitor {
 public:
  explicit JsonReader(Json j) : j_(std::move(j)) {}
  Json written = Json::object();

 protected:
  // The value is set before it is read back, so written holds the field as it stands after
  // loading, in the form a save would use. A name absent from the input leaves the field as it was
  // but is still written. If set throws, nothing is recorded for that field.
  void ValueField(const char* name, const std::function<Json()>& get, const std::function<void(const Json&)>& set) override {
    if (j_.contains(name)) set(j_.at(name));
    written[name] = get();
  }
  // References and events are ignored: the struct visited here has only value fields, and these
  // overrides exist to make the reader concrete.
  void RefField(const char*, RefSlot) override {}
  void RefListField(const char*, const std::function<void(size_t)>&, const std::function<RefSlot(size_t)>&,
                    const std::function<size_t()>&) override {}
  void EventField(const char*, Event&) override {}

 private:
  Json j_;
};

// An enum with no name table of its own, used to show that the name-based reading of Ease does not
// spread to other enums.
enum class Plain { A, B, C };

struct Eased : Component {
  Ease easeX = Ease::Linear;
  AnimationCurve easeY;
  Plain plain = Plain::A;
  void Visit(FieldVisitor& v) override {
    v.Field("easeX", easeX);
    v.Field("easeY", easeY);
    v.Field("plain", plain);
  }
};

TEST(EaseTest, SceneFieldsTakeEaseNamesAndCurvesWhileOtherEnumsStayNumbers) {
  Eased e;
  // The curve is given in its short form, a bare list of [time, value] keys. Its two keys lie on a
  // line of slope 2, so the value at 0.5 is 1.
  JsonReader r(Json::parse(R"({"easeX": "out-back", "easeY": [[0, 0], [1, 2]], "plain": 2})"));
  e.Visit(r);
  EXPECT_EQ(e.easeX, Ease::OutBack);
  EXPECT_FLOAT_EQ(e.easeY.Evaluate(0.5f), 1.f);
  EXPECT_EQ(e.plain, Plain::C);
  // The input spelling "out-back" is not kept: writing gives the canonical name.
  EXPECT_EQ(r.written["easeX"], "OutBack");
  EXPECT_EQ(r.written["plain"], 2);

  // Only easeX is present in this object, so the exception can come from no other field.
  JsonReader bad(Json::parse(R"({"easeX": "wobble"})"));
  EXPECT_THROW(e.Visit(bad), std::invalid_argument);
  // A number is refused even if it would be a valid index into the enum; eases are accepted by
  // name alone.
  JsonReader number(Json::parse(R"({"easeX": 3})"));
  EXPECT_THROW(e.Visit(number), std::invalid_argument);
}

// ---- curves

TEST(CurveTest, LinearAndSmoothInterpolation) {
  // The second segment is flat, so 0.25 is halfway up the first segment and gives 0.5, while 0.75
  // stays at 1.
  AnimationCurve steps({{0, 0}, {0.5f, 1}, {1, 1}}, AnimationCurve::Interpolation::Linear);
  EXPECT_FLOAT_EQ(steps.Evaluate(0.25f), 0.5f);
  EXPECT_FLOAT_EQ(steps.Evaluate(0.75f), 1.f);
  EXPECT_FLOAT_EQ(steps.Evaluate(-1.f), 0.f);  // held before the first key
  EXPECT_FLOAT_EQ(steps.Evaluate(3.f), 1.f);   // and after the last

  AnimationCurve flat = AnimationCurve::EaseInOut();  // flat tangents: smoothstep
  // Smoothstep is 3s^2 - 2s^3; at s = 0.25 that is 0.1875 - 0.03125 = 0.15625.
  EXPECT_NEAR(flat.Evaluate(0.25f), 0.15625f, 1e-6f);
  EXPECT_NEAR(flat.Evaluate(0.5f), 0.5f, 1e-6f);

  // A steep start: tangent 3 leaving the first key.
  AnimationCurve steep({{0, 0, 0, 3}, {1, 1, 0, 0}});
  // A key lists time, value, incoming tangent and outgoing tangent. At the midpoint the weight of
  // the first key's outgoing tangent is 0.125 and the weight of the second value is 0.5, so the
  // result is 0.375 + 0.5 = 0.875.
  float h = 0.5f;  // Hermite: h10 * 3 + h01 * 1 at s = 0.5
  EXPECT_NEAR(steep.Evaluate(h), 0.125f * 3 + 0.5f, 1e-6f);

  // Keys may arrive in any order. If they were used as given, the search for the segment around
  // 0.4 would start from the key at time 1.
  AnimationCurve unsorted({{1, 1}, {0, 0}}, AnimationCurve::Interpolation::Linear);
  EXPECT_FLOAT_EQ(unsorted.Evaluate(0.4f), 0.4f);
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0.3f);  // unset curve = identity
}

TEST(CurveTest, JsonFormsAndFaults) {
  // Keys without tangents get neighbour slopes: a straight two-key curve stays straight.
  auto straight = Json::parse("[[0, 0], [1, 1]]").get<AnimationCurve>();
  // With flat default tangents this would be smoothstep, 0.216 at 0.3, so the value tells the two
  // defaults apart.
  EXPECT_NEAR(straight.Evaluate(0.3f), 0.3f, 1e-6f);

  // Array keys and object keys may be mixed in one list. This is the steep curve of the previous
  // test, hence the same 0.875 at the midpoint.
  auto full = Json::parse(R"({"mode": "smooth", "keys": [[0, 0, 0, 3], {"time": 1, "value": 1, "in": 0, "out": 0}]})")
                  .get<AnimationCurve>();
  EXPECT_NEAR(full.Evaluate(0.5f), 0.875f, 1e-6f);
  // Writing must keep the tangents as well: a curve rebuilt from times and values alone would be
  // straight and give 0.5 here.
  auto again = Json(full).get<AnimationCurve>();
  EXPECT_NEAR(again.Evaluate(0.5f), 0.875f, 1e-6f);

  auto lin = Json::parse(R"({"mode": "linear", "keys": [[0, 0], [0.5, 1], [1, 1]]})").get<AnimationCurve>();
  EXPECT_EQ(lin.interpolation(), AnimationCurve::Interpolation::Linear);
  // The mode has to survive the round trip too, since smooth interpolation need not give 0.5 at
  // this point.
  EXPECT_FLOAT_EQ(Json(lin).get<AnimationCurve>().Evaluate(0.25f), 0.5f);

  // An empty key list is an error in JSON even though a default-constructed curve is valid. The
  // others are an unknown mode, missing keys, a key without a value, a value of the wrong type,
  // and shapes that are not lists of keys.
  for (const char* bad : {"[]", R"({"mode": "cubic", "keys": [[0, 0]]})", R"({"mode": "linear"})", "[[0]]",
                          R"([[0, "a"]])", "[1, 2]", "3"})
    EXPECT_ANY_THROW(Json::parse(bad).get<AnimationCurve>()) << bad;
}

// ---- value tweens

TEST_F(TweenTest, EveryEaseDrivesATweenToItsEnd) {
#define EASE_LIST(name) Ease::name,
  const Ease all[] = {ENGINE_EASES(EASE_LIST)};
#undef EASE_LIST
  for (Ease e : all) {
    SCOPED_TRACE(EaseName(e));
    float v = 0;
    int completed = 0;
    // A null target means the tween belongs to no object. The lambdas refer to locals of this loop
    // pass, so the tween has to finish before the pass ends or a later frame would write through
    // dead references.
    tweens.To(nullptr, [&] { return v; }, [&](float x) { v = x; }, 10.f, 1.f).SetEase(e).OnComplete([&] { ++completed; });
    Run(0.3f);
    EXPECT_NEAR(v, 10 * EaseValue(e, 0.3f), 1e-4f);
    Run(0.7f);
    EXPECT_FLOAT_EQ(v, 10.f);
    EXPECT_EQ(completed, 1);
    // Frames beyond the end must not raise the completion count again.
    Run(0.5f);
    EXPECT_EQ(completed, 1);
  }
}

TEST_F(TweenTest, EachValueKindAndTransformTweenReachesItsEnd) {
  // The parent's offset keeps local and world positions apart: a local move to {1, 2, 0} has to
  // show up as {2, 3, 0} in world space.
  GameObject* parent = world.CreateObject("parent");
  parent->transform().SetPosition({1, 1, 0});
  obj->transform().SetParent(parent, false);
  float f = 0;
  Vec2 v2{};
  Vec3 v3{};
  Color c = Color::Clear();
  Color freeColor{};
  float freeFloat = 0;
  // The tween is wrapped in a function so that it is created only when its case runs. Creating
  // them all up front would have them write to the same transform at once.
  struct Case {
    const char* name;
    std::function<TweenHandle()> start;
    std::function<bool()> atEnd;
  };
  // The transform cases share one object and each begins where the one before left off, so a new
  // or moved case needs an end that differs from the state it starts in.
  const Case cases[] = {
      {"float", [&] { return tweens.To(obj, [&] { return f; }, [&](float x) { f = x; }, 2.f, 1); }, [&] { return f == 2; }},
      {"Vec2", [&] { return tweens.To(obj, [&] { return v2; }, [&](Vec2 x) { v2 = x; }, Vec2{1, -2}, 1); },
       [&] { return v2 == Vec2{1, -2}; }},
      {"Vec3", [&] { return tweens.To(obj, [&] { return v3; }, [&](Vec3 x) { v3 = x; }, Vec3{1, 2, 3}, 1); },
       [&] { return v3 == Vec3{1, 2, 3}; }},
      {"Color", [&] { return tweens.To(obj, [&] { return c; }, [&](Color x) { c = x; }, Color::White(), 1); },
       [&] { return c == Color::White(); }},
      {"free float", [&] { return tweens.ToValue(5.f, 1.f, 1, [&](float x) { freeFloat = x; }); },
       [&] { return freeFloat == 1; }},
      {"free colour",
       [&] { return tweens.ToValue(Color::Black(), Color{0.2f, 0.4f, 0.6f, 0.8f}, 1, [&](Color x) { freeColor = x; }); },
       [&] { return freeColor == Color{0.2f, 0.4f, 0.6f, 0.8f}; }},
      {"move", [&] { return TweenMove(obj, {3, 4, 0}, 1); }, [&] { return obj->transform().position() == Vec3{3, 4, 0}; }},
      {"move x", [&] { return TweenMoveX(obj, -2, 1); }, [&] { return obj->transform().position().x == -2; }},
      {"move y", [&] { return TweenMoveY(obj->transform(), 7, 1); }, [&] { return obj->transform().position().y == 7; }},
      {"local move", [&] { return TweenLocalMove(obj, {1, 2, 0}, 1); },
       [&] { return obj->transform().localPosition() == Vec3{1, 2, 0} && obj->transform().position() == Vec3{2, 3, 0}; }},
      {"local move x", [&] { return TweenLocalMoveX(obj, 5, 1); }, [&] { return obj->transform().localPosition().x == 5; }},
      {"local move y", [&] { return TweenLocalMoveY(obj, -5, 1); }, [&] { return obj->transform().localPosition().y == -5; }},
      {"scale", [&] { return TweenScale(obj, Vec3{2, 3, 1}, 1); }, [&] { return obj->transform().localScale() == Vec3{2, 3, 1}; }},
      {"uniform scale", [&] { return TweenScale(obj, 1.2f, 1); },
       [&] { return obj->transform().localScale() == Vec3{1.2f, 1.2f, 1.2f}; }},
      {"scale y", [&] { return TweenScaleY(obj, 0.5f, 1); }, [&] { return obj->transform().localScale().y == 0.5f; }},
      {"rotate", [&] { return TweenLocalRotate(obj, 90, 1); }, [&] { return obj->transform().localRotation() == 90; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int done = 0;
    TweenHandle h = k.start().SetEase(Ease::OutBack).OnComplete([&] { ++done; });
    Run(0.5f);
    // OutBack is at about 1.088 halfway, past the end value, so the exact comparison is false
    // here. At the end the same exact comparison holds, which means the last write must be the end
    // value itself and not a rounded result of the ease.
    EXPECT_FALSE(k.atEnd());
    EXPECT_TRUE(h.IsActive());
    Run(0.5f);
    EXPECT_TRUE(k.atEnd());
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(h.IsActive());
  }
  parent->transform().SetRotation(30);
  TweenRotate(obj, 120, 1);
  Run(1);
  EXPECT_NEAR(obj->transform().rotation(), 120, 1e-4f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndCanBeChanged) {
  float a = 0, b = 0;
  tweens.To(nullptr, [&] { return a; }, [&](float x) { a = x; }, 1.f, 1);
  // The default is taken when a tween is created: the first tween keeps OutQuad and reaches 1 -
  // 0.5^2 = 0.75, while the second is linear and reaches 0.5.
  tweens.SetDefaultEase(Ease::Linear);
  tweens.To(nullptr, [&] { return b; }, [&](float x) { b = x; }, 1.f, 1);
  Run(0.5f);
  EXPECT_NEAR(a, 0.75f, 1e-5f);
  EXPECT_NEAR(b, 0.5f, 1e-5f);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
  // A fade of 1.5 s after a delay of 1 s, then a callback.
  float alpha = 1;
  std::vector<std::string> events;
  tweens.To(obj, [&] { return alpha; }, [&](float a) { alpha = a; }, 0.f, 1.5f)
      .SetDelay(1)
      .SetEase(Ease::Linear)
      .OnStart([&] { events.push_back("start"); })
      .OnComplete([&] { events.push_back("done"); });
  Run(0.5f);
  alpha = 0.6f;  // changed by someone else during the delay
  Run(0.5f);
  EXPECT_EQ(events, std::vector<std::string>{"start"});
  EXPECT_FLOAT_EQ(alpha, 0.6f);
  // The fade runs from 0.6, not from the 1 seen at creation: after 0.7 of 1.5 s it stands at 0.6 *
  // 0.8 / 1.5 = 0.32.
  Run(0.7f);
  EXPECT_NEAR(alpha, 0.6f * (1 - 0.7f / 1.5f), 1e-5f);
  Run(0.7f);
  EXPECT_TRUE(events.size() == 1);
  Run(0.1f);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "done"}));
  EXPECT_EQ(alpha, 0.f);
}

TEST_F(TweenTest, FromJumpsToTheGivenEndAndReturns) {
  TweenMoveX(obj, 5, 1).SetEase(Ease::Linear).From();
  // The jump happens in the call to From, before any frame has run. The value held until then, 0,
  // becomes the end.
  EXPECT_FLOAT_EQ(X(), 5);
  Run(0.5f);
  EXPECT_NEAR(X(), 2.5f, 1e-5f);
  Run(0.5f);
  EXPECT_FLOAT_EQ(X(), 0);
}

// ---- time

TEST_F(TweenTest, ScaledTweensFreezeAtTimeScaleZeroUnscaledOnesRunOn) {
  int scaledCalls = 0, unscaledCalls = 0;
  // The flag true selects unscaled time. The call is due after 5 + 64 + 1 frames, which spans both
  // the normal and the frozen stretch.
  tweens.DelayedCall(7, [&] { ++unscaledCalls; }, true);
  tweens.DelayedCall(0.25f, [&] { ++scaledCalls; });
  TweenMoveX(obj, 10, 1).SetEase(Ease::Linear);
  float unscaledValue = 0;
  tweens.ToValue(0.f, 1.f, 1, [&](float v) { unscaledValue = v; }).SetEase(Ease::Linear).SetUpdate(true);
  Run(0.5f);
  EXPECT_NEAR(X(), 5, 1e-5f);
  EXPECT_EQ(scaledCalls, 1);
  world.time().SetTimeScale(0);
  // Created while time is frozen, so it waits through the next 6.4 s without progress and fires
  // only after the scale is back at 1.
  tweens.DelayedCall(0.25f, [&] { ++scaledCalls; });
  Run(6.4f);
  EXPECT_NEAR(X(), 5, 1e-5f);
  EXPECT_EQ(scaledCalls, 1);
  EXPECT_EQ(unscaledValue, 1.f);
  EXPECT_EQ(unscaledCalls, 0);
  Run(0.1f);
  EXPECT_EQ(unscaledCalls, 1);  // 7 s of real time
  world.time().SetTimeScale(1);
  Run(0.3f);
  EXPECT_EQ(scaledCalls, 2);
  EXPECT_NEAR(X(), 8, 1e-5f);
  world.time().SetTimeScale(2);
  // One frame at scale 2 counts as 0.2 s, which carries x from 8 to 10.
  Run(0.1f);
  EXPECT_NEAR(X(), 10, 1e-5f);
}

TEST_F(TweenTest, TweensMadeDuringAFrameStartCountingInTheNext) {
  float during = 0, between = 0;
  Hook* hook = obj->AddComponent<Hook>();
  bool made = false;
  hook->onUpdate = [&](Hook&) {
    // Update runs in both frames below, so without this guard a second tween would be made and
    // would write to the same variable.
    if (made) return;
    made = true;
    tweens.ToValue(0.f, 1.f, 1, [&](float v) { during = v; }).SetEase(Ease::Linear);
  };
  tweens.ToValue(0.f, 1.f, 1, [&](float v) { between = v; }).SetEase(Ease::Linear);
  world.Step(kStep);
  EXPECT_NEAR(between, 0.1f, 1e-5f);
  // Had the new tween been advanced in the frame that created it, this would read 0.1.
  EXPECT_EQ(during, 0.f);
  world.Step(kStep);
  EXPECT_NEAR(between, 0.2f, 1e-5f);
  EXPECT_NEAR(during, 0.1f, 1e-5f);
}

TEST_F(TweenTest, RepeatedDelayedCallTicksOncePerCycle) {
  int ticks = 0, done = 0;
  // The callback belongs to the cycle and runs once for each of the three, while OnComplete runs
  // once after the last.
  TweenHandle h = tweens.DelayedCall(1, [&] { ++ticks; }, true).SetLoops(3).OnComplete([&] { ++done; });
  world.time().SetTimeScale(0);
  Run(0.9f);
  EXPECT_EQ(ticks, 0);
  Run(0.1f);
  EXPECT_EQ(ticks, 1);
  EXPECT_NEAR(h.Remaining(), 2, 1e-5f);
  Run(2);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(h.IsActive());
  // A long frame crosses several cycles at once and still ticks each one.
  ticks = 0;
  tweens.DelayedCall(1, [&] { ++ticks; }, true).SetLoops(5);
  // A single step of 3.5 s passes the ends of cycles 1, 2 and 3 and stops halfway through the
  // fourth, so three ticks are due and the call stays alive.
  world.Step(3.5f);
  EXPECT_EQ(ticks, 3);
}

// A countdown of unscaled ticks beside a scaled tween: the ticks go on at a
// time scale of 0 while the tween's time left stands still, an endless tick
// never completes on its own, and a kill from inside its own tick ends it.
TEST_F(TweenTest, EndlessUnscaledTicksRunBesideAFrozenScaledTween) {
  TweenHandle ring = TweenMoveX(obj, 10, 10).SetEase(Ease::Linear);
  std::vector<float> seen;  // the tween's time left at each tick
  int done = 0;
  // Declared before it is assigned so that the callback can capture the variable and, when it runs
  // later, find the finished handle in it.
  TweenHandle ticks;
  ticks = tweens.DelayedCall(1, [&] {
                  seen.push_back(ring.Remaining());
                  if (seen.size() == 6) ticks.Kill();
                }, true)
              .SetLoops(-1)
              .OnComplete([&] { ++done; });
  EXPECT_EQ(ticks.Duration(), std::numeric_limits<float>::infinity());
  Run(2);
  world.time().SetTimeScale(0);
  Run(2);
  world.time().SetTimeScale(1);
  Run(3);
  ASSERT_EQ(seen.size(), 6u);
  // Ticks 1 and 2 fall in normal time, 3 and 4 in the frozen stretch, 5 and 6 after it. The tween
  // was created first and has already moved on when the tick reads it, so the first entry is 9 and
  // not 9.1.
  const float expected[] = {9, 8, 8, 8, 7, 6};
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-4f) << "tick " << i;
  EXPECT_FALSE(ticks.IsActive());
  EXPECT_EQ(done, 0);  // killed, not completed
  EXPECT_TRUE(ring.IsActive());
  EXPECT_NEAR(ring.Remaining(), 5, 1e-4f);
}

// ---- loops

TEST_F(TweenTest, EndlessYoyoGoesBackAndForth) {
  int steps = 0;
  TweenHandle h = TweenMoveX(obj, 10, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnStepComplete([&] { ++steps; });
  // Pairs of time and expected x. Each end of a cycle, in either direction, counts as a step, so
  // the three whole seconds give three steps.
  const std::pair<float, float> expected[] = {{0.5f, 5}, {1.0f, 10}, {1.5f, 5}, {2.0f, 0}, {2.5f, 5}, {3.0f, 10}};
  float at = 0;
  for (auto [t, x] : expected) {
    Run(t - at);
    at = t;
    EXPECT_NEAR(X(), x, 1e-4f) << "at " << t << " s";
  }
  EXPECT_EQ(steps, 3);
  EXPECT_TRUE(h.IsActive());
  EXPECT_EQ(h.Duration(), std::numeric_limits<float>::infinity());

  // With an ease the way back is the way there played backwards.
  float v = 0;
  tweens.ToValue(0.f, 1.f, 1, [&](float x) { v = x; }).SetEase(Ease::OutQuad).SetLoops(-1, LoopType::Yoyo);
  Run(1.2f);
  // At 1.2 s the way back is 0.2 along, which is the forward ease at 0.8: 0.96. Easing the return
  // as a fresh tween from 1 to 0 would give 0.64.
  EXPECT_NEAR(v, EaseValue(Ease::OutQuad, 0.8f), 1e-4f);
}

TEST_F(TweenTest, FiniteLoopsCountCyclesAndEndWhereTheLastCycleEnds) {
  struct Case {
    LoopType type;
    int loops;
    float midSecondCycle, end;
  };
  // Incremental adds the whole distance per cycle, so halfway through the second it is at 10 + 5 =
  // 15 and it ends at 30. With 0 loops the tween is already over at 1.5 s, hence 10 in both
  // columns.
  const Case cases[] = {
      {LoopType::Restart, 3, 5, 10},
      {LoopType::Yoyo, 2, 5, 0},
      {LoopType::Yoyo, 3, 5, 10},
      {LoopType::Incremental, 3, 15, 30},
      {LoopType::Restart, 0, 10, 10},  // 0 means once
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(k.type) << " loops " << k.loops);
    float v = 0;
    int steps = 0, done = 0;
    TweenHandle h = tweens.ToValue(0.f, 10.f, 1, [&](float x) { v = x; })
                        .SetEase(Ease::Linear)
                        .SetLoops(k.loops, k.type)
                        .OnStepComplete([&] { ++steps; })
                        .OnComplete([&] { ++done; });
    Run(1.5f);
    EXPECT_NEAR(v, k.midSecondCycle, 1e-4f);
    // Brings the total to 4 s, past the end of the longest case, so an extra cycle would be
    // noticed.
    Run(2.5f);
    EXPECT_NEAR(v, k.end, 1e-4f);
    EXPECT_EQ(steps, std::max(1, k.loops));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(h.IsActive());
  }
}

TEST_F(TweenTest, CurveEasesATween) {
  AnimationCurve c({{0, 0}, {0.5f, 1}, {1, 1}}, AnimationCurve::Interpolation::Linear);
  TweenMoveY(obj, 10, 1).SetCurve(c);
  TweenMoveX(obj, 10, 1).SetCurve(c).SetEase(Ease::Linear);  // a later ease replaces the curve
  Run(0.2f);
  // The curve reaches 0.4 at time 0.2, giving 4, and is at its top from 0.5 on, so y reads 10 at
  // 0.6 s although the tween has not ended. Both tweens run on one object because each writes its
  // own axis.
  EXPECT_NEAR(obj->transform().position().y, 4, 1e-4f);
  EXPECT_NEAR(X(), 2, 1e-4f);
  Run(0.4f);
  EXPECT_NEAR(obj->transform().position().y, 10, 1e-4f);
}

// ---- kill

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
  int doneA = 0, doneB = 0, updates = 0;
  TweenHandle a = TweenMoveX(obj, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++doneA; });
  float b = 0;
  TweenHandle b2 = tweens.ToValue(0.f, 4.f, 1, [&](float v) { b = v; })
                       .SetLoops(3, LoopType::Incremental)
                       .OnUpdate([&] { ++updates; })
                       .OnComplete([&] { ++doneB; });
  Run(0.5f);
  // Copies of a handle refer to the same tween, so killing through one must end it for the other.
  TweenHandle copy = a;
  a.Kill();
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(copy.IsActive());
  // Cleared because the normal frames have counted already; what remains is the single update that
  // a completing kill makes.
  updates = 0;
  b2.Kill(true);
  // Completion jumps over the remaining cycles: three increments of 4 give 12.
  EXPECT_FLOAT_EQ(b, 12);  // the end of the last cycle
  EXPECT_EQ(doneB, 1);
  EXPECT_EQ(updates, 1);
  Run(1);
  EXPECT_NEAR(X(), 5, 1e-4f);  // stayed where it was killed
  EXPECT_EQ(doneA, 0);
  copy.Kill(true);  // already dead: nothing
  b2.Kill(true);
  EXPECT_EQ(doneA, 0);
  EXPECT_EQ(doneB, 1);

  // Completing a tween still in its delay reads its start and jumps to the end.
  int starts = 0, done = 0;
  // Starts from x = 5, where the killed move left the object. Completion must still fire OnStart
  // although the 5 s delay has not passed.
  TweenHandle d = TweenMoveX(obj, -3, 1).SetDelay(5).OnStart([&] { ++starts; }).OnComplete([&] { ++done; });
  d.Kill(true);
  EXPECT_FLOAT_EQ(X(), -3);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(done, 1);
  TweenHandle none;
  none.Kill(true);  // a null handle is fine
}

TEST_F(TweenTest, KillTweensOfATargetCompletesThemInCreationOrder) {
  GameObject* other = world.CreateObject("other");
  std::vector<int> order;
  // The index is captured by value because the callback runs after the loop variable is gone. The
  // last argument ties the call to the object, which lets a kill by target find it.
  for (int i = 0; i < 3; ++i) tweens.DelayedCall(5, [&order, i] { order.push_back(i); }, false, obj);
  tweens.DelayedCall(5, [&order] { order.push_back(99); }, false, other);
  TweenMoveX(obj, 4, 2);
  // The result counts the tweens ended: three delayed calls and one move.
  EXPECT_EQ(tweens.KillTweens(obj, true), 4);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_FLOAT_EQ(X(), 4);
  EXPECT_FALSE(tweens.IsTweening(obj));
  EXPECT_TRUE(tweens.IsTweening(other));
  EXPECT_EQ(tweens.KillTweens(obj), 0);
  // Kills without completing, so the other object's 99 must not appear in the list.
  tweens.KillAll();
  EXPECT_EQ(tweens.activeCount(), 0u);
  Run(6);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

// ---- targets

TEST_F(TweenTest, TweensAndDelayedCallsDieWithTheirTarget) {
  Hook* hook = obj->AddComponent<Hook>();
  GameObject* keeper = world.CreateObject("keeper");
  Hook* lone = keeper->AddComponent<Hook>();
  int calls = 0;
  float hookValue = 0;
  TweenMoveX(obj, 10, 1).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
  tweens.DelayedCall(0.5f, [&] { ++calls; }, true, obj);
  // The tween targets a component, not the object, and its setter reads from that component. A
  // call after the object is destroyed would use a dead pointer.
  tweens.To(hook, [&] { return hookValue; }, [&, hook](float v) { hookValue = v + hook->enabled(); }, 1.f, 1);
  tweens.DelayedCall(0.5f, [&, lone] { calls += 100 + lone->enabled(); }, false, lone);
  TweenHandle keeperMove = TweenMoveX(keeper, 3, 1);
  Run(0.2f);
  // The move's OnUpdate has counted during the first two frames, so the counter restarts here and
  // measures only what happens after the destruction.
  calls = 0;
  world.Destroy(obj);
  world.Destroy(lone);  // the component alone; its object lives on
  // Holds at once, without a frame in between: a destroyed target stops counting as tweened as
  // soon as Destroy returns.
  EXPECT_FALSE(tweens.IsTweening(obj));
  EXPECT_FALSE(tweens.IsTweening(hook));
  EXPECT_TRUE(tweens.IsTweening(keeper));
  Run(2);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(keeperMove.IsActive());
  EXPECT_FLOAT_EQ(keeper->transform().position().x, 3);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, TargetDestroyedByAnotherComponentThisFrameGetsNoMoreCallbacks) {
  GameObject* killer = world.CreateObject("killer");
  int calls = 0;
  TweenMoveX(obj, 10, 0.3f).OnComplete([&] { ++calls; });
  killer->AddComponent<Hook>()->onUpdate = [&](Hook& h) {
    // The frame count equals 3 in one frame only, so the object is destroyed once, in the very
    // frame in which its 0.3 s move would otherwise complete.
    if (world.time().frameCount() == 3) world.Destroy(obj);
  };
  Run(0.5f);
  EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, TargetFreedFromItsOwnCallbackStopsTheRest) {
  int after = 0;
  Hook* hook = obj->AddComponent<Hook>();
  // The tween lasts exactly one frame, so update, step and completion callbacks are all due in the
  // same step. The first frees the object and its component at once, and the manager must check
  // the target again before each of the others, which read from that component.
  tweens.ToValue(0.f, 1.f, 0.1f, [](float) {}, hook)
      .OnUpdate([&] { world.DestroyImmediate(obj); })
      .OnStepComplete([&, hook] { after += hook->enabled(); })
      .OnComplete([&, hook] { after += hook->enabled(); });
  world.Step(kStep);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(world.objectCount(), 0u);
}

// ---- handles

// Keeps one pending call in a field, replacing it on every request.
class Waiter : public Component {
 public:
  TweenHandle tw;
  std::vector<int> fired;
  void Request(int id, float seconds) {
    // Without this the earlier call would stay pending and fire as well, since assigning a handle
    // does not end the tween it referred to. On the first request the handle is null and the kill
    // does nothing.
    tw.Kill();
    // Passing this as the target ends the call together with the component, so the captured
    // pointer is not used after the component is gone.
    tw = Tweens(world()).DelayedCall(seconds, [this, id] { fired.push_back(id); }, true, this);
  }
};

TEST_F(TweenTest, AHeldHandleIsKilledBeforeItIsReplaced) {
  Waiter* w = obj->AddComponent<Waiter>();
  w->Request(1, 0.5f);
  Run(0.3f);
  w->Request(2, 0.5f);
  // The time is now 0.7 s. The first request would have fired at 0.5 s, and the second, made at
  // 0.3 s, is due at 0.8 s.
  Run(0.4f);
  EXPECT_TRUE(w->fired.empty());
  Run(0.1f);
  EXPECT_EQ(w->fired, std::vector<int>{2});
  EXPECT_FALSE(w->tw.IsActive());
  w->tw.Kill();  // finished: harmless
  w->tw.Kill(true);
  EXPECT_EQ(w->fired, std::vector<int>{2});
}

TEST_F(TweenTest, HandleOutlivingItsWorldIsHarmless) {
  auto w = std::make_unique<World>();
  TweenHandle h = Tweens(*w).DelayedCall(1, [] {});
  EXPECT_TRUE(h.IsActive());
  w.reset();
  World fresh;  // may reuse the slot of the old manager's anchor
  Tweens(fresh).DelayedCall(1, [] {});
  EXPECT_FALSE(h.IsActive());
  // Setters on a dead handle must do nothing yet still return something that can be chained.
  h.SetDelay(3).OnComplete([] {});
  h.Kill(true);
  EXPECT_EQ(h.Elapsed(), 0);
}

TEST_F(TweenTest, IsTweeningNamesExactlyTheTarget) {
  Hook* hook = obj->AddComponent<Hook>();
  EXPECT_FALSE(tweens.IsTweening(obj));
  TweenMoveX(obj, 1, 1).SetDelay(0.5f);
  // The target is the component, so this call must not count for the object that carries it, even
  // though destroying the object would end both.
  tweens.DelayedCall(3, [] {}, false, hook);
  EXPECT_TRUE(tweens.IsTweening(obj));  // also in its delay, and in the frame it was made
  Run(0.7f);
  EXPECT_TRUE(tweens.IsTweening(obj));
  Run(1);
  EXPECT_FALSE(tweens.IsTweening(obj));
  EXPECT_TRUE(tweens.IsTweening(hook));
  EXPECT_FALSE(tweens.IsTweening(nullptr));
}

TEST_F(TweenTest, ElapsedDurationAndRemaining) {
  TweenHandle h = TweenMoveX(obj, 1, 2).SetDelay(1).SetLoops(3);
  EXPECT_FLOAT_EQ(h.Duration(), 6);
  EXPECT_FLOAT_EQ(h.Duration(false), 2);
  Run(0.5f);
  EXPECT_FLOAT_EQ(h.Elapsed(), 0);
  EXPECT_FLOAT_EQ(h.Remaining(), 6);  // the delay does not count
  // Four seconds have passed, one of them delay. Three seconds of play at 2 s per cycle is one
  // completed cycle plus 1 s of the second.
  Run(3.5f);                          // 3 s of play
  EXPECT_NEAR(h.Elapsed(), 3, 1e-4f);
  EXPECT_NEAR(h.Elapsed(false), 1, 1e-4f);
  EXPECT_EQ(h.CompletedLoops(), 1);
  EXPECT_NEAR(h.Remaining(), 3, 1e-4f);
  Run(3);
  EXPECT_FALSE(h.IsActive());
  // A finished tween reports 0 for its times, so callers that need the duration have to read it
  // while the handle is active.
  EXPECT_EQ(h.Remaining(), 0);
  EXPECT_EQ(h.Duration(), 0);
}

// ---- callbacks changing the set of tweens

TEST_F(TweenTest, CallbacksMayKillAndCreateTweensMidUpdate) {
  std::vector<std::string> log;
  TweenHandle b, self;
  float c = -1;
  tweens.DelayedCall(0.2f, [&] {
    log.push_back("a");
    b.Kill();  // completes later in this same pass otherwise
    tweens.ToValue(0.f, 1.f, 0.1f, [&](float v) { c = v; });
  });
  b = tweens.DelayedCall(0.2f, [&] { log.push_back("b"); });
  self = TweenMoveX(obj, 10, 1).OnUpdate([&] {
    log.push_back("self");
    self.Kill();
  });
  tweens.DelayedCall(0.2f, [&] { log.push_back("d"); });
  Run(0.2f);
  // The self-killing move logs in the first frame and is gone in the second, when the two calls
  // fire in order of creation and the one between them has been killed just before its turn.
  EXPECT_EQ(log, (std::vector<std::string>{"self", "a", "d"}));
  EXPECT_EQ(c, -1.f);  // made during the pass: starts next frame
  world.Step(kStep);
  EXPECT_EQ(c, 1.f);

  // A tween that kills itself from its own completion, and one that replaces
  // its own handle from its callback, as repeating timers do.
  int ticks = 0;
  TweenHandle timer;
  // Held in a named function so that it can schedule itself again through its own reference. The
  // limit on ticks ends the chain: at 3 no further call is made, whether a tick came from a frame
  // or from KillAll(true) below.
  std::function<void()> tick = [&] {
    ++ticks;
    timer.Kill();
    if (ticks < 3) timer = tweens.DelayedCall(0.1f, tick);
  };
  timer = tweens.DelayedCall(0.1f, tick);
  TweenHandle ring;
  ring = tweens.DelayedCall(0.1f, [&] {
    ring.Kill();
    tweens.KillAll(true);  // completes the others, not itself twice
  });
  Run(0.5f);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, CompletionOrderIsCreationOrderEvenWhenSlotsAreReused) {
  std::vector<int> order;
  std::vector<TweenHandle> early;
  for (int i = 0; i < 6; ++i) early.push_back(tweens.DelayedCall(10, [] {}));
  tweens.DelayedCall(0.3f, [&] { order.push_back(0); });
  // Frees six slots that lie before the one of call 0. If updates ran in slot order, calls placed
  // there later would fire ahead of it.
  for (auto& h : early) h.Kill();
  world.Step(kStep);  // the killed ones are freed; their slots come back
  // One frame has passed, so these 0.2 s calls and the older 0.3 s call all fall due in the same
  // frame, and only the order of creation can decide between them.
  for (int i = 1; i <= 4; ++i) tweens.DelayedCall(0.2f, [&order, i] { order.push_back(i); });
  Run(0.2f);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
