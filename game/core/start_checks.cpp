/*
 * Gathers every problem found in the catalogue, pool templates and fonts instead of stopping at
 * the first, so one failed start reports them all. The result is simply whether `error` stayed
 * empty.
 */
#include "game/core/start_checks.h"

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/pool/object_pool.h"
#include "engine/scene/world.h"
#include "engine/text/font_cache.h"
#include "engine/ui/ui_system.h"
#include "game/core/data/database.h"
#include "game/core/game_manager.h"

namespace {

constexpr int kProbeSize = 16;

// Puts line breaks between entries only, so the text neither starts nor ends with one.
void Add(std::string* error, const std::string& line) {
  if (!error->empty()) *error += "\n";
  *error += line;
}

}  // namespace

bool CheckStartAssets(engine::World& world, std::string* error) {
  error->clear();
  // Without a GameManager the catalogue is not checked and adds no error.
  if (GameManager* gm = GameManager::Ins) {
    if (!gm->db || !gm->db->ok()) Add(error, "the item catalogue in " + (world.assetDir() / "data").string() + " could not be read");
    if (gm->db)
      for (const std::string& e : gm->db->errors()) Add(error, e);
  }

  // The pools' templates are built at the first frame; a broken one would only be logged then.
  for (engine::ObjectPool* pool : world.FindComponents<engine::ObjectPool>()) {
    if (pool->templateName.empty()) continue;
    try {
      // Called for its exception alone; the result is dropped.
      world.TemplateJson(pool->templateName);
    } catch (const std::exception& e) {
      Add(error, e.what());
    }
  }

  const std::filesystem::path fonts = world.assetDir() / "fonts";
  const std::filesystem::path list = fonts / "fallbacks.json";
  std::ifstream in(list);
  // With exceptions off, a missing or malformed list gives a value that is not an object, which
  // the next test catches.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!in.is_open() || !doc.is_object()) {
    Add(error, list.string() + ": the list of fonts cannot be read");
  } else {
    // A font can be a key and also appear in several chains; the set has each one opened and
    // reported once.
    std::set<std::string> names;
    for (const auto& [file, chain] : doc.items()) {
      names.insert(file);
      if (chain.is_array())
        for (const auto& n : chain)
          if (n.is_string()) names.insert(n.get<std::string>());
    }
    engine::FontCache& cache = world.Service<engine::UiSystem>().fonts();
    for (const std::string& name : names)
      if (!cache.Get(name, kProbeSize)) Add(error, (fonts / name).string() + ": the font cannot be opened");
  }
  return error->empty();
}
