#pragma once
#include <string>
#include <vector>

#include "engine/app/app.h"

namespace engine {

// The program's options:
//   --help                this text
//   --headless            no window: software renderer, stepped clock, dummy audio
//   --script FILE         run driver commands from FILE (headless without a
//                         script reads them from standard input)
//   --data-dir DIR        folder of the game's files
//   --seed N              seed of the world's random numbers
//   --device-lang CODE    the device language to report (two letters)
//   --size WxH            screen pixels (window 540x960, headless 1080x1920)
//   --assets DIR          asset folder
//   --verbose             also write the debug lines to the log
//   --dev                 a development run (the developers' aids work)
//   --url-opener CMD      a command that opens web addresses
// Each option with a value also takes the form --option=value.
struct CommandLine {
  AppOptions app;
  bool help = false;
  bool verbose = false;
  std::string script;
  std::string scene;  // empty: the program's own first scene
  std::string cloudUrl;   // the player service's address; empty: the one of this machine
  std::string error;  // not empty: the command line is wrong, and this says why
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
// `sceneHelp` tells what --scene accepts; the program knows its scenes, the engine does not.
std::string CommandLineUsage(const std::string& program, const std::string& sceneHelp);

}  // namespace engine
