#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class App;

// One line of a driver script.
//
//   wait SECONDS          run round(SECONDS * 60) frames of 1/60 s
//   frames N              run N frames
//   tap PATH              tap the object at PATH (see Driver)
//   tap-at X Y            tap at screen pixels X, Y
//   drag X1 Y1 X2 Y2 S    press at X1, Y1, move to X2, Y2 over S seconds, release
//   pause / resume        the app goes to the background / comes back
//   screenshot FILE.png   draw the frame and write it as PNG
//   snapshot PATH         run "SnapShot" of a component on the object at PATH
//   state [PATH ...]      one line of JSON on standard output
//   lang CODE             the device language the platform reports from now on
//   seed N                reseed the world's random numbers
//   quit                  pause, then stop (the end of the script does the same)
//
// Words are separated by spaces; "double quotes" keep a path with spaces in
// one word. Blank lines and lines starting with # are skipped, and a word
// starting with # begins a comment to the end of the line.
struct DriverCommand {
  enum class Kind { Wait, Frames, Tap, TapAt, Drag, Pause, Resume, Screenshot, Snapshot, State, Lang, Seed, Quit };
  Kind kind = Kind::Quit;
  int line = 0;
  std::string text;               // the line as written, for messages
  int64_t frames = 0;             // Wait (converted), Frames, Drag (frames it lasts)
  std::vector<std::string> args;  // Tap, Snapshot: path; Screenshot: file; State: paths; Lang: code
  Vec2 at;                        // TapAt, Drag (from)
  Vec2 to;                        // Drag
  uint64_t seed = 0;              // Seed
};

// `s` with its control bytes written out (\t, \r, \n, \x1b, \x00 ...), so a
// message shows what a line held and a terminal shows it as text.
std::string EscapeControlBytes(std::string_view s);

// A line that cannot be parsed or run; what() reads
// `line 3: "jump 2": unknown command "jump"`, control bytes escaped.
class DriverError : public std::runtime_error {
 public:
  DriverError(int line, std::string text, const std::string& message);
  int line() const { return line_; }
  const std::string& text() const { return text_; }

 private:
  int line_;
  std::string text_;
};

// Parses one line; nothing for blank lines and comments. Throws DriverError.
std::optional<DriverCommand> ParseDriverLine(std::string_view line, int lineNumber);
// Parses a whole script, so a bad line stops the run before anything happens.
std::vector<DriverCommand> ParseDriverScript(std::istream& in);

// Runs commands against an App.
//
// `tap PATH` delivers the tap where the object shows on screen (the app's
// screen point hook), through the same routing as a finger: pointer down, up,
// then the tap hook, so whatever lies on top takes it. An object with no place
// on screen (no hook for it, or off screen) gets World::SendTap directly.
//
// `drag` moves one pointer (the mouse's) as a finger would: it goes down, one
// frame runs, it moves on a straight line one step per frame, and it comes up
// at the end point without a frame between the last step and the release, so
// the release carries the last step (a flick glides). A drag never taps.
class Driver {
 public:
  Driver(App& app, std::ostream& out) : app_(app), out_(out) {}

  // Throws DriverError when the command cannot be carried out (no such object,
  // a point off screen, an unwritable screenshot).
  void Execute(const DriverCommand& c);
  // After `quit`, when the window was closed, a stop signal came, or
  // standard output was closed.
  bool finished() const;
  bool outputClosed() const { return outputClosed_; }

 private:
  void RunFrames(int64_t n);

  App& app_;
  std::ostream& out_;
  bool outputClosed_ = false;
};

// Exit codes of a scripted run. A run stopped by a stop signal N (after the
// pause) returns 128 + N, as a shell reports a signal; one whose standard
// output was closed returns 141, the same as for SIGPIPE.
constexpr int kDriverOk = 0, kDriverRunFailed = 1, kDriverBadLine = 2, kDriverOutputClosed = 141;

// Runs a script (parsed whole first), parsed commands, or commands read one by
// one from a stream (standard input), then quits: every end, a bad line's
// included, pauses the app first so the game saves. Messages go to `err`,
// state lines to `out`. A game failing inside a frame ends with
// kDriverRunFailed and no pause.
int RunDriverScript(App& app, std::istream& script, std::ostream& out, std::ostream& err);
int RunDriverCommands(App& app, const std::vector<DriverCommand>& commands, std::ostream& out, std::ostream& err);
int RunDriverStream(App& app, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace engine
