// The platform's web-address opener, picture files, camera snapshots,
// screenshots, the date form of screenshot names and polled keys.
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/command_line.h"
#include "engine/app/driver.h"
#include "engine/core/new_file.h"
#include "engine/platform/input_state.h"
#include "engine/platform/url_opener.h"
#include "engine/render/camera.h"
#include "engine/render/captures.h"
#include "engine/render/image_file.h"
#include "engine/render/render_components.h"
#include "engine/render/renderer.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/world.h"
#include "engine/text/date_format.h"
#include "tests/support/log_capture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Unlike its namesake in the audio tests, this clears the folder without creating it, which leaves
// that to the code under test. It reads the running test's name, so it must be called from a test
// or from SetUp.
fs::path TempDir(const std::string& tag) {
  auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path d = fs::temp_directory_path() /
               ("potion_capture_" + tag + "_" + info->name() + "_" + std::to_string(::getpid()));
  fs::remove_all(d);
  return d;
}

// Binary mode keeps every byte as it is, which the header and size checks need. A file that cannot
// be opened reads as an empty string.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// TGA files have no signature at their start that SDL_image could detect, so their type has to be
// named. The 1 hands the stream over, and it is closed whether or not loading works.
SurfacePtr Loaded(const fs::path& p, const char* type = nullptr) {
  SDL_RWops* rw = SDL_RWFromFile(p.c_str(), "rb");
  if (!rw) return nullptr;
  return SurfacePtr(type ? IMG_LoadTyped_RW(rw, 1, type) : IMG_Load_RW(rw, 1));
}

// A w x h picture, left half opaque red, right half half-transparent blue.
SurfacePtr TestPicture(int w, int h) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // With a width of 32, columns 0 to 15 are red and 16 to 31 are blue.
      Uint32 px = x < w / 2 ? SDL_MapRGBA(s->format, 255, 0, 0, 255) : SDL_MapRGBA(s->format, 0, 0, 255, 128);
      // The pitch is in bytes and may include padding, so it is divided by the 4 bytes of a pixel
      // to find the row.
      static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = px;
    }
  return s;
}

// Converts first, so that a 24-bit picture can be read with the same 4-byte indexing. A picture
// without alpha comes back with alpha 255.
SDL_Color PixelOf(SDL_Surface* s, int x, int y) {
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0));
  Uint32 px = static_cast<const Uint32*>(rgba->pixels)[y * (rgba->pitch / 4) + x];
  SDL_Color c;
  SDL_GetRGBA(px, rgba->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

}  // namespace

// ---------------------------------------------------------------- web addresses

TEST(UrlOpener, OnlyHttpsAndTheStoresOwnSchemesAreOpened) {
  struct Case {
    const char* url;
    bool ok;
  };
  // The accepted forms include a port, a query and a fragment. Refused are other schemes, a scheme
  // in capitals, an empty host or one that starts with a hyphen, a user name before the host, and
  // any space, line break or non-ASCII byte.
  for (Case c : {Case{"https://potionshop.example/store", true}, Case{"https://a.b/x?y=1&z=%20#top", true},
                 Case{"https://host:8443/p", true}, Case{"market://details?id=shop.potion", true},
                 Case{"itms-apps://apps.example/app/id1", true}, Case{"http://potionshop.example/", false},
                 Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false}, Case{"", false},
                 Case{"https://", false}, Case{"https:///path", false}, Case{"https://-x.example/", false},
                 Case{"https://exa mple/", false}, Case{"https://a.example/\n--flag", false},
                 Case{"https://a.example/\xe0\xb8\x81", false}, Case{"-https://a.example", false},
                 Case{"HTTPS://a.example/", false}, Case{"https://user@a.example/", false}, Case{"market://", false}})
    EXPECT_EQ(IsOpenableUrl(c.url), c.ok) << c.url;
  // The characters are all allowed ones, so it is the length alone that refuses this address.
  EXPECT_FALSE(IsOpenableUrl("https://a.example/" + std::string(3000, 'x'))) << "too long";
}

