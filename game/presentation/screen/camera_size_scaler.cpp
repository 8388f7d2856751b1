/*
 * Chooses a canvas reference resolution and an orthographic camera size from the camera's aspect.
 * Awake applies the 16:9 scale as a first setting, Start does the real fitting, and Update repeats
 * it whenever the screen size differs from the last one fitted. The group table, `scale` and
 * `camSize` share one index, so a match in the table leads directly to the two values to apply. An
 * aspect found in no group uses the values of a fixed fallback group.
 */
#include "game/presentation/screen/camera_size_scaler.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"

using namespace engine;

// Order matters: the first match wins, and the fallback is an index into this table, so inserting
// or moving a group means checking kFallbackGroup and kGroupCount. Most groups list both landscape
// and portrait ratios, such as 1.5 and 0.6666667, because width / height differs between the two.
const std::array<CameraSizeScaler::AspectGroup, CameraSizeScaler::kGroupCount>& CameraSizeScaler::Groups() {
  static const std::array<AspectGroup, kGroupCount> groups = {{
      {"3_2", {1.5f, 0.6666667f, 0.6668399f, 0.6984925f}, "ratio : 3:2"},
      {"2_1", {2.0f, 0.5f}, "ratio : 2:1"},
      {"4_3", {1.333333f, 0.75f}, "ratio : 4:3"},
      {"5_4", {0.8f}, "ratio : 5:4"},
      {"5_3", {1.666667f, 0.6f}, "ratio : 5:3"},
      {"128_75", {1.706667f, 0.5859375f}, "ratio : 128:75"},
      {"71_40", {1.775f, 0.5633803f}, "ratio : 71:40"},
      {"16_9",
       {1.779167f, 0.5620609f, 1.777778f, 0.5625f, 1.778667f, 0.5622189f, 0.5623701f, 0.5626374f, 0.5627376f},
       "ratio : 16:9"},
      {"8_5", {1.6f, 0.625f}, "ratio : 8:5"},
      {"37_18", {2.055556f, 0.4864865f}, "ratio : 37:18"},
      {"281_135", {0.4804271f, 0.4812834f}, "ratio : 281:135"},
      {"812_375", {2.165333f, 0.4618227f, 0.4620536f, 0.4615385f, 0.4613734f}, "ratio : 812:375, iPhoneX"},
      {"683_512", {1.333984f, 0.749634f, 1.431655f, 1.439024f, 0.6949152f}, "ratio : 683:512, ipad pro"},
      {"19_9",
       {2.111437f, 0.4741474f, 0.4945055f, 2.022222f, 0.4734927f, 0.4736264f, 0.4740331f, 0.4736842f},
       "ratio : 19:9"},
      {"422_195",
       {0.462203f, 2.163551f, 0.4487856f, 2.228235f, 0.4620853f, 2.164103f, 0.4619333f, 2.164815f, 2.164251f,
        2.111111f, 2.166667f, 2.2f, 2.222222f, 0.448505f, 2.22963f, 0.4498525f},
       "ratio : 422:195, 19.5:9, iphone11, iphone12"},
      {"20_9", {0.4663212f, 2.144444f, 0.45f}, "ratio : 20:9"},
      {"94_45", {0.4787234f, 2.088889f}, "ratio : 94:45"},
      {"11_5", {0.4545455f}, "ratio : 11:5"},
      {"22_9", {0.4090909f, 2.444444f}, "ratio : 22:9"},
      {"41_18", {0.4390244f, 2.277778f}, "ratio : 41:18"},
      {"187_180", {0.9625669f, 1.038889f}, "ratio : 187:180"},
  }};
  return groups;
}

namespace {
// Relative comparison in 32-bit floats: about two millionths at an aspect of 2.
bool Approximately(float v, float a) {
  // The tolerance grows with the larger value; the tiny floor keeps it above zero, so that two
  // zeros still compare equal under the strict test below.
  float tol = std::fmax(1e-6f * std::fmax(std::fabs(v), std::fabs(a)),
                        8.0f * std::numeric_limits<float>::denorm_min());
  return std::fabs(v - a) < tol;
}
// Counted from 0 in the table above; it must move along with that entry.
constexpr int kFallbackGroup = 14;  // 422:195
}  // namespace

// Only listed ratios match; there is no nearest choice. A 1080 x 1920 view gives 0.5625 and
// returns 7 (16_9), 1080 x 2340 gives 0.4615385 and returns 11 (812_375), and a square view gives
// 1 and returns -1.
int CameraSizeScaler::MatchGroup(float aspect) {
  const auto& groups = Groups();
  for (int g = 0; g < kGroupCount; ++g)
    for (float v : groups[g].values)
      if (Approximately(v, aspect)) return g;
  return -1;
}

int CameraSizeScaler::GroupIndex(const std::string& key) {
  const auto& groups = Groups();
  for (int g = 0; g < kGroupCount; ++g)
    if (key == groups[g].key) return g;
  return -1;
}

