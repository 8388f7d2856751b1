/*
 * Checks how a label takes the font, size and material of the player's language, and when: on
 * being enabled, or on the first text written to it, but not at the moment the language changes.
 * The fixture builds a bare world, and a test adds a SaveManager only when it wants a language to
 * be known. Labels are built inside an inactive box, so the test decides when the lookup happens.
 * Further tests fill style tables from the font style assets, compare the Thai font with the
 * game's texts, render four languages to a picture and read small text records from JSON.
 */
#include "game/ui/text/language_selector.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/render/render_components.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_loader.h"
#include "engine/text/font_cache.h"
#include "engine/text/text_renderer.h"
#include "engine/text/utf8.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_renderer.h"
#include "engine/ui/ui_system.h"
#include "game/core/save/save_manager.h"
#include "game/ui/text/text_records.h"
#include "game/ui/text/text_style.h"
#include "game/ui/ui_components.h"
#include "game_test_support.h"

namespace fs = std::filesystem;
using engine::Json;

namespace {

// A label's own look, set on its object before any selector touches it.
const engine::LabelStyle kOwn = [] {
  // Font, size and material all differ from both entries of the table below, so any field that a
  // selector applies is visible.
  engine::LabelStyle s;
  s.font = "NotoSans-Regular.ttf";
  s.fontSize = 30;
  s.material = "Own";
  return s;
}();

// The table most tests use: Thai names a material, English does not.
const Json kThaiEnglish = Json::parse(R"({"lang_style": {
  "TH": {"font": "Loma.ttf", "size": 34, "material": "ThaiOutline"},
  "EN": {"font": "NotoSans-Bold.ttf", "size": 28}
}})");

class LanguageSelectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pointer is static and outlives the world of the test before. Cleared, it lets a test
    // start with no save manager at all, which is a case of its own.
    SaveManager::Ins = nullptr;
    engine::RegisterRenderComponents(engine::ComponentRegistry::Global());
    engine::RegisterUiComponents(engine::ComponentRegistry::Global());
    RegisterUiGameComponents(engine::ComponentRegistry::Global());
    dir = gametest::FreshDataDir("lang");
    world = std::make_unique<engine::World>(POTION_TEST_ASSET_DIR);
    gametest::PrepareWorld(*world, dir);
  }
  void TearDown() override {
    world.reset();
    fs::remove_all(dir);
  }

  // The language is written directly into the live manager, and the manager is returned so that a
  // test can switch it later. Labels that are already open do not react to that write.
  SaveManager* Save(const std::string& lang) {
    auto* sm = world->CreateObject("Main")->AddComponent<SaveManager>();
    sm->lang = lang;
    return sm;
  }

  // A label with its selector inside an inactive box; `table` is scene data.
  template <class Selector>
  Selector* Label(engine::GameObject*& box, const Json& table = kThaiEnglish) {
    // The box is switched off before the label goes into it, so adding the selector does not
    // enable it. Style and table are then complete by the time the test opens the box.
    box = world->CreateObject("Box");
    box->SetActive(false);
    engine::GameObject* g = world->CreateObject("Label", box);
    using L = std::remove_pointer_t<decltype(std::declval<Selector>()._text.get())>;
    // The label type is taken from the selector's own `_text` member, so one helper serves both
    // the canvas and the world selector. The look is set before the selector is added.
    g->AddComponent<L>()->style = kOwn;
    auto* sel = g->AddComponent<Selector>();
    // The table goes in through the same field parsing that scene data uses, so a malformed one
    // throws here.
    engine::ApplyComponentFields(*sel, table, "Label");
    return sel;
  }

  // Switching off first makes this work from either state; activating a box that is already active
  // would not enable its labels again.
  static void Reopen(engine::GameObject* box) {
    box->SetActive(false);
    box->SetActive(true);
  }

  fs::path dir;
  std::unique_ptr<engine::World> world;
};

// The three style fields a selector may change; other fields of the style are not compared.
struct Look {
  std::string font;
  int size;
  std::string material;
};

template <class L>
Look LookOf(const L& label) {
  return {label.style.font, label.style.fontSize, label.style.material};
}

::testing::AssertionResult Is(const Look& got, const Look& want) {
  // Returning an AssertionResult instead of a bool lets a failed EXPECT_TRUE print both looks.
  if (got.font == want.font && got.size == want.size && got.material == want.material)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "label is " << got.font << "/" << got.size << "/" << got.material
                                       << ", want " << want.font << "/" << want.size << "/" << want.material;
}