TEST(UrlOpener, TheHandlerSeesOnlyAddressesThatMayBeOpened) {
  World world;
  UrlOpener& opener = world.Service<UrlOpener>();
  std::vector<std::string> seen;
  // The handler takes the place of really opening anything, and its true is what Open reports for
  // an accepted address.
  opener.SetHandler([&](const std::string& url) {
    seen.push_back(url);
    return true;
  });
  testsupport::LogCapture log;
  EXPECT_TRUE(opener.Open("https://potionshop.example/store"));
  EXPECT_FALSE(opener.Open("file:///etc/passwd"));
  EXPECT_FALSE(opener.Open(""));
  // The two refused addresses must never reach the handler, not merely make Open return false.
  EXPECT_EQ(seen, (std::vector<std::string>{"https://potionshop.example/store"}));
  EXPECT_TRUE(log.Contains("not an address to open"));
}

// The command gets the address as one argument, without a shell: quotes and
// semicolons in the address stay text.
TEST(UrlOpener, ACommandGetsTheAddressAsItsLastArgument) {
  fs::path dir = TempDir("opener");
  fs::create_directories(dir);
  fs::path script = dir / "opener.sh", out = dir / "opened.txt";
  {
    std::ofstream s(script);
    // Prints its first two arguments with a bar between them. It appends, so a command that ran
    // twice would leave two lines.
    s << "#!/bin/sh\nprintf '%s|%s\\n' \"$1\" \"$2\" >> \"" << out.string() << "\"\n";
  }
  ::chmod(script.c_str(), 0755);
  {
    World world;
    UrlOpener& opener = world.Service<UrlOpener>();
    // The command is split at runs of spaces, and those at either end are dropped. The script so
    // receives "first" as its first argument and the address as its second.
    opener.UseCommand("  " + script.string() + "   first ");
    EXPECT_TRUE(opener.Open("https://a.example/x?q=';touch${IFS}pwned;'"));
  }  // the opener waits for its command as it goes
  // The quotes, the semicolons and ${IFS} arrive literally; a shell would have split or expanded
  // them.
  EXPECT_EQ(ReadAll(out), "first|https://a.example/x?q=';touch${IFS}pwned;'\n");
  // Had the text been run as a command, touch would have made this file in the working directory.
  EXPECT_FALSE(fs::exists("pwned"));

  World world;
  UrlOpener& opener = world.Service<UrlOpener>();
  testsupport::LogCapture log;
  opener.UseCommand((dir / "no-such-opener").string());
  // A command that cannot be started is reported by Open itself, with a log line that says why.
  EXPECT_FALSE(opener.Open("https://a.example/"));
  EXPECT_TRUE(log.Contains("cannot run the address opener"));
  // With no opener, an allowed address is just logged and still counts as opened.
  opener.UseNone();
  EXPECT_TRUE(opener.Open("https://a.example/only-logged"));
  EXPECT_TRUE(log.Contains("https://a.example/only-logged"));
  fs::remove_all(dir);
}

// ---------------------------------------------------------------- files

TEST(NewFile, NamesKeepToASafeSetOfCharacters) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Characters outside the allowed set become underscores, and dots and spaces are trimmed from
  // the ends. "../../etc/x" turns into ".._.._etc_x" and then loses its leading dots. Replacement
  // goes byte by byte: the four Thai characters take three bytes each in UTF-8 and give twelve
  // underscores. A result may be empty, so callers need a name to fall back on.
  for (Case c : {Case{"Wall_M", "Wall_M"}, Case{"a/b", "a_b"}, Case{"../../etc/x", "_.._etc_x"}, Case{"..", ""},
                 Case{".hidden", "hidden"}, Case{"", ""}, Case{"  ", ""}, Case{"name. ", "name"},
                 Case{"C:\\x", "C__x"}, Case{"line\nbreak", "line_break"}, Case{"ชื่อ", "____________"},
                 Case{"Shop 2-b.v1", "Shop 2-b.v1"}})
    EXPECT_EQ(SafeFileStem(c.in), c.out) << c.in;
  // Stems are cut to 100 characters, which leaves room for a number and an extension within usual
  // file name limits.
  EXPECT_EQ(SafeFileStem(std::string(300, 'a')).size(), 100u);
}

