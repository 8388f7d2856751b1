/*
 * Checks the text code from the bottom up: number grouping, UTF-8 clusters, letter-by-letter
 * reveal, font lookup with fallbacks, then layout and drawing. The rendering tests share a fixture
 * with one font cache and a renderer built on it; they lay a string out to inspect its lines and
 * font pieces, or render it and measure the pixels that carry ink. Thai strings recur because
 * marks stacked on a consonant and text without spaces between words break simple cutting and
 * wrapping. The last test writes a sheet of labels for a person to look at.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/text/font_cache.h"
#include "engine/text/number_format.h"
#include "engine/text/text_renderer.h"
#include "engine/text/typewriter.h"
#include "engine/text/utf8.h"

using namespace engine;

namespace {

const std::string kFontDir = std::string(POTION_TEST_ASSET_DIR) + "/fonts";

// Advances by the length Decode reports, so it relies on that being at least 1 even for a
// malformed byte; a zero would loop forever.
std::vector<char32_t> CodePoints(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto d = utf8::Decode(s, i);
    out.push_back(d.cp);
    i += d.length;
  }
  return out;
}

// The starting values lie beyond any pixel, so the first inked one sets all four bounds. With no
// ink the sum stays 0 and the bounds mean nothing, so check the sum first.
struct Ink {
  long long sum = 0;
  int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1;
};

// Reads pixels as 32-bit values with alpha in the top byte, which holds for the ARGB8888 surfaces
// the renderer returns and not for other formats.
Ink InkOf(SDL_Surface* s) {
  Ink ink;
  for (int y = 0; y < s->h; ++y) {
    // The pitch is in bytes and may exceed the width times 4, so the row offset is applied to a
    // byte pointer before the cast.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const int a = static_cast<int>(row[x] >> 24);
      if (a == 0) continue;
      ink.sum += a;
      ink.minX = std::min(ink.minX, x);
      ink.maxX = std::max(ink.maxX, x);
      ink.minY = std::min(ink.minY, y);
      ink.maxY = std::max(ink.maxY, y);
    }
  }
  return ink;
}

class TextRender : public ::testing::Test {
 protected:
  // Must stay declared before the renderer, which is built from it: members are constructed in
  // this order and destroyed in reverse.
  FontCache fonts{kFontDir};
  TextRenderer renderer{fonts};

  // Leaving boxWidth at 0 sets no wrapping width, so tests that do so expect lines to end only at
  // line breaks.
  TextOptions Options(std::string font, int size = 30, int boxWidth = 0) {
    TextOptions o;
    o.font = std::move(font);
    o.sizePx = size;
    o.boxWidth = boxWidth;
    return o;
  }
};

}  // namespace

// The values sit on both sides of each grouping boundary, with and without a sign: -999 must not
// gain a separator after the minus. LLONG_MIN has no positive counterpart in long long, so a
// formatter that simply negates its input overflows on it.
TEST(NumberFormat, N0Table) {
  const struct {
    long long value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {-999, "-999"},
      {-1000, "-1,000"},
      {-1234567, "-1,234,567"},
      {999999, "999,999"},
      {INT_MAX, "2,147,483,647"},
      {INT_MIN, "-2,147,483,648"},
      {LLONG_MIN, "-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatN0(c.value), c.text) << c.value;
}

// Locale names are accepted with a hyphen, with an underscore or as a bare language, and an empty
// name falls back to commas. French groups with a narrow no-break space and Russian with a
// no-break space, so a plain space in the output would fail.
TEST(NumberFormat, SeparatorFollowsCulture) {
  EXPECT_EQ(FormatN0(1234567, NumberCulture::ForLocale("en-US")), "1,234,567");
  EXPECT_EQ(FormatN0(1234567, NumberCulture::ForLocale("th_TH")), "1,234,567");
  EXPECT_EQ(FormatN0(-1234567, NumberCulture::ForLocale("es-ES")), "-1.234.567");
  EXPECT_EQ(FormatN0(12345, NumberCulture::ForLocale("fr")), "12\u202F345");
  EXPECT_EQ(FormatN0(12345, NumberCulture::ForLocale("ru_RU")), "12\u00A0345");
  EXPECT_EQ(FormatN0(12345, NumberCulture::ForLocale("")), "12,345");
  EXPECT_EQ(FormatN0(12345, NumberCulture{"'", "-"}), "12'345");
}

// Bounds are byte offsets and include both 0 and the end of the text. A Thai code point takes 3
// bytes, so a consonant with two marks is one cluster from 0 to 9.
TEST(Utf8, ClustersKeepMarksWithTheirBase) {
  const struct {
    const char* text;
    std::vector<std::size_t> bounds;
  } cases[] = {
      {"ab", {0, 1, 2}},
      {"ที่", {0, 9}},                  // consonant + vowel above + tone mark
      {"กำ", {0, 6}},                   // SARA AM joins its consonant
      {"เก", {0, 3, 6}},                // a leading vowel is a letter of its own
      {"e\xCC\x81x", {0, 3, 4}},        // e + combining acute
      {"\r\nA", {0, 2, 3}},
      {"a\xE0\xB8", {0, 1, 2, 3}},      // truncated sequence: byte by byte
      {"\xE0\xB8\xB4", {0, 3}},         // a lone mark is still one cluster
  };
  for (const auto& c : cases) EXPECT_EQ(utf8::ClusterBoundaries(c.text), c.bounds) << c.text;
}

TEST(Utf8, SanitizeReplacesBrokenSequences) {
  EXPECT_EQ(utf8::Sanitize("ok ราคา"), "ok ราคา");
  // Each bad byte gets its own replacement character, so two bytes give two. The literal is split
  // before b because a hex escape would otherwise take that letter as another digit.
  EXPECT_EQ(utf8::Sanitize("a\xC0\xAF" "b"), "a\uFFFD\uFFFDb");     // overlong '/'
  EXPECT_EQ(utf8::Sanitize("\xED\xA0\x80"), "\uFFFD\uFFFD\uFFFD");  // UTF-16 surrogate
  EXPECT_EQ(utf8::Sanitize("x\xE0\xB8"), "x\uFFFD\uFFFD");
}

TEST(Typewriter, RevealsWholeClustersAtTheRate) {
  Typewriter tw;
  tw.Start("ที่นี่ ok", 10.0);  // letters: ที่ นี่ ' ' o k
  EXPECT_EQ(tw.TotalLetters(), 5u);
  EXPECT_EQ(tw.VisibleText(), "");
  // At 10 letters a second the total time decides: 0.05 s is half a letter and shows nothing, 0.10
  // s shows one, 0.20 s two, and 0.45 s four. The step of -1.0 must be ignored, since the
  // following 0.1 s only reaches the fifth letter, at 0.55 s, if no time was taken back.
  const struct {
    double dt;
    const char* visible;
  } steps[] = {{0.05, ""}, {0.05, "ที่"}, {0.1, "ที่นี่"}, {0.25, "ที่นี่ o"}, {-1.0, "ที่นี่ o"}, {0.1, "ที่นี่ ok"}};
  for (const auto& s : steps) {
    tw.Advance(s.dt);
    EXPECT_EQ(tw.VisibleText(), s.visible);
  }
  EXPECT_TRUE(tw.IsComplete());
}

TEST(Typewriter, PrefixesNeverSplitSequencesOrMarks) {
  // Mixes Thai marks, accented Latin and digits, and ends in the first two bytes of a three-byte
  // sequence.
  const std::string text = "ราคา 1,250 เหรียญ! Élixir à l'œillet, น้ำ\xE0\xB8";
  Typewriter tw;
  // 37 letters a second at 0.013 s a step is about 0.48 letters, so no step can jump over a letter
  // and each possible cut gets looked at.
  tw.Start(text, 37.0);
  std::size_t last = 0;
  for (int i = 0; i < 400 && !tw.IsComplete(); ++i) {
    tw.Advance(0.013);
    const std::string_view v = tw.VisibleText();
    // Text once shown may not shrink, and it must be an exact prefix of the source, bytes
    // included.
    ASSERT_GE(v.size(), last);
    ASSERT_EQ(text.substr(0, v.size()), v);
    last = v.size();
    if (v.size() >= text.size() - 2) continue;  // the broken tail goes byte by byte
    // The cut lies before a new letter: never inside a sequence, never before a mark.
    const auto next = utf8::Decode(text, v.size());
    EXPECT_FALSE(utf8::IsClusterExtender(next.cp)) << "cut before a mark at byte " << v.size();
    if (v.size() > 0) {
      // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80 exactly
      // when the cut falls in the middle of a character.
      EXPECT_NE(static_cast<unsigned char>(text[v.size()]) & 0xC0, 0x80u) << "cut inside a sequence";
    }
  }
  // The broken tail comes out unchanged: the typewriter does not replace malformed bytes.
  EXPECT_EQ(tw.VisibleText(), text);
}

TEST(Typewriter, CompletionIsRaisedExactlyOnce) {
  Typewriter tw;
  int done = 0;
  tw.SetOnComplete([&] { ++done; });

  tw.Start("abc", 100.0);
  // One second at 100 letters a second is far more than three letters need, so this call completes
  // the text; the two calls after it must not report it again.
  tw.Advance(1.0);
  tw.Advance(1.0);
  tw.SkipToEnd();
  EXPECT_EQ(done, 1);

  tw.Start("ยาวิเศษ", 1.0);  // restart re-arms
  // One second at one letter a second shows only the first letter, so completion has to come from
  // SkipToEnd.
  tw.Advance(1.0);
  EXPECT_EQ(done, 1);
  tw.SkipToEnd();
  EXPECT_EQ(tw.VisibleText(), "ยาวิเศษ");
  tw.SkipToEnd();
  tw.Advance(10.0);
  EXPECT_EQ(done, 2);

  tw.Start("", 5.0);  // nothing to show: completes on the first step
  EXPECT_EQ(done, 2);
  tw.Advance(0.0);
  EXPECT_EQ(done, 3);

  // A rate of 0 shows the whole text at once instead of never, but completion still waits for the
  // first Advance, even one of no duration.
  tw.Start("instant", 0.0);
  tw.Advance(0.0);
  EXPECT_EQ(tw.VisibleText(), "instant");
  EXPECT_EQ(done, 4);
}

TEST(Typewriter, CallbackMayStartTheNextText) {
  Typewriter tw;
  std::vector<std::string> shown;
  tw.SetOnComplete([&] {
    // Copied into a string before Start below replaces the text being shown.
    shown.emplace_back(tw.VisibleText());
    // The size check stops the chain after one restart; without it each completion would start
    // "second" again.
    if (shown.size() == 1) tw.Start("second", 100.0);
  });
  tw.Start("first", 100.0);
  // Start is called from inside this Advance, which must not then mark the new text as complete or
  // overwrite its state. The second call finishes "second", and the third must add nothing.
  tw.Advance(1.0);
  tw.Advance(1.0);
  tw.Advance(1.0);
  EXPECT_EQ(shown, (std::vector<std::string>{"first", "second"}));
}

TEST(FontCacheTest, OpensLazilyOnceAndRejectsPaths) {
  FontCache fonts(kFontDir);
  EXPECT_EQ(fonts.OpenCount(), 0u);
  TTF_Font* a = fonts.Get("Loma.ttf", 24);
  ASSERT_NE(a, nullptr);
  // File, size and style together identify an open font: the same three give the same pointer, and
  // a change in size or style opens another, which makes three in all.
  EXPECT_EQ(fonts.Get("Loma.ttf", 24), a);
  EXPECT_NE(fonts.Get("Loma.ttf", 25), a);
  EXPECT_NE(fonts.Get("Loma.ttf", 24, TTF_STYLE_BOLD), a);
  EXPECT_EQ(fonts.OpenCount(), 3u);
  // This path leads back to a font that does exist, so the null result shows that the path form
  // itself is refused. None of the failing calls may raise the open count.
  EXPECT_EQ(fonts.Get("../fonts/Loma.ttf", 24), nullptr);
  EXPECT_EQ(fonts.Get("/usr/share/fonts/truetype/tlwg/Loma.ttf", 24), nullptr);
  EXPECT_EQ(fonts.Get("NoSuchFont.ttf", 24), nullptr);
  EXPECT_EQ(fonts.Get("Loma.ttf", 0), nullptr);
  EXPECT_EQ(fonts.OpenCount(), 3u);
}

TEST(FontCacheTest, FallbackFileIsReadAndBadFilesRejected) {
  FontCache fonts(kFontDir);
  EXPECT_EQ(fonts.Fallbacks("NotoSansThai-Regular.ttf"), std::vector<std::string>{"NotoSans-Regular.ttf"});
  // The chain holds the requested font and its one fallback.
  EXPECT_EQ(fonts.Chain("NotoSansThai-Regular.ttf", 20).size(), 2u);

  const auto path = std::filesystem::temp_directory_path() / "potion_bad_fallbacks.json";
  // The four faults are text that is not JSON, a top level that is not an object, a value that is
  // not a list, and a list entry that is not a string.
  for (const char* bad : {"{ not json", "[1,2]", R"({"Loma.ttf": "NotoSans-Regular.ttf"})", R"({"Loma.ttf": [3]})"}) {
    std::ofstream(path) << bad;
    EXPECT_FALSE(fonts.LoadFallbacks(path.string())) << bad;
  }
  std::filesystem::remove(path);
  // A failed load must keep the previous table whole, though several of the bad files name this
  // very font.
  EXPECT_EQ(fonts.Fallbacks("Loma.ttf"), std::vector<std::string>{"NotoSans-Regular.ttf"});  // unchanged
  EXPECT_FALSE(fonts.LoadFallbacks((std::filesystem::temp_directory_path() / "potion_none.json").string()));
}

// Every code point of a laid-out line must be drawn by a font that has it.
static void ExpectAllGlyphsProvided(const TextLayout& layout) {
  for (const TextLine& line : layout.lines) {
    for (const TextPiece& piece : line.pieces) {
      for (char32_t cp : CodePoints(piece.text)) {
        // Each piece carries the font chosen for it, so a character is checked against that font
        // and not against the one requested.
        EXPECT_TRUE(TTF_GlyphIsProvided32(piece.font, cp)) << "U+" << std::hex << static_cast<unsigned>(cp);
      }
    }
  }
}

TEST_F(TextRender, ThaiPriceLabelHasInkAndNoMissingGlyphs) {
  const std::string label = "ราคา 1,250 เหรียญ";
  for (const char* font : {"Loma.ttf", "NotoSansThai-Regular.ttf", "NotoSans-Regular.ttf", "Loma-Bold.ttf"}) {
    SCOPED_TRACE(font);
    const TextLayout layout = renderer.Layout(label, Options(font));
    ASSERT_TRUE(layout.ok);
    EXPECT_EQ(layout.missingGlyphs, 0);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.lines[0].text, label);
    ExpectAllGlyphsProvided(layout);

    const RenderedText r = renderer.Render(label, Options(font));
    ASSERT_NE(r.surface, nullptr);
    EXPECT_EQ(r.surface->format->format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(r.missingGlyphs, 0);
    // Demands as much ink as 100 fully opaque pixels, which rules out a blank surface or a few
    // stray dots without depending on exact glyph shapes.
    EXPECT_GT(InkOf(r.surface.get()).sum, 255 * 100);
  }
}

TEST_F(TextRender, FallbackChainFillsGlyphsTheThaiFontLacks) {
  // Noto Sans Thai has no Latin digits or comma: alone it would draw boxes.
  const std::string label = "ราคา 1,250 เหรียญ";
  const TextLayout withChain = renderer.Layout(label, Options("NotoSansThai-Regular.ttf"));
  ASSERT_EQ(withChain.lines.size(), 1u);
  // A line is cut into pieces where the font changes, so a label that needs the fallback has at
  // least two.
  EXPECT_GE(withChain.lines[0].pieces.size(), 2u);
  EXPECT_EQ(withChain.missingGlyphs, 0);

  // Emptying the list leaves the Thai font by itself. The characters it lacks are counted and stay
  // in its single piece, and the layout does not fail.
  fonts.SetFallbacks("NotoSansThai-Regular.ttf", {});
  const TextLayout alone = renderer.Layout(label, Options("NotoSansThai-Regular.ttf"));
  EXPECT_EQ(alone.missingGlyphs, 5);  // 1 , 2 5 0
  EXPECT_EQ(alone.lines[0].pieces.size(), 1u);
}

TEST_F(TextRender, EnglishWrapsAtSpacesWithinTheBox) {
  const std::string sentence = "The witch stirs the bubbling cauldron while the moon rises over the quiet herb garden";
  const TextLayout layout = renderer.Layout(sentence, Options("NotoSans-Regular.ttf", 30, 300));
  ASSERT_GE(layout.lines.size(), 3u);
  std::string joined;
  for (const TextLine& line : layout.lines) {
    EXPECT_LE(line.width, 300) << line.text;
    EXPECT_GT(line.width, 0);
    EXPECT_NE(line.text.front(), ' ');
    EXPECT_NE(line.text.back(), ' ');
    // The space at a break belongs to neither line, so joining the lines with one space each must
    // rebuild the sentence exactly.
    joined += (joined.empty() ? "" : " ") + line.text;
  }
  EXPECT_EQ(joined, sentence);  // broken only at spaces, nothing lost

  const RenderedText r = renderer.Render(sentence, Options("NotoSans-Regular.ttf", 30, 300));
  ASSERT_NE(r.surface, nullptr);
  // The surface takes the width of the box, not that of its longest line.
  EXPECT_EQ(r.surface->w, 300);
  EXPECT_EQ(r.lineCount, static_cast<int>(layout.lines.size()));
  EXPECT_EQ(r.surface->h, layout.height);
  EXPECT_GT(layout.height, 2 * layout.lineHeight);
}

TEST_F(TextRender, LineBreaksAndOverlongWords) {
  EXPECT_EQ(renderer.Layout("Open\nShop", Options("NotoSans-Regular.ttf")).lines.size(), 2u);
  // The \r\n pair is one break and the following \n another, so an empty line stands between the
  // two words.
  EXPECT_EQ(renderer.Layout("Open\r\n\nShop", Options("NotoSans-Regular.ttf")).lines.size(), 3u);
  EXPECT_EQ(renderer.Layout("ร้านยา\nเปิดแล้ว", Options("Loma.ttf", 30, 1000)).lines.size(), 2u);

  // A word wider than the box is broken between letters rather than overflowing.
  const std::string word = "Supercalifragilisticexpialidocious";
  const TextLayout layout = renderer.Layout(word, Options("NotoSans-Regular.ttf", 30, 120));
  ASSERT_GE(layout.lines.size(), 3u);
  std::string joined;
  for (const TextLine& line : layout.lines) {
    EXPECT_LE(line.width, 120);
    joined += line.text;
  }
  // Joined without anything in between: breaking a word adds no hyphen and drops no letter.
  EXPECT_EQ(joined, word);
}

TEST_F(TextRender, ThaiWrapsBetweenLettersWithinTheBox) {
  const std::string text = "ขอบคุณที่เล่นเกมร้านขายยาวิเศษของเรานะคะ หวังว่าจะสนุกกับการปรุงยาทุกวัน";
  for (const char* font : {"Loma.ttf", "NotoSansThai-Regular.ttf"}) {
    SCOPED_TRACE(font);
    const TextLayout layout = renderer.Layout(text, Options(font, 32, 260));
    ASSERT_GE(layout.lines.size(), 3u);
    std::string joined;
    for (const TextLine& line : layout.lines) {
      EXPECT_LE(line.width, 260) << line.text;
      const std::vector<char32_t> cps = CodePoints(line.text);
      ASSERT_FALSE(cps.empty());
      // A line may not open with a mark whose consonant is on the line before, nor end with a
      // leading vowel, which is written ahead of the consonant it belongs to. The vowel tested
      // last takes its own space after a consonant, so it is checked separately from the marks.
      EXPECT_FALSE(utf8::IsClusterExtender(cps.front())) << line.text;
      EXPECT_FALSE(utf8::IsThaiLeadingVowel(cps.back())) << line.text;
      EXPECT_NE(cps.front(), U'า') << line.text;
      joined += line.text;
    }
    // Nothing lost: only the space a line may have been broken at goes.
    const auto noSpaces = [](std::string s) { return std::erase(s, ' '), s; };
    // Spaces are removed from both sides because one dropped at a break leaves no trace in the
    // joined text.
    EXPECT_EQ(noSpaces(joined), noSpaces(text));
    ExpectAllGlyphsProvided(layout);
  }
}

TEST_F(TextRender, ZeroWidthSpaceIsABreakAndDrawsNothing) {
  const TextLayout one = renderer.Layout("ยา\u200Bวิเศษ", Options("NotoSansThai-Regular.ttf"));
  ASSERT_EQ(one.lines.size(), 1u);
  // The zero width space is gone from the line's text, so it can neither count as a glyph the font
  // lacks nor draw a box.
  EXPECT_EQ(one.lines[0].text, "ยาวิเศษ");
  EXPECT_EQ(one.missingGlyphs, 0);
}

TEST_F(TextRender, AlignsInsideTheBox) {
  const struct {
    HAlign h;
    VAlign v;
    double cx, cy;  // expected ink centre as a fraction of the box
  } cases[] = {
      {HAlign::Left, VAlign::Top, 0.0, 0.0},      {HAlign::Center, VAlign::Middle, 0.5, 0.5},
      {HAlign::Right, VAlign::Bottom, 1.0, 1.0},  {HAlign::Center, VAlign::Top, 0.5, 0.0},
  };
  for (const auto& c : cases) {
    TextOptions o = Options("NotoSans-Regular.ttf", 30, 400);
    o.boxHeight = 300;
    o.hAlign = c.h;
    o.vAlign = c.v;
    const RenderedText r = renderer.Render("Mix", o);
    ASSERT_NE(r.surface, nullptr);
    ASSERT_EQ(r.surface->w, 400);
    ASSERT_EQ(r.surface->h, 300);
    const Ink ink = InkOf(r.surface.get());
    const int inkW = ink.maxX - ink.minX;
    const int inkH = ink.maxY - ink.minY;
    // The fraction shares out the free room: 0 puts the ink's centre at half its own width, 1 at
    // 400 minus that half, and 0.5 at 200.
    const double expectX = c.cx * (400 - inkW) + inkW / 2.0;
    const double expectY = c.cy * (300 - inkH) + inkH / 2.0;
    // The tolerances leave room for glyph side bearings and, vertically, for the space a line
    // keeps above and below its letters.
    EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, expectX, 12.0);
    EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, expectY, 16.0);
  }
}

TEST_F(TextRender, StraightAlphaInTheTextColour) {
  TextOptions o = Options("Loma.ttf");
  o.color = SDL_Color{200, 40, 90, 128};
  const RenderedText r = renderer.Render("ยา 99", o);
  ASSERT_NE(r.surface, nullptr);
  int maxA = 0;
  for (int y = 0; y < r.surface->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(r.surface->pixels) + y * r.surface->pitch);
    for (int x = 0; x < r.surface->w; ++x) {
      // 0xC8285A is 200, 40, 90. It must hold for fully transparent pixels too, so coverage shows
      // only in the alpha and the colour is not multiplied by it.
      ASSERT_EQ(row[x] & 0xFFFFFFu, 0xC8285Au);
      maxA = std::max(maxA, static_cast<int>(row[x] >> 24));
    }
  }
  // Full coverage is scaled by the text colour's alpha, so a solid pixel ends at 128 and not 255.
  EXPECT_EQ(maxA, 128);
}

TEST_F(TextRender, CacheReturnsTheSameSurfaceAndEvictsLeastRecentlyUsed) {
  // Room for two entries and a megabyte, so in this part the entry count is the limit that takes
  // effect.
  TextRenderer small(fonts, TextCacheLimits{2, 1u << 20});
  const TextOptions o = Options("NotoSans-Regular.ttf");
  const RenderedText a = small.Render("Coins", o);
  EXPECT_EQ(small.Render("Coins", o).surface, a.surface);
  const RenderedText b = small.Render("Gems", o);
  small.Render("Coins", o);  // touch: "Gems" is now the oldest
  const RenderedText c = small.Render("Herbs", o);
  EXPECT_EQ(small.CachedCount(), 2u);
  EXPECT_EQ(small.Render("Coins", o).surface, a.surface);
  // Comparing pointers is meaningful because b still owns the old surface, so its address cannot
  // be reused for the new one.
  EXPECT_NE(small.Render("Gems", o).surface, b.surface);  // re-rendered; the old one lives on in `b`
  EXPECT_GT(InkOf(b.surface.get()).sum, 0);

  TextOptions red = o;
  red.color = SDL_Color{255, 0, 0, 255};
  EXPECT_NE(small.Render("Coins", red).surface, a.surface);  // the style is part of the key

  // Eight entries would fit, so only the 64-byte bound can keep the result out of the cache.
  TextRenderer tiny(fonts, TextCacheLimits{8, 64});  // bigger than the byte bound: drawn, not kept
  EXPECT_NE(tiny.Render("Coins", o).surface, nullptr);
  EXPECT_EQ(tiny.CachedCount(), 0u);
}

TEST_F(TextRender, EmptyTextBadInputAndMissingFont) {
  // With neither text nor box there is nothing to size a surface by; with a box, empty text gives
  // a surface of that size without ink.
  EXPECT_EQ(renderer.Render("", Options("NotoSans-Regular.ttf")).surface, nullptr);
  TextOptions boxed = Options("NotoSans-Regular.ttf", 30, 50);
  boxed.boxHeight = 20;
  const RenderedText empty = renderer.Render("", boxed);
  ASSERT_NE(empty.surface, nullptr);
  EXPECT_EQ(InkOf(empty.surface.get()).sum, 0);

  const RenderedText broken = renderer.Render("ok\xFF\x01\tgo", Options("NotoSans-Regular.ttf"));
  ASSERT_NE(broken.surface, nullptr);
  // The invalid byte becomes one replacement character, and the control byte and tab together
  // leave a single space.
  EXPECT_EQ(renderer.Layout("ok\xFF\x01\tgo", Options("NotoSans-Regular.ttf")).lines[0].text, "ok\uFFFD go");

  // An unknown primary font gives no surface and a layout that is not ok, instead of text in some
  // other font.
  const RenderedText missing = renderer.Render("Hello", Options("NoSuchFont.ttf"));
  EXPECT_EQ(missing.surface, nullptr);
  EXPECT_FALSE(renderer.Layout("Hello", Options("NoSuchFont.ttf")).ok);
}

// Writes text_samples.png into the test's working folder (the build tree) so
// the labels can be looked at.
TEST_F(TextRender, WritesSampleSheet) {
  struct Sample {
    const char* text;
    const char* font;
    int boxWidth;
    HAlign align;
  };
  const Sample samples[] = {
      {"ราคา 1,250 เหรียญ", "Loma.ttf", 0, HAlign::Left},
      {"ที่นี่ร้านยาวิเศษ ปู่ป้าน้ำผึ้ง ญู ฏ ฐ", "NotoSansThai-Regular.ttf", 0, HAlign::Left},
      {"ขอบคุณที่เล่นเกมร้านขายยาวิเศษของเรานะคะ หวังว่าจะสนุกกับการปรุงยาทุกวัน", "Loma-Bold.ttf", 560, HAlign::Center},
      {"Potion Shop: 12,345 coins", "NotoSans-Bold.ttf", 0, HAlign::Left},
      {"¡Poción mágica!", "NotoSans-Regular.ttf", 0, HAlign::Left},
      {"Élixir à l'œillet", "NotoSans-Regular.ttf", 0, HAlign::Left},
      {"Élixir à l'œillet — ¡Poción mágica!", "Loma.ttf", 0, HAlign::Left},
      {"The witch stirs the bubbling cauldron\nwhile the moon rises over the garden", "NotoSans-Regular.ttf", 560, HAlign::Right},
  };
  const int W = 600;
  std::vector<RenderedText> rendered;
  // Starts with the top margin and grows by each label's height plus a gap of 10: two labels 40
  // high give 110. The drawing loop advances y by the same steps, so the two must change together.
  int H = 10;
  for (const Sample& s : samples) {
    TextOptions o = Options(s.font, 32, s.boxWidth);
    o.hAlign = s.align;
    o.color = SDL_Color{255, 236, 170, 255};
    rendered.push_back(renderer.Render(s.text, o));
    // Stops here on failure, because the height below and the blit later need a rendered label.
    ASSERT_NE(rendered.back().surface, nullptr) << s.text;
    EXPECT_EQ(rendered.back().missingGlyphs, 0) << s.text;
    H += rendered.back().height + 10;
  }
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(sheet, nullptr);
  SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 52, 30, 70));
  int y = 10;
  for (const RenderedText& r : rendered) {
    SDL_Rect box{20, y, r.width, r.height};
    SDL_FillRect(sheet, &box, SDL_MapRGB(sheet->format, 40, 70, 80));  // shows the text's box
    // Only the position counts: SDL ignores the width and height of a blit's destination.
    SDL_Rect dst{20, y, 0, 0};
    SDL_BlitSurface(r.surface.get(), nullptr, sheet, &dst);
    y += r.height + 10;
  }
  // The relative path puts the sheet in the working folder; 0 is SDL_image's result for success.
  EXPECT_EQ(IMG_SavePNG(sheet, "text_samples.png"), 0) << IMG_GetError();
  SDL_FreeSurface(sheet);
  EXPECT_TRUE(std::filesystem::exists("text_samples.png"));
}