// Must be kept equal to kOwn by hand, as tests compare untouched labels against it.
const Look kOwnLook{"NotoSans-Regular.ttf", 30, "Own"};

}  // namespace

TEST_F(LanguageSelectorTest, EnablingTakesTheStyleOfTheCurrentLanguage) {
  struct Case {
    const char* lang;
    Look canvas;  // the canvas label after enabling
    Look world;   // the world label: never its material
  };
  // The table has no entry for ES and none for an empty language, so both labels keep their look.
  // The selectors still note the language they looked up, which the `lang` checks below rely on.
  const Case cases[] = {
      {"TH", {"Loma.ttf", 34, "ThaiOutline"}, {"Loma.ttf", 34, "Own"}},
      {"EN", {"NotoSans-Bold.ttf", 28, "Own"}, {"NotoSans-Bold.ttf", 28, "Own"}},  // no material: label keeps its own
      {"ES", kOwnLook, kOwnLook},
      {"", kOwnLook, kOwnLook},
  };
  SaveManager* sm = Save("TH");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    sm->lang = c.lang;
    // Each row builds new labels. On reused ones the ES row would still show the English style,
    // because an unknown language leaves the current style in place.
    engine::GameObject *box1, *box2;
    auto* canvas = Label<LanguageSelector>(box1);
    auto* worldLabel = Label<LanguageSelectorW>(box2);
    box1->SetActive(true);
    box2->SetActive(true);
    EXPECT_TRUE(Is(LookOf(*canvas->_text), c.canvas));
    EXPECT_TRUE(Is(LookOf(*worldLabel->_text), c.world));
    EXPECT_EQ(canvas->lang, c.lang);
    EXPECT_EQ(worldLabel->lang, c.lang);
    // Without this guard at() would throw for the rows whose language is not in the table.
    if (canvas->lang_style.count(c.lang)) {
      EXPECT_EQ(canvas->currentStyle, canvas->lang_style.at(c.lang));
    }
    world->Destroy(box1);
    world->Destroy(box2);
    world->Step(0.016f);
  }
}

TEST_F(LanguageSelectorTest, LabelEnabledBeforeTheSaveManagerWaitsForItsNextEnabling) {
  engine::GameObject* box;
  auto* sel = Label<LanguageSelector>(box);
  // With no save manager, enabling takes the label but finds no language, so `lang` stays empty
  // and the next enabling tries again.
  box->SetActive(true);
  EXPECT_TRUE(Is(LookOf(*sel->_text), kOwnLook));
  EXPECT_EQ(sel->lang, "");

  Save("TH");
  sel->SetText("สวัสดี");  // the label is already taken: a write does not restyle it
  EXPECT_EQ(sel->_text->text, "สวัสดี");
  EXPECT_TRUE(Is(LookOf(*sel->_text), kOwnLook));

  Reopen(box);
  EXPECT_TRUE(Is(LookOf(*sel->_text), Look{"Loma.ttf", 34, "ThaiOutline"}));
  EXPECT_EQ(sel->lang, "TH");
}

TEST_F(LanguageSelectorTest, MissingLanguageKeepsTheCurrentStyleAndSwitchingBackWaitsForEnabling) {
  SaveManager* sm = Save("EN");
  engine::GameObject *box, *wbox;
  auto* sel = Label<LanguageSelector>(box);
  auto* wsel = Label<LanguageSelectorW>(wbox);
  box->SetActive(true);
  wbox->SetActive(true);
  // Font and size come from the EN entry; the material is the label's own because that entry names
  // none.
  const Look english{"NotoSans-Bold.ttf", 28, "Own"};
  ASSERT_TRUE(Is(LookOf(*sel->_text), english));

  for (const char* missing : {"ES", "FR"}) {
    sm->lang = missing;
    Reopen(box);
    Reopen(wbox);
    EXPECT_TRUE(Is(LookOf(*sel->_text), english)) << missing;
    EXPECT_TRUE(Is(LookOf(*wsel->_text), english)) << missing;
    // After a failed lookup the two fields disagree on purpose: `lang` holds the language asked
    // for, `currentStyle` the last one that was found.
    EXPECT_EQ(sel->lang, missing);
    EXPECT_EQ(sel->currentStyle, sel->lang_style.at("EN"));
  }

  sm->lang = "TH";
  sel->SetText("ขอบคุณ");
  wsel->SetText("ขอบคุณ");
  EXPECT_TRUE(Is(LookOf(*sel->_text), english)) << "a change of language does not restyle an open label";
  Reopen(box);
  Reopen(wbox);
  EXPECT_TRUE(Is(LookOf(*sel->_text), Look{"Loma.ttf", 34, "ThaiOutline"}));
  EXPECT_TRUE(Is(LookOf(*wsel->_text), Look{"Loma.ttf", 34, "Own"}));
}