TEST(NewFile, ATakenNameGetsANumberAndTheFolderIsMade) {
  // Neither "deeper" nor "captures" exists yet, so the first write has to make the whole chain.
  fs::path dir = TempDir("newfile") / "deeper" / "captures";
  auto a = WriteNewFile(dir, "shot", ".jpg", "first");
  auto b = WriteNewFile(dir, "shot", ".jpg", "second");
  auto c = WriteNewFile(dir, "shot", ".jpg", "third");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->filename(), "shot.jpg");
  // Numbering starts at 2, since the file without a number counts as the first.
  EXPECT_EQ(b->filename(), "shot-2.jpg");
  EXPECT_EQ(c->filename(), "shot-3.jpg");
  EXPECT_EQ(ReadAll(*a), "first") << "an existing file is never replaced";
  EXPECT_EQ(ReadAll(*c), "third");

  // A planted link under the name is not followed.
  fs::create_symlink("/tmp/potion-not-there", dir / "link.png");
  auto d = WriteNewFile(dir, "link", ".png", "x");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->filename(), "link-2.png");

  std::string error;
  fs::path file = dir / "plain";
  std::ofstream(file) << "x";
  // A folder cannot be made below a regular file, and this holds even for a user whom permissions
  // would not stop.
  EXPECT_FALSE(WriteNewFile(file / "sub", "a", ".png", "x", &error));
  EXPECT_NE(error.find("cannot make the folder"), std::string::npos) << error;
  // Two levels up from "captures" is the folder that TempDir named.
  fs::remove_all(dir.parent_path().parent_path());
}

TEST(ImageFile, JpgIsColourOnlyPngKeepsAlphaTgaEither) {
  fs::path dir = TempDir("encode");
  SurfacePtr pic = TestPicture(32, 16);
  std::string error;

  auto jpg = WriteImageFile(pic.get(), ImageFormat::Jpg, dir, "t", &error);
  ASSERT_TRUE(jpg) << error;
  EXPECT_EQ(jpg->filename(), "t.jpg");
  std::string bytes = ReadAll(*jpg);
  // Checked first because substr and the comparison below need the bytes to be there.
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 3), "\xff\xd8\xff") << "a JPEG starts with its SOI marker";
  SurfacePtr back = Loaded(*jpg);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->format->BytesPerPixel, 3);
  EXPECT_EQ(back->format->Amask, 0u);
  // The point lies well inside the red half, away from the colour edge at column 16 where JPEG
  // compression would blur it.
  SDL_Color red = PixelOf(back.get(), 4, 8);
  EXPECT_GT(red.r, 240);  // quality 100 keeps flat colour close
  EXPECT_LT(red.g + red.b, 30);

  // The same stem is free again under another extension, so this becomes t.png and not t-2.png.
  auto png = WriteImageFile(pic.get(), ImageFormat::Png, dir, "t", &error);
  ASSERT_TRUE(png) << error;
  back = Loaded(*png);
  ASSERT_TRUE(back);
  EXPECT_NE(back->format->Amask, 0u);
  // Column 28 is in the blue half, whose alpha of 128 must survive exactly because PNG is
  // lossless.
  EXPECT_EQ(PixelOf(back.get(), 28, 8).a, 128);
  EXPECT_EQ(PixelOf(back.get(), 2, 8).a, 255);

  auto tga = WriteImageFile(pic.get(), ImageFormat::Tga, dir, "t", &error);
  ASSERT_TRUE(tga) << error;
  bytes = ReadAll(*tga);
  // An 18-byte header plus 32 * 16 pixels of 4 bytes makes 2066 bytes, so there is neither
  // compression nor a footer.
  ASSERT_EQ(bytes.size(), 18u + 32 * 16 * 4);
  EXPECT_EQ(bytes[2], 2);    // uncompressed true colour
  EXPECT_EQ(bytes[16], 32);  // with alpha, as the picture has it
  back = Loaded(*tga, "TGA");
  ASSERT_TRUE(back) << IMG_GetError();
  EXPECT_EQ(back->w, 32);
  SDL_Color c = PixelOf(back.get(), 2, 1);
  EXPECT_EQ(c.r, 255);
  EXPECT_EQ(c.b, 0);
  c = PixelOf(back.get(), 30, 1);
  EXPECT_EQ(c.b, 255);

  // 24-bit TGA from a picture without alpha.
  SurfacePtr rgb(SDL_ConvertSurfaceFormat(pic.get(), SDL_PIXELFORMAT_RGB24, 0));
  auto tga24 = WriteImageFile(rgb.get(), ImageFormat::Tga, dir, "rgb", &error);
  ASSERT_TRUE(tga24);
  bytes = ReadAll(*tga24);
  // With 3 bytes a pixel the size drops to 18 + 1536 = 1554 bytes.
  EXPECT_EQ(bytes.size(), 18u + 32 * 16 * 3);
  EXPECT_EQ(bytes[16], 24);

  std::vector<uint8_t> none;
  // A missing picture is reported as a failure instead of being read.
  EXPECT_FALSE(EncodeImage(nullptr, ImageFormat::Png, none, &error));
  fs::remove_all(dir);
}

