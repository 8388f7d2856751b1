/*
 * Checks the game's data catalogue in two ways. The shipped data folder is loaded once and its
 * herbs, recipes, items, looks, customers and outfits are compared with each other, with the
 * pictures and templates on disk, and with the indices a new game starts from. Small fixture
 * folders then pin down exact defaults, the language fallback and the wording of load errors. The
 * shipped tests share one load result through a static pointer, made before the first of them and
 * deleted after the last, and read it through a const reference. The fixture tests load their own
 * folder and share nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/data/data_catalogue.h"
#include "game/core/save/new_game.h"
#include "game/production/brewing/caldron.h"

namespace {

namespace fs = std::filesystem;

const fs::path kShippedAssets = fs::path(POTION_TEST_ASSET_DIR);
// Built from kShippedAssets, so it has to stay below it: objects at namespace scope in one source
// are initialised in the order they are written.
const fs::path kShippedData = kShippedAssets / "data";
const fs::path kFixtures = fs::path(POTION_TEST_FIXTURE_DIR);

// Ends each entry with a newline, so a failure message shows one load error per row; an empty list
// gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

class ShippedCatalogue : public ::testing::Test {
 protected:
  // Loads once for the whole group, since parsing the shipped data again for each test would give
  // the same result. The hook is static, so the result has to live in a static member.
  static void SetUpTestSuite() {
    result_ = new CatalogueLoadResult(CatalogueLoader::Load(kShippedData));
  }
  static void TearDownTestSuite() {
    delete result_;
    result_ = nullptr;
  }
  // A fatal failure here keeps the test body from running. That is what lets cat() dereference the
  // optional without a check of its own.
  void SetUp() override {
    ASSERT_TRUE(result_->errors.empty()) << Joined(result_->errors);
    ASSERT_TRUE(result_->catalogue.has_value());
  }
  const DataCatalogue& cat() const { return *result_->catalogue; }

  static CatalogueLoadResult* result_;
};
CatalogueLoadResult* ShippedCatalogue::result_ = nullptr;

TEST_F(ShippedCatalogue, HerbKindsCoverWhatANewGamePlants) {
  const SaveData game = MakeNewGameData();
  // Collects the largest herb kind a new game refers to, whether unlocked or already planted in a
  // plot. Kinds are zero-based indices into the herb list, so a highest kind of 2 needs at least 3
  // herbs, hence the strict comparison below.
  int32_t highest = 0;
  for (int32_t u : game.unlock_herb) highest = std::max(highest, u);
  for (const auto& bed : game.plants)
    for (const auto& plot : bed.tree) highest = std::max(highest, plot.index);
  ASSERT_GT(static_cast<int32_t>(cat().herbs.size()), highest);
  EXPECT_GE(cat().herbs.size(), 8u);

  for (const auto& herb : cat().herbs) {
    SCOPED_TRACE(herb.name);
    EXPECT_EQ(herb.type, ItemType::Herb);
    EXPECT_FALSE(herb.tree.empty());
    EXPECT_GE(herb.addValue, 1);
    EXPECT_GE(herb.price, 10);
    EXPECT_LE(herb.price, 50);
    // The herb list shows the same item the storage and sales look up by name.
    const ItemData* item = cat().FindItem(herb.name);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->price, herb.price);
  }
  // Herbs are bought in kind order, so each costs at least as much as the one before.
  for (std::size_t i = 1; i < cat().herbs.size(); ++i) EXPECT_GE(cat().herbs[i].value, cat().herbs[i - 1].value) << i;
}

TEST_F(ShippedCatalogue, RecipesBrewPotionsFromTwoGrowableHerbs) {
  const SaveData game = MakeNewGameData();
  // Recipes with an index below methLV count as owned further down. The strict comparison
  // therefore demands at least one recipe still to unlock: with methLV at 2 there must be 3 or
  // more.
  ASSERT_GT(cat().recipes.size(), static_cast<std::size_t>(game.methLV));
  std::set<std::string> herbKinds;
  for (const auto& h : cat().herbs) herbKinds.insert(h.name);
  for (const auto& r : cat().recipes) {
    SCOPED_TRACE(r.name);
    // Fatal, because the next lines index ingredients 0 and 1 directly.
    ASSERT_GE(r.ingredients.size(), 2u);
    EXPECT_TRUE(herbKinds.count(r.ingredients[0]));
    EXPECT_TRUE(herbKinds.count(r.ingredients[1]));
    EXPECT_NE(r.ingredients[0], r.ingredients[1]);
    EXPECT_GT(r.time, 0.0f);
    const ItemData* potion = cat().FindItem(r.potionName);
    // Ends the whole test when the potion is missing. The price comparison after this loop
    // dereferences FindItem for the same names without checking, so it depends on this line.
    ASSERT_NE(potion, nullptr) << r.potionName;
    EXPECT_EQ(potion->type, ItemType::Potion);
    EXPECT_GE(potion->price, 40);
    EXPECT_LE(potion->price, 400);
  }
  // Later recipes cost more to unlock, so their potions sell for more.
  for (std::size_t i = 1; i < cat().recipes.size(); ++i)
    EXPECT_GT(cat().FindItem(cat().recipes[i].potionName)->price, cat().FindItem(cat().recipes[i - 1].potionName)->price)
        << cat().recipes[i].name;
  // Recipes follow the order herbs are unlocked: each has a pair of its own (the
  // higher recipe is brewed first, so a shared pair starves the lower one), a
  // recipe's newest herb is never older than the one before's, the first recipe
  // brews from what a new game grows, every recipe a new game owns once the next
  // herb is bought too, and every herb bought after that opens a recipe of its own.
  auto kindOf = [&](const std::string& herb) {
    // Turns a herb name into its kind, which is its position in the herb list and so also its
    // place in the unlock order.
    for (std::size_t k = 0; k < cat().herbs.size(); ++k)
      if (cat().herbs[k].name == herb) return static_cast<int32_t>(k);
    // An unknown name gives -1. The membership checks in the loop above have already recorded a
    // failure for it, so the order checks need no separate handling.
    return int32_t{-1};
  };
  // The highest kind a new game has unlocked, as an index and not a count. The unlock list must
  // not be empty, since max_element would then return the end iterator.
  const int32_t grown = *std::max_element(game.unlock_herb.begin(), game.unlock_herb.end());
  std::set<std::pair<int32_t, int32_t>> pairs;
  // Holds the newer herb of each recipe, meaning the one whose purchase makes that recipe brewable
  // when herbs are bought in kind order.
  std::set<int32_t> opening;
  int32_t newest = 0;
  for (std::size_t i = 0; i < cat().recipes.size(); ++i) {
    const auto& r = cat().recipes[i];
    SCOPED_TRACE(r.name);
    const int32_t a = kindOf(r.ingredients[0]), b = kindOf(r.ingredients[1]);
    // The pair is stored smaller kind first, so the order of the ingredients does not matter. A
    // recipe of kinds 3 and 1 is kept as {1, 3}, and a later one of 1 and 3 makes insert report
    // false.
    EXPECT_TRUE(pairs.insert({std::min(a, b), std::max(a, b)}).second) << "another recipe needs the same two herbs";
    EXPECT_GE(std::max(a, b), newest) << "needs a herb unlocked later than the next recipe's";
    // A running maximum, so one recipe out of order does not lower the bar for those after it.
    // With newer herbs 2, 4, 3, 4 just the third recipe is reported.
    newest = std::max(newest, std::max(a, b));
    opening.insert(std::max(a, b));
    if (i == 0) {
      EXPECT_LE(std::max(a, b), grown) << "a new game cannot brew its first recipe";
    }
    if (static_cast<int32_t>(i) < game.methLV) {
      // One herb beyond the starting ones is allowed here. With grown at 1, a recipe owned from
      // the start may need kind 2 but not kind 3.
      EXPECT_LE(std::max(a, b), grown + 1) << "an owned recipe waits for more than one herb";
    }
  }
  // Starts at grown itself, so the newest herb of a new game must also be the newer half of some
  // recipe. With grown at 1 and 8 herbs, kinds 1 to 7 are checked.
  for (int32_t k = grown; k < static_cast<int32_t>(cat().herbs.size()); ++k)
    EXPECT_TRUE(opening.count(k)) << "buying " << cat().herbs[static_cast<std::size_t>(k)].name << " opens no potion";
}

TEST_F(ShippedCatalogue, EveryPotionBrewsInTheColourOfItsBottle) {
  // The colour each bottle is painted in; a new potion needs its line here.
  const std::map<std::string, std::string> painted{
      {"potion_red_vigor", "red"},         {"potion_blue_calm", "blue"},          {"potion_green_luck", "green"},
      {"potion_yellow_sunshine", "yellow"}, {"potion_purple_dream", "purple"},    {"potion_blue_frost", "blue"},
      {"potion_orange_fire", "orange"},    {"potion_green_growth", "green"},      {"potion_red_love", "red"},
      {"potion_yellow_honey", "yellow"},   {"potion_purple_shadow", "purple"},    {"potion_blue_sky", "blue"},
      {"potion_orange_courage", "orange"}, {"potion_purple_star", "purple"},      {"potion_green_cure", "green"},
      {"potion_red_phoenix", "red"},       {"potion_orange_sunset", "orange"},    {"potion_purple_mystic", "purple"},
      {"potion_yellow_fortune", "yellow"}, {"potion_blue_crystal", "blue"},
  };
  // The table above has twenty names and a recipe outside it fails the test. Together with the
  // uniqueness check below, a minimum of twenty means the recipes and the table have to match one
  // to one.
  ASSERT_GE(cat().recipes.size(), 20u);
  std::set<std::string> brewed;
  for (const auto& r : cat().recipes) {
    brewed.insert(r.potionName);
    auto it = painted.find(r.potionName);
    // Must stay fatal and ahead of the colour check, which reads through the iterator.
    ASSERT_NE(it, painted.end()) << r.potionName << " has no painted colour listed";
    EXPECT_EQ(Caldron::ColorName(r.potionName), it->second) << r.potionName;
  }
  // Each recipe makes a potion of its own; every potion sold has a recipe.
  EXPECT_EQ(brewed.size(), cat().recipes.size());
  // The opposite direction of the loop above: it starts from the items, so a potion that no recipe
  // makes is found too.
  for (const auto& [name, item] : cat().items) {
    if (item.type == ItemType::Potion) {
      EXPECT_TRUE(brewed.count(name)) << name;
    }
  }
}

// Sprite names used by an object template, its children included.
void SpritesOfTemplate(const nlohmann::json& node, std::vector<std::string>& out) {
  // value() hands back an empty array when the key is absent. An object without components or
  // children therefore adds nothing, and that is also where the recursion ends.
  for (const auto& c : node.value("components", nlohmann::json::array()))
    if (c.contains("sprite") && c["sprite"].is_string()) out.push_back(c["sprite"]);
  for (const auto& child : node.value("children", nlohmann::json::array())) SpritesOfTemplate(child, out);
}

// Takes a sprite name without extension and accepts either format, so a picture can change between
// SVG and PNG without touching the data.
bool SpriteExists(const std::string& name) {
  const fs::path dir = kShippedAssets / "sprites";
  return fs::exists(dir / (name + ".svg")) || fs::exists(dir / (name + ".png"));
}

TEST_F(ShippedCatalogue, HerbsAndPotionsHaveTheirPicturesAndObjects) {
  auto checkTemplate = [](const std::string& name) {
    SCOPED_TRACE("template " + name);
    std::ifstream in(kShippedAssets / "templates" / (name + ".json"));
    // A fatal assertion in a lambda returns from the lambda and not from the test. One missing
    // template is recorded and the loops below go on to the next name.
    ASSERT_TRUE(in.good());
    const nlohmann::json t = nlohmann::json::parse(in);
    std::vector<std::string> sprites;
    SpritesOfTemplate(t, sprites);
    EXPECT_FALSE(sprites.empty());
    for (const auto& s : sprites) EXPECT_TRUE(SpriteExists(s)) << s;
  };
  for (const auto& [name, item] : cat().items) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(SpriteExists(item.image)) << item.image;
    // Pictures are required for all items, templates just for herbs and potions. Other item types
    // can have an obj that names no template file without failing here.
    if (item.type == ItemType::Herb || item.type == ItemType::Potion) checkTemplate(item.obj);
  }
  for (const auto& herb : cat().herbs) checkTemplate(herb.tree);
}

TEST_F(ShippedCatalogue, MessagesExistInAllFourLanguages) {
  for (const char* key : {"AttractCustomer", "NotMoney", "NoRecipe", "BuyItem", "UnlockPotion", "UnlockHerb"}) {
    SCOPED_TRACE(key);
    const ConversationScript* m = cat().FindMessage(key);
    ASSERT_NE(m, nullptr);
    std::set<std::string> texts;
    for (const char* lang : {"TH", "EN", "ES", "FR"}) {
      EXPECT_FALSE(m->Text(lang).empty()) << lang;
      texts.insert(m->Text(lang));
    }
    // The set drops equal texts, so a French line copied from the English one leaves 3 entries and
    // fails even though all four are filled in.
    EXPECT_EQ(texts.size(), 4u) << "a language left untranslated";
  }
}

TEST_F(ShippedCatalogue, LookListsCoverTheNewGameRoomObjects) {
  const SaveData game = MakeNewGameData();
  for (const auto& [object, record] : *game.upgradeData) {
    SCOPED_TRACE(object);
    const ItemListData* list = cat().LookListOfObject(object);
    ASSERT_NE(list, nullptr);
    EXPECT_GE(list->items.size(), 2u);
    // Both indices are zero-based positions in the look list, so the list must be longer than the
    // larger one: a currentIndex of 0 with an unlockIndex of 2 needs at least 3 looks.
    EXPECT_GT(static_cast<int32_t>(list->items.size()), std::max(record.currentIndex, record.unlockIndex));
  }
  for (const auto& [name, list] : cat().lookLists) {
    SCOPED_TRACE(name);
    // Starts at 1, which exempts the first look from the price range. Its price still serves as
    // the lower limit for the second look.
    for (std::size_t i = 1; i < list.items.size(); ++i) {
      const ItemData& look = list.items[i];
      EXPECT_GE(look.price, 100) << look.name;
      EXPECT_LE(look.price, 10000) << look.name;
      // Looks are bought in list order: no later look is cheaper.
      EXPECT_GE(look.price, list.items[i - 1].price) << look.name;
    }
  }
}

TEST_F(ShippedCatalogue, CustomerKindsAndOutfitsCoverANewGame) {
  const SaveData game = MakeNewGameData();
  for (int32_t kind : game.unlockedCustomer) EXPECT_LT(kind, static_cast<int32_t>(cat().customers.size()));
  for (const auto& c : cat().customers) EXPECT_FALSE(c.Sprite.empty());

  std::vector<std::string> parts;
  for (const auto& p : cat().outfits) parts.push_back(p.panelName);
  // Compared as a whole vector, so the order and the number of the outfit panels are fixed as well
  // as their names.
  EXPECT_EQ(parts, (std::vector<std::string>{"Hat", "Hair", "Glasses", "Body", "Scarf", "Face", "Eyes"}));
  for (const auto& [part, piece] : game.selectedCharacter) {
    const OutfitPartData* p = cat().FindOutfitPart(part);
    ASSERT_NE(p, nullptr) << part;
    EXPECT_GT(static_cast<int32_t>(p->charPrices.size()), piece) << part;
  }
}

TEST(Catalogue, SmallCatalogueLoadsWithPotionNamesFilled) {
  const CatalogueLoadResult r = CatalogueLoader::Load(kFixtures / "catalogue_min");
  ASSERT_TRUE(r.errors.empty()) << Joined(r.errors);
  // Relies on the loader filling the catalogue whenever it reports no error, as an empty optional
  // must not be dereferenced.
  const DataCatalogue& cat = *r.catalogue;
  ASSERT_EQ(cat.recipes.size(), 3u);
  // A potion name that is empty or absent is filled in by the loader, while a given one is kept.
  // That is why recipes 0 and 2 end up with the same potion by different routes.
  EXPECT_EQ(cat.recipes[0].potionName, "potion_red_a");   // written as ""
  EXPECT_EQ(cat.recipes[1].potionName, "potion_blue_b");  // left out
  EXPECT_EQ(cat.recipes[1].time, 2.0f);                   // default brew time
  EXPECT_EQ(cat.recipes[2].potionName, "potion_red_a");   // given
  EXPECT_EQ(cat.recipes[2].time, 4.5f);

  ASSERT_EQ(cat.herbs.size(), 2u);
  EXPECT_EQ(cat.herbs[1].name, "herb_b");
  EXPECT_EQ(cat.herbs[1].tree, "plant_b");
  EXPECT_EQ(cat.herbs[1].value, 150);
  EXPECT_EQ(cat.herbs[1].addValue, 10);

  const ItemData* potion = cat.FindItem("potion_red_a");
  ASSERT_NE(potion, nullptr);
  EXPECT_EQ(potion->EN.name, "Red");
  EXPECT_EQ(potion->TH.name, "");
  EXPECT_EQ(potion->reward, "");
  EXPECT_EQ(potion->addValue, 1);

  const ItemListData* walls = cat.LookListOfObject("Wall_R");
  ASSERT_NE(walls, nullptr);
  ASSERT_EQ(walls->items.size(), 2u);
  EXPECT_EQ(walls->items[1].name, "look_wall_1");
  EXPECT_EQ(walls->items[1].value, 5);
  // A room object without a mapping gives null instead of some default list, even though another
  // object name beginning with "Wall" does have one.
  EXPECT_EQ(cat.LookListOfObject("Wall_M"), nullptr);

  // at() throws on an index past the end, so a shorter customer list shows up as a test failure
  // and not as a stray read.
  EXPECT_EQ(cat.customers.at(1).Sprite, "customer_b");
  EXPECT_FALSE(cat.customers.at(1).male);
  EXPECT_EQ(cat.FindOutfitPart("Face")->charPrices.at(0).obj, "");
}

TEST(Catalogue, MessageFollowsTheLanguageCode) {
  const CatalogueLoadResult r = CatalogueLoader::Load(kFixtures / "catalogue_min");
  ASSERT_TRUE(r.catalogue.has_value()) << Joined(r.errors);
  const ConversationScript* m = r.catalogue->FindMessage("NotMoney");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Text("TH"), "th-money");
  EXPECT_EQ(m->Text("FR"), "fr-money");
  EXPECT_EQ(m->Text("ES"), "es-money");
  EXPECT_EQ(m->Text("EN"), "en-money");
  // A code with no text of its own falls back to English.
  EXPECT_EQ(m->Text("DE"), "en-money");
}

TEST(Catalogue, FaultsAreReportedByFileAndEntry) {
  const CatalogueLoadResult r = CatalogueLoader::Load(kFixtures / "catalogue_broken");
  EXPECT_FALSE(r.catalogue.has_value());
  // Loading has to go on after a fault: herb_c is reported for two fields at once. An item with a
  // faulty field still counts as present, so herbs.json complains about the type of potion_love
  // and not that it is missing.
  const std::vector<std::string> expected{
      R"(items.json: item "herb_b": field "type": missing)",
      R"(items.json: item "herb_c": field "addValue": missing)",
      R"(items.json: item "herb_c": field "prcie": unknown field)",
      R"(items.json: item "potion_love": field "price": expected integer, got string)",
      R"(items.json: item "potion_love": field "tree": only herb items have a plant)",
      R"(items.json: item "wand_oak": field "type": unknown item type "Sword")",
      R"(items.json: item "look_shelf_0": expected object, got array)",
      R"(herbs.json: herb kind 1 ("potion_love"): item is not of type Herb)",
      R"(herbs.json: herb kind 2 ("herb_gone"): no such item in items.json)",
      R"(herbs.json: herb kind 3: expected string, got number)",
      R"(recipes.json: recipe 0 ("potion_love"): ingredient "herb_nope": no such item in items.json)",
      R"(recipes.json: recipe 1 ("recipe_short"): field "ingredients": needs two herbs)",
      R"(recipes.json: recipe 2 ("recipe_slow"): field "time": expected number, got string)",
      R"(recipes.json: recipe 3 ("recipe_ghost"): potion "potion_ghost": no such item in items.json)",
      R"(recipes.json: recipe 3 ("recipe_ghost"): ingredient "potion_love": not a herb kind of herbs.json)",
      R"(lookLists.json: look list "Wall": look 1: no item "look_wall_missing" in items.json)",
      R"(lookLists.json: look list "Door": has no looks)",
      R"(roomObjects.json: room object "Shelf_M": no look list "Shelf" in lookLists.json)",
      R"(messages.json: message "NotMoney": field "FR": missing)",
      R"(messages.json: message "NoRecipe": missing)",
      R"(customers.json: customer kind 1: field "male": expected boolean, got string)",
  };
  // A working copy, since matched lines are struck out of it. The order of the reports is thereby
  // left open, but their number is not.
  std::vector<std::string> rest = r.errors;
  for (const auto& line : expected) {
    auto it = std::find(rest.begin(), rest.end(), line);
    if (it == rest.end()) {
      ADD_FAILURE() << "not reported: " << line;
    } else {
      // Removes a single occurrence. A fault reported twice leaves its second line behind and
      // fails the size check below.
      rest.erase(it);
    }
  }
  // The one file that is not JSON at all, and nothing else.
  ASSERT_EQ(rest.size(), 1u) << Joined(rest);
  // rfind with position 0 can match just at the start, which makes this a prefix test. The text
  // after the prefix is the detail of the parse failure and is not compared.
  EXPECT_EQ(rest[0].rfind("outfits.json: not valid JSON: ", 0), 0u) << rest[0];
}

TEST(Catalogue, MissingFolderReportsEveryFile) {
  const CatalogueLoadResult r = CatalogueLoader::Load(kFixtures / "no_such_folder");
  EXPECT_FALSE(r.catalogue.has_value());
  // One error for each of the eight data files named in the test above. Checks between files must
  // add nothing when there was nothing to read.
  EXPECT_EQ(r.errors.size(), 8u) << Joined(r.errors);
  for (const auto& line : r.errors) EXPECT_NE(line.find(": cannot open file"), std::string::npos) << line;
}

}  // namespace
