/*
 * Turns text lines into DriverCommand values and plays them against an App, one at a time.
 * ParseDriverLine checks words, numbers and limits, so Driver::Execute can use the fields without
 * checking their form again. Three entry points feed the same RunCommands loop through a `next`
 * callback that hands out a pointer to a command, or null at the end: a script parsed whole, a
 * ready list, or a stream parsed line by line. A faulty line travels as DriverError, and
 * RunCommands turns it and other standard exceptions into exit codes. Stop signals are polled
 * between frames and between commands.
 */
#include "engine/app/driver.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <functional>
#include <istream>
#include <ostream>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/stop_signals.h"

namespace engine {
namespace {

constexpr double kStepsPerSecond = 60;
constexpr int64_t kMaxFrames = 100'000'000;  // about 19 days of game time

std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Splits on spaces; "quoted words" may hold spaces; a word starting with # ends the line.
std::vector<std::string> Words(std::string_view s, const std::function<void(const std::string&)>& fail) {
  // `fail` has to throw: after an unclosed quote `end` is npos and the code below could not go on
  // with it. Quotes and # count only at the start of a word, so `a#b` stays one word and a quoted
  // word may begin with #.
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size() || s[i] == '#') break;
    std::string w;
    if (s[i] == '"') {
      size_t end = s.find('"', i + 1);
      if (end == std::string_view::npos) fail("unclosed quote");
      // For `"a b"` at i = 0 the closing quote is at 4, so substr(1, 3) gives `a b`. An empty pair
      // of quotes gives an empty word, which tap and snapshot refuse later.
      w.assign(s.substr(i + 1, end - i - 1));
      i = end + 1;
      if (i < s.size() && s[i] != ' ' && s[i] != '\t') fail("text right after a closing quote");
    } else {
      size_t end = i;
      while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
      w.assign(s.substr(i, end - i));
      i = end;
    }
    out.push_back(std::move(w));
  }
  return out;
}

// True only when the whole word is a number that fits T: `12x` stops before the end, and an
// overflow sets ec. from_chars skips no leading space and takes no plus sign. For floating types
// it accepts `inf` and `nan`, so callers test isfinite as well.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

}  // namespace

std::string EscapeControlBytes(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    // Unsigned, so bytes from 0x80 up (UTF-8 text) are not taken for negative values below 0x20
    // and pass through unchanged.
    const auto b = static_cast<unsigned char>(ch);
    if (ch == '\t') {
      out += "\\t";
    } else if (ch == '\r') {
      out += "\\r";
    } else if (ch == '\n') {
      out += "\\n";
    } else if (b < 0x20 || b == 0x7f) {
      // Two hex digits, high half first: 27 is 0x1b, so b >> 4 is 1 and b & 0xf is 11, which
      // writes \x1b.
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xf];
    } else {
      out += ch;
    }
  }
  return out;
}

// The base class is built before the members, so `text` is still whole when the message reads it
// and is moved into text_ only afterwards.
DriverError::DriverError(int line, std::string text, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ": \"" + EscapeControlBytes(text) +
                         "\": " + EscapeControlBytes(message)),
      line_(line),
      text_(std::move(text)) {}