// ---------------------------------------------------------------- captures

class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs again for every test against the one global registry, so registering the same
    // components repeatedly has to be harmless.
    RegisterRenderComponents(ComponentRegistry::Global());
    ASSERT_TRUE(screen.ok());
    GameObject* camObj = world.CreateObject("Main Camera");
    camObj->transform().SetPosition({0, 0, -10});
    cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = 2;
    cam->backgroundColor = {0.2f, 0.6f, 0.2f, 1};
    dir = TempDir("snap");
  }
  void TearDown() override { fs::remove_all(dir); }

  // The order matters: the renderer is built from this screen, so the screen must come first and
  // is destroyed after it.
  SoftwareScreen screen{200, 400};
  World world;
  // Points into the world, which owns the camera object; it is valid as long as the world is.
  Camera* cam = nullptr;
  Renderer renderer{screen.renderer()};
  fs::path dir;
};

TEST_F(CaptureTest, ACameraSnapshotIsTheGivenSizeAndReleasesItsTarget) {
  Captures& captures = world.Service<Captures>();
  // Taken before any snapshot, to compare with afterwards.
  const int camW = cam->pixelWidth(), camH = cam->pixelHeight();
  std::string error;
  // Until a renderer is set, a snapshot fails by returning nothing.
  EXPECT_FALSE(captures.SnapshotCamera(*cam, 256, 256, ImageFormat::Png, dir, "t", &error)) << "no renderer yet";
  captures.SetRenderer(&renderer);

  auto png = captures.SnapshotCamera(*cam, 256, 256, ImageFormat::Png, dir, "t", &error);
  ASSERT_TRUE(png) << error;
  EXPECT_EQ(png->filename(), "t.png");
  SurfacePtr back = Loaded(*png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->w, 256);
  EXPECT_EQ(back->h, 256);
  EXPECT_NE(back->format->Amask, 0u) << "PNG snapshots keep alpha";
  SDL_Color bg = PixelOf(back.get(), 128, 128);
  // The background's green of 0.6 is 0.6 * 255 = 153; the slack covers rounding on the way through
  // the renderer.
  EXPECT_NEAR(bg.g, 153, 3);

  // A wide picture from a tall 200 x 400 screen shows that the size comes from the request and not
  // from the screen.
  auto jpg = captures.SnapshotCamera(*cam, 320, 180, ImageFormat::Jpg, dir, "t", &error);
  ASSERT_TRUE(jpg) << error;
  back = Loaded(*jpg);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->w, 320);
  EXPECT_EQ(back->h, 180);
  EXPECT_EQ(back->format->BytesPerPixel, 3) << "JPG snapshots are 24-bit colour";

  // The renderer draws to the screen again, and the camera keeps its own size.
  EXPECT_EQ(SDL_GetRenderTarget(screen.renderer()), nullptr);
  EXPECT_EQ(cam->pixelWidth(), camW);
  EXPECT_EQ(cam->pixelHeight(), camH);

  // A size of zero is refused before any file appears.
  EXPECT_FALSE(captures.SnapshotCamera(*cam, 0, 256, ImageFormat::Png, dir, "z", &error));
  EXPECT_FALSE(fs::exists(dir / "z.png"));
}

