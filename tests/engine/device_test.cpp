// The platform's device facts, the render resolution and the quality levels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/command_line.h"
#include "engine/platform/device.h"
#include "engine/render/quality_settings.h"
#include "engine/scene/world.h"

namespace fs = std::filesystem;
using engine::DeviceInfo;
using engine::DeviceReport;
using engine::Rect;

TEST(DeviceReport, ParsesFactsAndRefusesWhatItCannotRead) {
  DeviceReport r;
  std::string why;
  ASSERT_TRUE(engine::ParseDeviceReport("dpi=420 memory=4096 cpu=1500 safe=0,0,1080,2240", &r, &why)) << why;
  EXPECT_FLOAT_EQ(*r.dpi, 420);
  EXPECT_EQ(*r.memoryMB, 4096);
  EXPECT_EQ(*r.processorMHz, 1500);
  EXPECT_EQ(*r.safeArea, (Rect{0, 0, 1080, 2240}));
  ASSERT_TRUE(engine::ParseDeviceReport("  safe=0,60,1080,2180  ", &r, &why));
  EXPECT_FALSE(r.dpi.has_value()) << "unset facts stay the machine's";

  for (const char* bad : {"", "dpi=", "dpi=abc", "dpi=-3", "memory=1.5", "cpu=nan", "safe=1,2,3", "safe=1,2,3,4,5",
                          "safe=a,0,1,1", "dpi=1 dpi=2", "colour=red", "dpi"}) {
    DeviceReport out;
    std::string error;
    EXPECT_FALSE(engine::ParseDeviceReport(bad, &out, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  engine::CommandLine cl = engine::ParseCommandLine({"--device", "dpi=420 safe=0,0,1080,2240"});
  EXPECT_TRUE(cl.error.empty()) << cl.error;
  EXPECT_FLOAT_EQ(*cl.app.device.dpi, 420);
  EXPECT_NE(engine::ParseCommandLine({"--device", "dpi=x"}).error.find("--device"), std::string::npos);
}

TEST(DeviceInfo, ReportedSafeAreaBecomesInsetsThatFollowTheScreen) {
  engine::World world;
  DeviceInfo& d = world.Service<DeviceInfo>();
  EXPECT_EQ(d.SafeArea(), (Rect{0, 0, 0, 0})) << "no screen yet: an empty area";
  DeviceReport r;
  r.safeArea = Rect{0, 60, 1080, 2180};
  d.Apply(r);  // before the screen size is known
  d.SetScreenSize(1080, 2340);
  EXPECT_EQ(d.SafeArea(), (Rect{0, 60, 1080, 2180}));
  unsigned before = d.changes();
  d.SetScreenSize(1080, 1920);  // a resized window keeps the cut-outs' sizes
  EXPECT_EQ(d.SafeArea(), (Rect{0, 60, 1080, 1760}));
  EXPECT_GT(d.changes(), before);
  EXPECT_EQ(d.displayWidth(), 1080);
  EXPECT_EQ(d.displayHeight(), 2340) << "the display size is taken once";
  d.SetSafeAreaInsets(2000, 0, 0, 0);  // insets wider than the screen
  EXPECT_EQ(d.SafeArea().w, 0);
}

TEST(DeviceInfo, ResolutionIsAFractionOfTheDisplayClampedAndSetOnlyOnChange) {
  engine::World world;
  DeviceInfo& d = world.Service<DeviceInfo>();
  d.SetScreenSize(1080, 2340);
  EXPECT_EQ(d.resolutionWidth(), 1080);
  d.SetResolution(540, 1170, true);
  EXPECT_FLOAT_EQ(d.resolutionScale().x, 0.5f);
  unsigned changes = d.changes();
  d.SetResolution(540, 1170, true);
  EXPECT_EQ(d.changes(), changes);
  d.SetResolution(5000, -4, true);
  EXPECT_EQ(d.resolutionWidth(), 1080);
  EXPECT_EQ(d.resolutionHeight(), 1);
  // A resized window keeps the fraction.
  d.SetScreenSize(540, 960);
  EXPECT_FLOAT_EQ(d.resolutionScale().x, 1.0f);
}

TEST(QualitySettings, LevelsFromProjectDataAndRefusedLevels) {
  fs::path dir = fs::temp_directory_path() / ("potion_quality_" + std::to_string(::getpid()));
  fs::create_directories(dir / "data");
  {
    std::ofstream(dir / "data" / "quality.json")
        << R"({"default": 1, "levels": [{"name": "A", "lightResolution": 0.01, "particleDensity": 7},
                                         {"name": "B", "rasterScale": 0.5}]})";
    engine::World world(dir);
    auto& q = world.Service<engine::QualitySettings>();
    EXPECT_EQ(q.levelCount(), 2);
    EXPECT_EQ(q.level(), 1);
    EXPECT_FLOAT_EQ(q.current().rasterScale, 0.5f);
    EXPECT_FLOAT_EQ(q.at(0).lightResolution, 0.1f) << "kept to what the renderer can draw";
    EXPECT_FLOAT_EQ(q.at(0).particleDensity, 1.0f);
    EXPECT_FALSE(q.SetLevel(2));
    EXPECT_FALSE(q.SetLevel(-1));
    EXPECT_EQ(q.level(), 1);
    EXPECT_TRUE(q.SetLevel(0));
  }
  {
    std::ofstream(dir / "data" / "quality.json") << R"({"default": 9, "levels": [{}]})";
    engine::World world(dir);
    auto& q = world.Service<engine::QualitySettings>();
    EXPECT_EQ(q.levelCount(), 1) << "a bad file gives one full-detail level";
    EXPECT_FLOAT_EQ(q.current().lightResolution, 1.0f);
  }
  fs::remove_all(dir);
}