TEST_F(LanguageSelectorTest, FirstWriteIntoAClosedBoxStylesTheLabel) {
  Save("TH");
  engine::GameObject* box;
  auto* sel = Label<LanguageSelector>(box);  // never active yet: not taken
  ASSERT_FALSE(sel->_text);
  // The first write has to do the work of enabling: it takes the label, looks up the language and
  // styles it, all while the box is inactive.
  sel->SetText("ร้านยาวิเศษ");
  ASSERT_TRUE(sel->_text);
  EXPECT_EQ(sel->_text->text, "ร้านยาวิเศษ");
  EXPECT_TRUE(Is(LookOf(*sel->_text), Look{"Loma.ttf", 34, "ThaiOutline"}));
  // Opening the box afterwards finds the language already looked up.
  sel->_text->style = kOwn;
  // `lang` is already TH, so this first enabling applies nothing and the look put back by hand
  // survives. A second styling would bring Loma.ttf back.
  box->SetActive(true);
  EXPECT_TRUE(Is(LookOf(*sel->_text), kOwnLook));
}

TEST_F(LanguageSelectorTest, TextReadsTheLastWrittenValueNotWhatTheLabelShows) {
  Save("EN");
  engine::GameObject *box, *wbox;
  auto* sel = Label<LanguageSelector>(box);
  auto* wsel = Label<LanguageSelectorW>(wbox);
  box->SetActive(true);
  wbox->SetActive(true);
  sel->_text->text = "from the object";
  // Until something goes through SetText the selector reports no text, whatever the label itself
  // shows.
  EXPECT_EQ(sel->text(), "");

  sel->SetText("Sold 1,250");
  wsel->SetText("Sold 1,250");
  sel->_text->text = "changed elsewhere";
  wsel->_text->text = "changed elsewhere";
  EXPECT_EQ(sel->text(), "Sold 1,250");
  EXPECT_EQ(wsel->text(), "Sold 1,250");
  sel->SetText("");
  EXPECT_EQ(sel->text(), "");
  EXPECT_EQ(sel->_text->text, "");
}

TEST_F(LanguageSelectorTest, UnusableStyleEntriesAndMissingLabelsLeaveThingsReadable) {
  Save("TH");
  engine::GameObject* box;
  auto* sel = Label<LanguageSelector>(
      box, Json::parse(R"({"lang_style": {"TH": {"font": "", "size": 0, "material": "ThaiOutline"}}})"));
  box->SetActive(true);
  // Entries are judged field by field: the empty font and the size 0 are ignored, so the label
  // keeps its font and its 30, while the material of the same entry is applied.
  EXPECT_TRUE(Is(LookOf(*sel->_text), Look{"NotoSans-Regular.ttf", 30, "ThaiOutline"}));

  // The capture starts before the selector exists, so attaching it and writing to it may together
  // log just one warning.
  gametest::LogCapture log;
  auto* bare = world->CreateObject("Bare")->AddComponent<LanguageSelector>();
  bare->SetText("no label here");
  EXPECT_EQ(bare->text(), "no label here");
  EXPECT_EQ(log.Count("\"Bare\" has no label for its text"), 1);
}

TEST_F(LanguageSelectorTest, BadStyleTablesAreRejectedWithTheField) {
  engine::GameObject* box;
  auto* sel = Label<LanguageSelector>(box, Json::parse(R"({"lang_style": {"TH": {"font": "Loma.ttf"}}})"));
  EXPECT_EQ(sel->lang_style.at("TH"), (TextStyle{"Loma.ttf", 30, ""})) << "missing keys keep their defaults";
  // In turn: a size that is text, a size that is not whole, an entry that is not an object, and a
  // list in place of the table. The message must name the field so that the faulty scene data can
  // be found.
  for (const char* bad : {R"({"lang_style": {"TH": {"size": "big"}}})", R"({"lang_style": {"TH": {"size": 30.5}}})",
                          R"({"lang_style": {"TH": "Loma.ttf"}})", R"({"lang_style": ["TH"]})"}) {
    try {
      engine::ApplyComponentFields(*sel, Json::parse(bad), "Label");
      ADD_FAILURE() << "accepted " << bad;
    } catch (const engine::AssetError& e) {
      EXPECT_NE(std::string(e.what()).find("lang_style"), std::string::npos) << e.what();
    }
  }
}