std::optional<DriverCommand> ParseDriverLine(std::string_view raw, int lineNumber) {
  std::string text(Trim(raw));
  // Throws, so the code after a failed check does not run. The checks below rely on this instead
  // of returning.
  auto fail = [&](const std::string& message) { throw DriverError(lineNumber, text, message); };
  std::vector<std::string> w = Words(text, fail);
  if (w.empty()) return std::nullopt;

  DriverCommand c;
  c.line = lineNumber;
  c.text = text;
  const std::string& name = w[0];
  const size_t n = w.size() - 1;
  // Must come before a command reads w[1] and beyond, since it is what proves those words exist. n
  // leaves out the command's own name.
  auto expectArgs = [&](size_t count, const char* usage) {
    if (n != count) fail(std::string("expected ") + usage);
  };
  auto count = [&](const std::string& s, const char* what) {
    int64_t v = 0;
    if (!ParseNumber(s, v) || v < 0) fail(std::string(what) + " must be a whole number >= 0, not \"" + s + "\"");
    if (v > kMaxFrames) fail(std::string(what) + " is too large");
    return v;
  };

  if (name == "wait") {
    expectArgs(1, "wait SECONDS");
    double s = 0;
    if (!ParseNumber(w[1], s) || !std::isfinite(s) || s < 0)
      fail("seconds must be a number >= 0, not \"" + w[1] + "\"");
    // Tested before rounding, so llround gets a value that fits. 2.5 seconds become 150 frames;
    // 0.004 seconds are 0.24 of a frame and round to none.
    if (s * kStepsPerSecond > static_cast<double>(kMaxFrames)) fail("seconds is too large");
    c.kind = DriverCommand::Kind::Wait;
    c.frames = std::llround(s * kStepsPerSecond);
  } else if (name == "frames") {
    expectArgs(1, "frames N");
    c.kind = DriverCommand::Kind::Frames;
    c.frames = count(w[1], "N");
  } else if (name == "tap") {
    expectArgs(1, "tap PATH");
    if (w[1].empty()) fail("empty path");
    c.kind = DriverCommand::Kind::Tap;
    c.args = {w[1]};
  } else if (name == "tap-at") {
    expectArgs(2, "tap-at X Y");
    float x = 0, y = 0;
    if (!ParseNumber(w[1], x) || !ParseNumber(w[2], y) || !std::isfinite(x) || !std::isfinite(y))
      fail("X and Y must be numbers");
    c.kind = DriverCommand::Kind::TapAt;
    c.at = {x, y};
  } else if (name == "drag") {
    expectArgs(5, "drag X1 Y1 X2 Y2 SECONDS");
    float v[4] = {};
    for (int i = 0; i < 4; ++i)
      if (!ParseNumber(w[static_cast<size_t>(i) + 1], v[i]) || !std::isfinite(v[i])) fail("X1 Y1 X2 Y2 must be numbers");
    double s = 0;
    if (!ParseNumber(w[5], s) || !std::isfinite(s) || s < 0)
      fail("seconds must be a number >= 0, not \"" + w[5] + "\"");
    if (s * kStepsPerSecond > static_cast<double>(kMaxFrames)) fail("seconds is too large");
    c.kind = DriverCommand::Kind::Drag;
    c.at = {v[0], v[1]};
    c.to = {v[2], v[3]};
    // At least one frame, because Execute runs a frame after the press however short the drag is.
    c.frames = std::max<int64_t>(1, std::llround(s * kStepsPerSecond));
  } else if (name == "pause" || name == "resume" || name == "quit") {
    if (n != 0) fail("\"" + name + "\" takes no arguments");
    c.kind = name == "pause" ? DriverCommand::Kind::Pause
             : name == "resume" ? DriverCommand::Kind::Resume
                                : DriverCommand::Kind::Quit;
  } else if (name == "screenshot") {
    expectArgs(1, "screenshot FILE.png");
    const std::string& f = w[1];
    // Only the last four characters are lowered, so `Shot.PNG` passes while the file name keeps
    // its case. A shorter name leaves this empty and fails the test below, as does a bare `.png`.
    auto lower = f.size() >= 4 ? f.substr(f.size() - 4) : std::string();
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lower != ".png" || f.size() == 4) fail("the file must end in .png");
    c.kind = DriverCommand::Kind::Screenshot;
    c.args = {f};
  } else if (name == "snapshot") {
    expectArgs(1, "snapshot PATH");
    if (w[1].empty()) fail("empty path");
    c.kind = DriverCommand::Kind::Snapshot;
    c.args = {w[1]};
  } else if (name == "state") {
    c.kind = DriverCommand::Kind::State;
    // Takes any number of paths, none included, so there is no expectArgs here.
    c.args.assign(w.begin() + 1, w.end());
  } else if (name == "lang") {
    expectArgs(1, "lang CODE");
    std::string code = NormalizeLanguageCode(w[1]);
    // The length is tested on the word as typed, while the command keeps the normalized code.
    if (w[1].size() != 2 || code.empty()) fail("the language must be two letters, like TH or EN");
    c.kind = DriverCommand::Kind::Lang;
    c.args = {code};
  } else if (name == "seed") {
    expectArgs(1, "seed N");
    // The seed is unsigned, so from_chars itself refuses a minus sign, and a number beyond 64 bits
    // fails too.
    if (!ParseNumber(w[1], c.seed)) fail("the seed must be a whole number >= 0, not \"" + w[1] + "\"");
    c.kind = DriverCommand::Kind::Seed;
  } else {
    fail("unknown command \"" + name + "\"");
  }
  return c;
}

