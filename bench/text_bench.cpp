/*
 * Times drawing one label with and without the text cache, in English and in Thai, and formatting
 * a number. The label benchmarks take an index into kLabels as their argument and share
 * OptionsFor, so cold and cached runs draw the same text at the same size.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/text/font_cache.h"
#include "engine/text/number_format.h"
#include "engine/text/text_renderer.h"

namespace {

const std::string kFontDir = std::string(POTION_TEST_ASSET_DIR) + "/fonts";

struct Label {
  const char* name;
  const char* text;  // 40 code points
  const char* font;
};

const Label kLabels[] = {
    {"english", "Fresh potions brewed daily for the witch", "NotoSans-Regular.ttf"},
    {"thai", "ร้านยาวิเศษเปิดวันนี้ ราคา 1,250 เหรียญ!", "Loma.ttf"},
};

engine::TextOptions OptionsFor(const Label& label) {
  engine::TextOptions o;
  o.font = label.font;
  o.sizePx = 36;
  o.boxWidth = 600;
  return o;
}

// Cache miss every time: layout, shaping and drawing (fonts already open).
void BM_RenderLabelCold(benchmark::State& state) {
  engine::FontCache fonts(kFontDir);
  // Zero limits leave no room to keep a result. The renderer takes the font cache, so fonts is
  // declared first and destroyed last.
  engine::TextRenderer renderer(fonts, engine::TextCacheLimits{0, 0});
  const Label& label = kLabels[state.range(0)];
  const engine::TextOptions o = OptionsFor(label);
  for (auto _ : state) benchmark::DoNotOptimize(renderer.Render(label.text, o));
  state.SetLabel(label.name);
}
BENCHMARK(BM_RenderLabelCold)->Arg(0)->Arg(1);

// The same label every frame: one lookup.
void BM_RenderLabelCached(benchmark::State& state) {
  engine::FontCache fonts(kFontDir);
  engine::TextRenderer renderer(fonts);
  const Label& label = kLabels[state.range(0)];
  const engine::TextOptions o = OptionsFor(label);
  // This untimed call fills the cache, so the first timed one already finds the label.
  renderer.Render(label.text, o);
  for (auto _ : state) benchmark::DoNotOptimize(renderer.Render(label.text, o));
  state.SetLabel(label.name);
}
BENCHMARK(BM_RenderLabelCached)->Arg(0)->Arg(1);

void BM_FormatN0(benchmark::State& state) {
  // Counts up so that each call gets a new value; after 1,234,567 calls it reaches zero, and
  // longer runs go on with positive numbers.
  long long v = -1234567;
  for (auto _ : state) benchmark::DoNotOptimize(engine::FormatN0(v++));
}
BENCHMARK(BM_FormatN0);

}  // namespace