TEST_F(LanguageSelectorTest, FillingFromFontStyleAddsMissingLanguagesOnly) {
  engine::GameObject* box;
  const TextStyle handSet{"Loma-Bold.ttf", 50, "Glow"};
  // The hand-set style is turned into JSON and parsed back, so this also covers writing a
  // TextStyle.
  auto* sel = Label<LanguageSelector>(box, Json{{"lang_style", {{"TH", handSet}}}});
  // The codes come sorted from the shipped assets. Adding a language there means updating this
  // list and the count of 4 below.
  ASSERT_EQ(FontStyleCodes(*world), (std::vector<std::string>{"EN", "ES", "FR", "TH"}));

  // Called by name here and directly further down, so the method must stay registered under this
  // name.
  ASSERT_TRUE(sel->InvokeMethod("ApplyFontStyle"));
  ASSERT_EQ(sel->lang_style.size(), 4u);
  EXPECT_EQ(sel->lang_style.at("TH"), handSet);
  for (const char* code : {"EN", "ES", "FR"}) {
    auto db = LoadFontStyleDatabase(*world, code);
    ASSERT_TRUE(db) << code;
    EXPECT_EQ(sel->lang_style.at(code), (TextStyle{db->font, db->size, ""})) << code;
  }
  auto once = sel->lang_style;
  // An entry that was filled in earlier counts as set once it exists. The same edit is made to the
  // copy, so the comparison shows that the second fill changed nothing at all.
  sel->lang_style.at("EN").material = "Edited";
  sel->ApplyFontStyle();
  once.at("EN").material = "Edited";
  EXPECT_EQ(sel->lang_style, once);
}

TEST_F(LanguageSelectorTest, MalformedFontStyleAssetsAreSkippedWithAWarning) {
  fs::path assets = dir / "assets";
  fs::create_directories(assets / "templates" / "FontStyle");
  auto write = [&](const std::string& name, const std::string& body) {
    std::ofstream(assets / "templates" / "FontStyle" / name) << body;
  };
  write("TH.json", R"({"font": "Loma.ttf", "size": 36})");
  // A style without a size is still usable and gets the default of 30.
  write("EN.json", R"({"font": "NotoSans-Regular.ttf"})");
  // This file and the three after it must each be skipped with a single warning and must not stop
  // the others: a size that is text, a size of 0, a list instead of an object, and JSON that
  // breaks off. A size of 0 is refused here, although a scene table may hold one.
  write("ES.json", R"({"font": "NotoSans-Regular.ttf", "size": "big"})");
  write("FR.json", R"({"font": "NotoSans-Regular.ttf", "size": 0})");
  write("DE.json", R"(["NotoSans-Regular.ttf"])");
  write("IT.json", R"({"font": )");
  write("notes.txt", "not a style");
  world->SetAssetDir(assets);

  gametest::LogCapture log;
  engine::GameObject* box;
  // The table starts empty, so whatever it holds afterwards came from the files above.
  auto* sel = Label<LanguageSelector>(box, Json::object());
  sel->ApplyFontStyle();
  EXPECT_EQ(sel->lang_style, (std::map<std::string, TextStyle>{{"TH", {"Loma.ttf", 36, ""}},
                                                                {"EN", {"NotoSans-Regular.ttf", 30, ""}}}));
  for (const char* code : {"ES", "FR", "DE", "IT"})
    EXPECT_EQ(log.Count(std::string("font style \"FontStyle/") + code + "\" cannot be used"), 1) << code;
  // The path would lead to the good TH.json, yet it is refused: the argument has to be a plain
  // code. PT simply has no file.
  EXPECT_FALSE(LoadFontStyleDatabase(*world, "../FontStyle/TH"));
  EXPECT_FALSE(LoadFontStyleDatabase(*world, "PT"));
}

