/*
 * Turns the program's arguments into a CommandLine, including the AppOptions an App is constructed
 * with, and builds the help text. One loop splits each argument into a name and an optional inline
 * value; the branch for that name then asks takeValue or noValue before it stores anything.
 * Failure is reported through the error text in the result, and nothing is printed here. The help
 * text is written by hand apart from the parser, so a new option needs an edit in both.
 */
#include "engine/app/command_line.h"

#include <charconv>

#include "engine/platform/platform.h"

namespace engine {
namespace {

// Inclusive limit for either side in --size: 16384 passes, 16385 is refused.
constexpr int kMaxSide = 16384;

// True only when the whole text is one number that fits an int: "12px" stops at the p and fails,
// and so does an empty text. A minus sign is accepted, so callers check the range themselves. On
// false, out may still have been written (12 for "12px").
bool ParseInt(std::string_view s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

// The first error ends the loop, but options read before it stay in the result, so callers must
// check error before using the rest. --help does not end the loop, so a later mistake is still
// reported.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  for (size_t i = 0; i < args.size() && cl.error.empty(); ++i) {
    std::string opt = args[i], value;
    bool inlineValue = false;
    if (opt.rfind("--", 0) == 0) {
      // The first = splits, so a value may hold more of them: "--device=dpi=420" gives "--device"
      // and "dpi=420". The value is copied out before opt is cut short.
      size_t eq = opt.find('=');
      if (eq != std::string::npos) {
        value = opt.substr(eq + 1);
        opt.resize(eq);
        inlineValue = true;
      }
    }
    // Advances i past a separate value so the loop does not read it as an option. That value is
    // taken as it stands, even when it begins with dashes. An inline value may be empty
    // ("--script="), hence the checks for empty text in the branches below.
    auto takeValue = [&]() -> bool {
      if (inlineValue) return true;
      if (i + 1 >= args.size()) {
        cl.error = opt + " needs a value";
        return false;
      }
      value = args[++i];
      return true;
    };
    auto noValue = [&]() {
      if (inlineValue) cl.error = opt + " takes no value";
      return !inlineValue;
    };

    if (opt == "--help" || opt == "-h") {
      if (noValue()) cl.help = true;
    } else if (opt == "--verbose") {
      if (noValue()) cl.verbose = true;
    } else if (opt == "--renderer") {
      if (takeValue()) {
        using WR = AppOptions::WindowRenderer;
        if (value == "auto") cl.app.windowRenderer = WR::Auto;
        else if (value == "accelerated") cl.app.windowRenderer = WR::Accelerated;
        else if (value == "software") cl.app.windowRenderer = WR::Software;
        else cl.error = "--renderer takes auto, accelerated or software, not \"" + value + "\"";
      }
    } else if (opt == "--headless") {
      if (noValue()) cl.app.headless = true;
    } else if (opt == "--dev") {
      if (noValue()) cl.app.development = true;
    } else if (opt == "--url-opener") {
      if (takeValue()) {
        if (value.find_first_not_of(" \t") == std::string::npos) cl.error = "--url-opener needs a command";
        cl.app.urlOpener = value;
      }
    } else if (opt == "--script") {
      if (takeValue()) {
        if (value.empty()) cl.error = "--script needs a file";
        cl.script = value;
      }
    } else if (opt == "--data-dir") {
      if (takeValue()) {
        // An empty dataDir means the default folder to App, so an empty value is refused rather
        // than silently choosing that one.
        if (value.empty()) cl.error = "--data-dir needs a folder";
        cl.app.dataDir = value;
      }
    } else if (opt == "--assets") {
      if (takeValue()) {
        if (value.empty()) cl.error = "--assets needs a folder";
        cl.app.assetDir = value;
      }
    } else if (opt == "--cloud-url") {
      if (takeValue()) {
        if (value.empty()) cl.error = "--cloud-url needs an address";
        cl.cloudUrl = value;
      }
    } else if (opt == "--scene") {
      if (takeValue()) {
        if (value.empty()) cl.error = "--scene needs a scene name";
        cl.scene = value;
      }
    } else if (opt == "--seed") {
      if (takeValue()) {
        uint64_t seed = 0;
        auto r = std::from_chars(value.data(), value.data() + value.size(), seed);
        // Parsing as unsigned refuses a minus sign, and a number beyond 64 bits fails as out of
        // range. Seed 0 is valid and differs from giving no seed, because the field is optional.
        if (r.ec != std::errc() || r.ptr != value.data() + value.size())
          cl.error = "--seed needs a whole number >= 0, not \"" + value + "\"";
        else
          cl.app.seed = seed;
      }
    } else if (opt == "--device-lang") {
      if (takeValue()) {
        std::string code = NormalizeLanguageCode(value);
        // The length is tested on the text as typed, so a longer locale name is refused whatever
        // it normalizes to; the normalized code is what gets stored.
        if (value.size() != 2 || code.empty())
          cl.error = "--device-lang needs two letters, like TH or EN, not \"" + value + "\"";
        else
          cl.app.deviceLanguage = code;
      }
    } else if (opt == "--device") {
      if (takeValue()) {
        std::string why;
        if (!ParseDeviceReport(value, &cl.app.device, &why)) cl.error = "--device: " + why;
      }
    } else if (opt == "--size") {
      if (takeValue()) {
        size_t x = value.find_first_of("xX");
        int w = 0, h = 0;
        // For "800x600" x is 3, leaving "800" and "600"; "800x" leaves an empty height, which
        // fails. The npos test must come first, since x + 1 would wrap to 0. Zero is refused
        // because App reads it as "use the default size".
        if (x == std::string::npos || !ParseInt(std::string_view(value).substr(0, x), w) ||
            !ParseInt(std::string_view(value).substr(x + 1), h) || w <= 0 || h <= 0 || w > kMaxSide ||
            h > kMaxSide)
          cl.error = "--size needs WIDTHxHEIGHT in pixels (1 to " + std::to_string(kMaxSide) + "), not \"" + value +
                     "\"";
        else
          cl.app.width = w, cl.app.height = h;
      }
    } else {
      // Quotes args[i] rather than opt, so the message keeps any "=value" part. Arguments without
      // dashes end up here too.
      cl.error = "unknown option \"" + args[i] + "\"";
    }
  }
  return cl;
}

// The window and headless sizes in the text repeat the constants in app.cpp and must change with
// them.
std::string CommandLineUsage(const std::string& program, const std::string& sceneHelp) {
  return "usage: " + program + " [options]\n"
         "  --help               show this text\n"
         "  --verbose            also write the debug lines to the log\n"
         "  --renderer KIND      window drawing: auto (software when OpenGL is a software rasteriser),\n"
         "                       accelerated or software\n"
         "  --headless           run without a window (software renderer, stepped clock, no sound);\n"
         "                       driver commands come from --script or standard input\n"
         "  --script FILE        run the driver commands in FILE\n"
         "  --data-dir DIR       folder of the game's files (default: the system's per-user folder;\n"
         "                       headless: a temporary folder removed at exit)\n"
         "  --seed N             seed of the random numbers\n"
         "  --device-lang CODE   device language to report, two letters (default: the system's)\n"
         "  --size WxH           screen size in pixels (window 540x960, headless 1080x1920)\n"
         "  --device \"FACTS\"     report a device's facts in place of this machine's, e.g.\n"
         "                       \"dpi=420 memory=4096 cpu=1500 safe=0,0,1080,2240\" (safe area: X,Y,W,H\n"
         "                       in screen pixels from the bottom-left corner)\n"
         "  --assets DIR         asset folder (default: the build's, or assets/ next to the program)\n"
         "  --scene NAME         first scene to open (" + sceneHelp + ")\n"
         "  --cloud-url URL      the player service (https, or http to this machine only; default:\n"
         "                       $POTION_CLOUD_URL, else the service of this machine, started when needed)\n"
         "  --dev                development run: the capture aids of the scene work (screenshot key,\n"
         "                       texture snapshots, finger cursor)\n"
         "  --url-opener CMD     open web addresses with CMD (the address is its last argument, no shell)\n"
         "                       instead of the system's browser; headless runs open none without it\n"
         "driver commands, one a line (# starts a comment):\n"
         "  wait SECONDS | frames N | tap PATH | tap-at X Y | drag X1 Y1 X2 Y2 SECONDS | pause | resume\n"
         "  screenshot FILE.png | snapshot PATH | state [PATH ...] | lang CODE | seed N | quit\n";
}

}  // namespace engine