std::vector<DriverCommand> ParseDriverScript(std::istream& in) {
  std::vector<DriverCommand> out;
  std::string line;
  // Blank and comment lines count as well, so the number in a message matches the line in the
  // file.
  for (int no = 1; std::getline(in, line); ++no)
    if (auto c = ParseDriverLine(line, no)) out.push_back(std::move(*c));
  return out;
}

bool Driver::finished() const { return app_.quitting() || outputClosed_ || PendingStopSignal() != 0; }

// Looks for quit and stop signals before each frame, so a long wait ends early instead of running
// all its frames.
void Driver::RunFrames(int64_t n) {
  for (int64_t i = 0; i < n && !app_.quitting() && !PendingStopSignal(); ++i) app_.RunFrame();
}

void Driver::Execute(const DriverCommand& c) {
  auto fail = [&](const std::string& message) { throw DriverError(c.line, c.text, message); };
  auto checkOnScreen = [&](Vec2 p) {
    // The left and top edges belong to the screen, the right and bottom ones do not: at a width of
    // 1080, x = 1079.5 passes and x = 1080 fails.
    if (p.x < 0 || p.y < 0 || p.x >= static_cast<float>(app_.width()) || p.y >= static_cast<float>(app_.height()))
      fail("the point lies off the " + std::to_string(app_.width()) + "x" + std::to_string(app_.height()) +
           " screen");
  };
  // Flips y only: on a screen 1920 high, y = 100 from the top becomes 1820 from the bottom.
  auto toScreenPoint = [&](Vec2 px) { return Vec2{px.x, static_cast<float>(app_.height()) - px.y}; };
  using K = DriverCommand::Kind;
  switch (c.kind) {
    case K::Wait:
    case K::Frames:
      RunFrames(c.frames);
      break;
    case K::Tap: {
      GameObject* obj = app_.world().Find(c.args[0]);
      if (!obj) fail("no object \"" + c.args[0] + "\"");
      if (!obj->activeInHierarchy()) LogWarning("tap: \"" + EscapeControlBytes(c.args[0]) + "\" is inactive");
      if (std::optional<Vec2> p = app_.ScreenPointOf(*obj)) {
        app_.Pointer({PointerEvent::Phase::Down, 0, *p});
        app_.Pointer({PointerEvent::Phase::Up, 0, *p});
        // An untaken tap is only a warning and the script goes on, unlike a missing object, which
        // ends the run.
        if (!app_.Tap(*p)) LogWarning("tap: nothing took the tap on \"" + EscapeControlBytes(c.args[0]) + "\"");
      } else {
        app_.world().SendTap(obj);
      }
      break;
    }
    case K::TapAt: {
      // The script counts pixels from the top-left corner, as a picture of the
      // screen does; the game takes screen points (y up).
      checkOnScreen(c.at);
      Vec2 p = toScreenPoint(c.at);
      app_.Pointer({PointerEvent::Phase::Down, 0, p});
      app_.Pointer({PointerEvent::Phase::Up, 0, p});
      app_.Tap(p);
      break;
    }
    case K::Drag: {
      checkOnScreen(c.at);
      checkOnScreen(c.to);
      Vec2 from = toScreenPoint(c.at), to = toScreenPoint(c.to);
      app_.Pointer({PointerEvent::Phase::Down, 0, from});
      RunFrames(1);
      // The press has already used one frame, so the loop adds c.frames - 1. With 3 frames the
      // pointer moves to 1/3 and 2/3 of the way, each followed by a frame, and the end point comes
      // after the loop.
      for (int64_t i = 1; i < c.frames && !app_.quitting(); ++i) {
        float t = static_cast<float>(i) / static_cast<float>(c.frames);
        app_.Pointer({PointerEvent::Phase::Move, 0, Lerp(from, to, t)});
        RunFrames(1);
      }
      app_.Pointer({PointerEvent::Phase::Move, 0, to});
      app_.Pointer({PointerEvent::Phase::Up, 0, to});
      break;
    }
    case K::Pause:
      app_.SetPaused(true);
      break;
    case K::Resume:
      app_.SetPaused(false);
      break;
    case K::Screenshot: {
      std::string error;
      if (!app_.Screenshot(c.args[0], &error)) fail(error);
      break;
    }
    case K::Snapshot: {
      // A developer's capture that nothing in the game calls (a camera into a
      // picture file): its component offers "SnapShot" by name.
      GameObject* obj = app_.world().Find(c.args[0]);
      if (!obj) fail("no object \"" + c.args[0] + "\"");
      bool ran = false;
      // Stops asking after the first component that accepts the call, so one command makes one
      // capture.
      for (const auto& comp : obj->components())
        if (!ran && comp->InvokeMethod("SnapShot")) ran = true;
      if (!ran) fail("nothing on \"" + c.args[0] + "\" takes a snapshot");
      break;
    }
    case K::State:
      out_ << app_.State(c.args).dump() << '\n';
      // Flushed per line, so a reader at the other end of a pipe gets the answer at once and a
      // write failure shows in the test below.
      out_.flush();
      if (!out_) outputClosed_ = true;  // e.g. the reader of a pipe went away
      break;
    case K::Lang:
      app_.SetDeviceLanguage(c.args[0]);
      break;
    case K::Seed:
      app_.world().random().Seed(c.seed);
      break;
    case K::Quit:
      app_.Quit();
      break;
  }
}