TEST_F(LanguageSelectorTest, GameFontStylesOpenAndTheThaiFontHoldsEveryThaiText) {
  engine::FontCache fonts((fs::path(POTION_TEST_ASSET_DIR) / "fonts").string());
  for (const char* code : {"TH", "EN", "ES", "FR"}) {
    auto db = LoadFontStyleDatabase(*world, code);
    ASSERT_TRUE(db) << code;
    EXPECT_TRUE(fonts.Get(db->font, db->size)) << code << ": " << db->font;
  }
  auto th = LoadFontStyleDatabase(*world, "TH");
  TTF_Font* thai = fonts.Get(th->font, th->size);
  ASSERT_TRUE(thai);

  // Every letter of the Thai block, the digits and the number signs, and
  // whatever the Thai texts of the game data use.
  std::set<char32_t> needed;
  // Two ranges, because the code points U+0E3B to U+0E3E between them are unassigned and no font
  // can be expected to draw them.
  for (char32_t cp = 0x0E01; cp <= 0x0E3A; ++cp) needed.insert(cp);
  for (char32_t cp = 0x0E3F; cp <= 0x0E5B; ++cp) needed.insert(cp);
  for (char c : std::string("0123456789,.-+%")) needed.insert(static_cast<unsigned char>(c));
  // The flag turns on below a "TH" key and stays on for everything nested in it, so in {"TH":
  // {"a": ["ก"]}, "EN": "x"} only ก is collected. It is a std::function because the lambda calls
  // itself.
  std::function<void(const Json&, bool)> walk = [&](const Json& j, bool thaiText) {
    if (j.is_object())
      for (auto it = j.begin(); it != j.end(); ++it) walk(*it, thaiText || it.key() == "TH");
    else if (j.is_array())
      for (const Json& e : j) walk(e, thaiText);
    else if (j.is_string() && thaiText) {
      const std::string s = j.get<std::string>();
      // The index counts bytes, not characters: a Thai letter takes three in UTF-8, so the step is
      // the decoded length, which has to be at least 1 for the loop to end.
      for (size_t i = 0; i < s.size();) {
        auto d = engine::utf8::Decode(s, i);
        // Spaces and control characters such as line breaks need no glyph.
        if (!engine::utf8::IsSpace(d.cp) && d.cp >= 0x20) needed.insert(d.cp);
        i += d.length;
      }
    }
  };
  int files = 0;
  for (const auto& e : fs::directory_iterator(fs::path(POTION_TEST_ASSET_DIR) / "data"))
    if (e.path().extension() == ".json") {
      walk(Json::parse(std::ifstream(e.path())), false);
      ++files;
    }
  // Without this a data folder holding no JSON would let the test pass with no game text read.
  ASSERT_GT(files, 0);
  // Lacking characters are gathered into one string, so a failure lists them all instead of
  // stopping at the first.
  std::string missing;
  for (char32_t cp : needed)
    if (!TTF_GlyphIsProvided32(thai, cp)) engine::utf8::Append(missing, cp);
  EXPECT_EQ(missing, "") << th->font << " lacks these";
}