// Each snapshot releases its render target and its read-back pixels: after
// a first one (which may set up what every later one shares), more snapshots
// leave no SDL allocation behind.
TEST_F(CaptureTest, SnapshotsReleaseTheirTargetAndPixels) {
  Captures& captures = world.Service<Captures>();
  captures.SetRenderer(&renderer);
  std::string error;
  ASSERT_TRUE(captures.SnapshotCamera(*cam, 128, 128, ImageFormat::Png, dir, "s", &error)) << error;
  // No picture is held by the test at this point, so the count covers just what SDL and the
  // renderer keep.
  const int before = SDL_GetNumAllocations();
  // Covers all three formats, so a leak in one encoder would raise the count as well.
  for (ImageFormat f : {ImageFormat::Jpg, ImageFormat::Png, ImageFormat::Tga, ImageFormat::Jpg, ImageFormat::Png})
    ASSERT_TRUE(captures.SnapshotCamera(*cam, 128, 128, f, dir, "s", &error)) << error;
  EXPECT_EQ(SDL_GetNumAllocations(), before);
  // The warm-up wrote s.png and the loop two more PNG files, s-2.png and s-3.png.
  EXPECT_TRUE(fs::exists(dir / "s-3.png"));
}

TEST_F(CaptureTest, ScreenshotsWaitForTheEndOfTheFrameAndNeverOverwrite) {
  Captures& captures = world.Service<Captures>();
  testsupport::LogCapture log;
  captures.RequestScreenshot(dir, "Screenshot-x", ImageFormat::Jpg);
  // The request is dropped and not kept for later: the final batch below holds two files, not
  // three.
  EXPECT_TRUE(captures.TakeScreenshots().empty());
  EXPECT_TRUE(log.Contains("no screen to capture"));

  int reads = 0;
  // Stands in for the screen and counts its reads.
  captures.SetScreenSource([&](std::string*) {
    ++reads;
    return TestPicture(40, 20);
  });
  captures.RequestScreenshot(dir, "Screenshot-x", ImageFormat::Jpg);
  captures.RequestScreenshot(dir, "Screenshot-x", ImageFormat::Jpg);
  EXPECT_EQ(reads, 0) << "nothing is read before the frame is done";
  std::vector<fs::path> files = captures.TakeScreenshots();
  EXPECT_EQ(reads, 1) << "one read of the screen serves every shot of the frame";
  // Both requests used the same name in the same frame, so the second file gets a number.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].filename(), "Screenshot-x.jpg");
  EXPECT_EQ(files[1].filename(), "Screenshot-x-2.jpg");
  EXPECT_EQ(captures.pendingScreenshots(), 0u);
}

// ---------------------------------------------------------------- dates and keys