namespace {

// Runs commands from `next` until it has none, quit, or a fault; then quits.
template <class Next>
int RunCommands(App& app, Next&& next, std::ostream& out, std::ostream& err) {
  Driver driver(app, out);
  // Kept outside the try block so the handler for game failures can name the command that was
  // running. It is null when the failure came before the first command.
  const DriverCommand* current = nullptr;
  // However the commands end (their end, quit, a stop signal, a closed output,
  // a bad line), the app pauses so the game saves what was played.
  auto end = [&] {
    if (!app.quitting()) app.Quit();
  };
  try {
    while (!driver.finished()) {
      current = next();
      if (!current) break;
      driver.Execute(*current);
    }
    end();
    // Asked before the closed output, so a signal decides the exit code when both happened.
    // SIGTERM, 15, gives 143.
    if (int sig = PendingStopSignal()) return 128 + sig;
    if (driver.outputClosed()) return kDriverOutputClosed;
    return kDriverOk;
  } catch (const DriverError& e) {
    // DriverError is itself a std::exception, so its handler has to stand first. Its message
    // already holds the line number and escaped text and is printed as it is.
    err << e.what() << '\n';
    end();
    return kDriverBadLine;
  } catch (const std::exception& e) {
    // The game itself failed inside a frame: its state is not trusted for a save.
    if (current)
      err << "line " << current->line << ": \"" << EscapeControlBytes(current->text)
          << "\": " << EscapeControlBytes(e.what()) << '\n';
    else
      err << EscapeControlBytes(e.what()) << '\n';
    return kDriverRunFailed;
  }
}

}  // namespace

int RunDriverScript(App& app, std::istream& script, std::ostream& out, std::ostream& err) {
  std::vector<DriverCommand> commands;
  try {
    // Parsing finishes before the first command runs, so a typo on the last line leaves the game
    // unplayed.
    commands = ParseDriverScript(script);
  } catch (const DriverError& e) {
    err << e.what() << '\n';
    return kDriverBadLine;
  }
  return RunDriverCommands(app, commands, out, err);
}

int RunDriverCommands(App& app, const std::vector<DriverCommand>& commands, std::ostream& out, std::ostream& err) {
  size_t i = 0;
  // Hands out pointers into the caller's vector, which must stay unchanged until the run returns.
  return RunCommands(
      app, [&]() -> const DriverCommand* { return i < commands.size() ? &commands[i++] : nullptr; }, out, err);
}

int RunDriverStream(App& app, std::istream& in, std::ostream& out, std::ostream& err) {
  // Holds the command that `next` points to; the following call overwrites it, so the pointer is
  // good for one round only.
  std::optional<DriverCommand> cmd;
  int no = 0;
  std::string line;
  return RunCommands(
      app,
      [&]() -> const DriverCommand* {
        while (std::getline(in, line)) {
          // A bad line throws from here into RunCommands, after the earlier lines have already
          // run: `frames 10` followed by an unknown command plays ten frames and then returns
          // kDriverBadLine.
          cmd = ParseDriverLine(line, ++no);
          if (cmd) return &*cmd;
        }
        return nullptr;
      },
      out, err);
}

}  // namespace engine