// Sets the defaults for every group, so a group whose fields are not filled in later still has a
// usable scale and size.
CameraSizeScaler::CameraSizeScaler() {
  scale.fill(1.0f);
  camSize.fill(6.0f);
}

void CameraSizeScaler::Visit(FieldVisitor& v) {
  v.Field("showDebug", showDebug);
  v.Field("mainCanvas", mainCanvas);
  v.Field("canvasScaler", canvasScaler);
  v.Field("canvasScaler2", canvasScaler2);
  v.Field("orientation", orientation);
  const auto& groups = Groups();
  for (int g = 0; g < kGroupCount; ++g) {
    // Field names are built from the group's key, for example "ratio3_2_scale" and
    // "ratio3_2_camSize". Changing a key therefore renames its two fields, while changing the
    // order of groups does not.
    std::string base = std::string("ratio") + groups[g].key;
    v.Field((base + "_scale").c_str(), scale[g]);
    v.Field((base + "_camSize").c_str(), camSize[g]);
  }
  v.Field("currentCamSize", currentCamSize);
}

void CameraSizeScaler::Methods(MethodTable& m) { m.Add("SetRatio", [this] { SetRatio(); }); }

// Multiplies the base resolution in `scaler`, which must be set for the orientation first: in
// portrait, a scale of 1.2 gives 1296 x 2304. The second canvas copies the first, so without the
// first neither is changed.
void CameraSizeScaler::ApplyReference(float s) {
  CanvasScaler* cs = canvasScaler.get();
  if (!cs) return;
  cs->referenceResolution = {s * scaler.x, s * scaler.y};
  if (CanvasScaler* cs2 = canvasScaler2.get()) cs2->referenceResolution = cs->referenceResolution;
}

void CameraSizeScaler::Awake() {
  scaler = orientation == ORIENT::PORTRAIT ? Vec2{1080, 1920} : Vec2{1920, 1080};
  // The result is used as an index without a test for -1, so the key "16_9" has to stay in the
  // table.
  curScale = scale[GroupIndex("16_9")];
  ApplyReference(curScale);
}

void CameraSizeScaler::Start() { checkRatio(); }

void CameraSizeScaler::Update() {
  const auto& rs = world().Service<RenderSettings>();
  if (rs.screenWidth() != fittedWidth_ || rs.screenHeight() != fittedHeight_) checkRatio();
}

// Callable by name through Methods. Testing for the camera first means that a call without one
// leaves the recorded screen size as it was.
void CameraSizeScaler::SetRatio() {
  if (Camera::main(world())) checkRatio();
}

void CameraSizeScaler::Log(const std::string& txt) { engine::LogDebug(txt); }

void CameraSizeScaler::checkRatio() {
  const auto& screen = world().Service<RenderSettings>();
  // Recorded before the early return below, so a fitting that finds no canvas scaler or camera is
  // not tried again every frame, only on the next size change or SetRatio call.
  fittedWidth_ = screen.screenWidth();
  fittedHeight_ = screen.screenHeight();
  Camera* cam = Camera::main(world());
  if (!canvasScaler || !cam) return;
  // Worked out again because `orientation` may have changed since Awake.
  scaler = orientation == ORIENT::PORTRAIT ? Vec2{1080, 1920} : Vec2{1920, 1080};
  float a = cam->aspect();
  if (showDebug) {
    char buf[32];
    // Seven significant digits, as in the table, so a logged ratio can be compared with its
    // entries directly.
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(a));
    auto& rs = world().Service<RenderSettings>();
    Log("ratio " + std::string(buf) + " " + std::to_string(rs.screenHeight()) + " " +
        std::to_string(rs.screenWidth()));
  }
  int g = MatchGroup(a);
  if (g >= 0) {
    if (showDebug) Log(Groups()[g].logText);
    if (curScale != scale[g]) {
      curScale = scale[g];
      ApplyReference(curScale);
    }
    if (cam->orthographicSize != camSize[g]) cam->orthographicSize = camSize[g];
  } else {
    if (showDebug) Log("device not match any ratio!!");
    if (cam->orthographicSize != camSize[kFallbackGroup]) cam->orthographicSize = camSize[kFallbackGroup];
    ApplyReference(scale[kFallbackGroup]);
  }
  // Read back from the camera, so it holds the size in force whichever branch ran.
  currentCamSize = cam->orthographicSize;
}

// The inverse of CanvasScale: a canvas scaled by 0.5 gives 2 units per pixel. Only x is read, so
// the canvas is taken to be scaled evenly. A missing scaler or a zero scale gives 1, which avoids
// dividing by zero.
float CameraSizeScaler::MultiplyScale() const {
  CanvasScaler* cs = canvasScaler.get();
  float s = cs ? cs->gameObject()->transform().localScale().x : 1.0f;
  return s != 0 ? 1.0f / s : 1.0f;
}

float CameraSizeScaler::CanvasScale() const {
  CanvasScaler* cs = canvasScaler.get();
  return cs ? cs->gameObject()->transform().localScale().x : 1.0f;
}