// The four languages' labels on a phone-sized canvas, saved for a look.
TEST_F(LanguageSelectorTest, FourLanguageLabelsRenderWithoutMissingGlyphs) {
  constexpr int kW = 1080, kH = 1920;
  world->Service<engine::RenderSettings>().SetScreenSize(kW, kH);
  engine::SoftwareScreen screen{kW, kH};
  ASSERT_TRUE(screen.ok());
  engine::Renderer renderer{screen.renderer()};
  // Built on the renderer and not called to draw: RenderFrame below draws the labels through it,
  // so it must exist before that call.
  engine::UiRenderer ui{renderer};

  engine::GameObject* root = world->CreateObject("Canvas");
  root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::RectTransform>();
  // The reference size equals the screen size, so one canvas unit is one pixel and the pixel
  // checks below can use the label positions directly.
  root->AddComponent<engine::CanvasScaler>()->referenceResolution = {1080, 1920};

  struct Row {
    const char* lang;
    const char* text;
  };
  const Row rows[] = {
      {"TH", "ขอบคุณที่มาอุดหนุน ร้านยาวิเศษ 1,250"},
      {"EN", "Thank you for shopping at the Magic Potion Shop 1,250"},
      {"ES", "¡Gracias por comprar en la Tienda de Pociones Mágicas! 1,250"},
      {"FR", "Merci d'être passé à la Boutique des Potions Magiques ! 1 250"},
  };
  SaveManager* sm = Save("TH");
  std::vector<LanguageSelector*> labels;
  // Rows sit 400 apart around the centre of the canvas: 600, 200, -200 and -600, with y pointing
  // up.
  float y = 600;
  for (const Row& row : rows) {
    engine::GameObject* g = world->CreateObject(std::string("Label") + row.lang, root);
    // Kept inactive until its table is filled and the language is set, since enabling is the
    // moment the style is picked.
    g->SetActive(false);
    auto* rt = g->AddComponent<engine::RectTransform>();
    rt->anchorMin = {0.5f, 0.5f};
    rt->anchorMax = {0.5f, 0.5f};
    rt->anchoredPosition = {0, y};
    rt->sizeDelta = {960, 200};
    y -= 400;
    auto* text = g->AddComponent<engine::Text>();
    text->style.alignment = engine::TextAnchor::MiddleCenter;
    auto* sel = g->AddComponent<LanguageSelector>();
    sel->ApplyFontStyle();
    // One manager serves all four labels in turn. The earlier ones keep their style because a
    // change of language does not restyle an open label.
    sm->lang = row.lang;
    g->SetActive(true);
    sel->SetText(row.text);
    labels.push_back(sel);
  }
  world->Step(0.016f);
  renderer.RenderFrame(*world, kW, kH);
  // The picture goes next to the asset directory, not into it.
  fs::path shots = fs::path(POTION_TEST_ASSET_DIR).parent_path() / "ui-shots";
  fs::create_directories(shots);
  EXPECT_TRUE(engine::SaveScreenshotPNG(screen.renderer(), (shots / "language_labels.png").string()));
  EXPECT_EQ(ui.lastStats().texts, 4);

  auto& tr = world->Service<engine::UiSystem>().textRenderer();
  for (size_t i = 0; i < labels.size(); ++i) {
    SCOPED_TRACE(rows[i].lang);
    const engine::Text& label = *labels[i]->_text;
    auto db = LoadFontStyleDatabase(*world, rows[i].lang);
    ASSERT_TRUE(db);
    EXPECT_EQ(label.style.font, db->font);
    EXPECT_EQ(label.style.fontSize, db->size);
    // The text is laid out again with the label's own width of 960, because the layout result
    // reports glyphs the font could not supply.
    engine::TextLayout layout = tr.Layout(label.text, engine::MakeTextOptions(label.style, db->size, 960, true));
    EXPECT_TRUE(layout.ok);
    EXPECT_EQ(layout.missingGlyphs, 0);
    // Each label has ink in its own band of the screen.
    int top = 960 - 600 + static_cast<int>(i) * 400 - 100, ink = 0, solid = 0;
    for (int py = top; py < top + 200; ++py)
      for (int px = 0; px < kW; ++px) {
        SDL_Color c = screen.PixelAt(px, py);
        // Only red is measured. Above 40 counts anything drawn, soft edges included, and above 240
        // only full strokes, which works for light text on a dark background.
        ink += c.r > 40;
        solid += c.r > 240;
      }
    EXPECT_GT(ink, 2000);
    // Enlarged, blurry glyphs would consist mostly of half-bright pixels: with 3000 pixels of ink,
    // more than 1000 must be solid.
    EXPECT_GT(solid, ink / 3) << "glyphs drawn at screen size are solid inside their strokes";
  }
}

TEST(TextRecords, DescriptionAndTitleReadFromSceneData) {
  // Records compare by value. A key left out gives an empty string, as the next check shows, and
  // does not count as an error.
  EXPECT_EQ(Json::parse(R"({"name": "n", "desc": "ขอบคุณ"})").get<DescriptionData>(), (DescriptionData{"n", "ขอบคุณ"}));
  EXPECT_EQ(Json::parse(R"({"desc": "d"})").get<DescriptionData>(), (DescriptionData{"", "d"}));
  EXPECT_EQ(Json::parse(R"({"TH": "ร้านยา", "EN": "Potion Shop"})").get<TitleNameData>(),
            (TitleNameData{"ร้านยา", "Potion Shop"}));
  TitleNameData t{"ก", "A"};
  // Writing a record out and reading it back must give the same record, with the Thai and English
  // names not swapped.
  EXPECT_EQ(Json(t).get<TitleNameData>(), t);
  // A value of the wrong type must throw instead of being converted or dropped, and so must a list
  // where an object belongs.
  EXPECT_THROW(Json::parse(R"({"desc": 3})").get<DescriptionData>(), std::exception);
  EXPECT_THROW(Json::parse(R"(["TH"])").get<TitleNameData>(), std::exception);
}