TEST(DateFormat, ScreenshotFormInTheDevicesCulture) {
  LocalDateTime d{2025, 3, 5, 14, 3, 9};
  const char* form = "dd-MMMM-yyyy HHmmss";
  // Day, hour, minute and second are padded to two digits, and the hour runs to 23. The culture
  // changes nothing but the month's name.
  EXPECT_EQ(FormatDate(d, form, "en_US.UTF-8"), "05-March-2025 140309");
  // A culture may be written with a hyphen or an underscore, with or without a region, and with an
  // encoding suffix.
  EXPECT_EQ(FormatDate(d, form, "es-ES"), "05-marzo-2025 140309");
  EXPECT_EQ(FormatDate(d, form, "fr"), "05-mars-2025 140309");
  EXPECT_EQ(FormatDate(d, form, "th_TH"), "05-มีนาคม-2025 140309");
  EXPECT_EQ(FormatDate(d, form, "C"), "05-March-2025 140309") << "an unknown culture names months in English";
  // The year is padded to four digits, so 999 becomes 0999.
  EXPECT_EQ(FormatDate({999, 12, 31, 0, 0, 0}, form, "en"), "31-December-0999 000000");
  EXPECT_EQ(FormatDate({2024, 8, 1, 23, 59, 58}, form, "fr"), "01-août-2024 235958");
  // Months run from 1 to 12; a number outside that gives an empty name.
  EXPECT_EQ(MonthName(13, "en"), "");
}

TEST(InputState, KeysCountInTheFrameAfterTheyWentDown) {
  World world;
  InputState& input = world.Service<InputState>();
  const KeyCode space = KeyFromName("Space");
  // Zero stands for no key, which is what unknown and empty names return.
  EXPECT_NE(space, 0);
  EXPECT_EQ(KeyFromName("NoSuchKey"), 0);
  EXPECT_EQ(KeyFromName(""), 0);
  input.KeyDown(space);
  // A key counts as soon as it is reported, and until the next step ends the frame.
  EXPECT_TRUE(input.GetKeyDown(space));
  EXPECT_FALSE(input.GetKeyDown(KeyFromName("F12")));
  world.Step(1.0f / 60.0f);
  EXPECT_FALSE(input.GetKeyDown(space)) << "forgotten after the frame";
  EXPECT_FALSE(input.pointerKnown());
  input.PointerAt({12, 34});
  // Before the first report the position has no meaning, so callers should check this before using
  // it.
  EXPECT_TRUE(input.pointerKnown());
  world.Step(1.0f / 60.0f);
  EXPECT_EQ(input.pointerPosition().x, 12);  // where the pointer is stays known
}

TEST(DriverSnapshot, TheCommandAndTheOptions) {
  // The quotes keep the space inside one argument and are removed from it.
  auto c = ParseDriverLine("snapshot \"DevTools/My Camera\"", 4);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->kind, DriverCommand::Kind::Snapshot);
  EXPECT_EQ(c->args, std::vector<std::string>{"DevTools/My Camera"});
  // The command takes exactly one argument: none and two are both errors.
  EXPECT_THROW(ParseDriverLine("snapshot", 1), DriverError);
  EXPECT_THROW(ParseDriverLine("snapshot a b", 1), DriverError);

  // The value stays a single string with its space; splitting it into words is left to the opener.
  CommandLine cl = ParseCommandLine({"--dev", "--url-opener", "/bin/echo -n"});
  EXPECT_TRUE(cl.error.empty()) << cl.error;
  EXPECT_TRUE(cl.app.development);
  EXPECT_EQ(cl.app.urlOpener, "/bin/echo -n");
  EXPECT_FALSE(ParseCommandLine({}).app.development);
  // A value of spaces alone would leave no command to run, so it is refused while parsing.
  EXPECT_FALSE(ParseCommandLine({"--url-opener", "  "}).error.empty());
  // This option is a plain switch and accepts no value.
  EXPECT_FALSE(ParseCommandLine({"--dev=1"}).error.empty());
}
