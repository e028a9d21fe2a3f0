// The window's present path: the surface written into the window's ARGB texture (the rows
// that changed, through the 256-entry table), against a memset of the 640x480 surface
// measured in the same run. The texture lives on SDL's software renderer, which needs no
// display; with it the upload is the conversion itself, as SDL's software path has no copy
// beyond it. The <WholeFrameTexture> runs are the present path the window had before, in
// the same run: the whole surface converted to RGB24 and handed to SDL_UpdateTexture, which
// converts it again.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "key_loop.h"
#include "memset_baseline.h"
#include "platform/surface.h"
#include "window/frame_texture.h"

namespace wb {
namespace {

// A software renderer drawing into an ARGB surface of the frame's size.
class SoftwareWindow {
 public:
  SoftwareWindow() {
    target_ = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32,
                                             SDL_PIXELFORMAT_ARGB8888);
    if (target_) renderer_ = SDL_CreateSoftwareRenderer(target_);
  }
  ~SoftwareWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
  }
  SoftwareWindow(const SoftwareWindow&) = delete;
  SoftwareWindow& operator=(const SoftwareWindow&) = delete;
  SDL_Renderer* Renderer() const { return renderer_; }

 private:
  SDL_Surface* target_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

// The window's present before the texture kept the rows: the whole surface to RGB24, then
// SDL_UpdateTexture into an RGB24 texture, which SDL converts to the renderer's format.
class WholeFrameTexture {
 public:
  explicit WholeFrameTexture(SDL_Renderer* renderer)
      : texture_(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                   kScreenWidth, kScreenHeight)),
        rgb_(static_cast<std::size_t>(kPixelCount) * 3) {}
  ~WholeFrameTexture() {
    if (texture_) SDL_DestroyTexture(texture_);
  }
  WholeFrameTexture(const WholeFrameTexture&) = delete;
  WholeFrameTexture& operator=(const WholeFrameTexture&) = delete;
  bool Update(const Surface& surface) {
    surface.ToRgb(rgb_.data());
    SDL_UpdateTexture(texture_, nullptr, rgb_.data(), kScreenWidth * 3);
    surface.ResetChanges();
    return true;
  }

 private:
  SDL_Texture* texture_;
  std::vector<uint8_t> rgb_;
};

// A picture with every row drawn on: stripes of a few colours and a line of text every 16
// rows, as a screen's list looks.
void DrawPicture(Surface& surface) {
  surface.Open(15);
  for (int y = 0; y < kScreenHeight; y += 16) {
    surface.SetFillColor(y / 16 % 2 ? 1 : 7);
    surface.Bar(0, y, kScreenWidth - 1, y + 15);
    surface.SetColor(15);
    surface.OutText(8, y + 4, "CARB1B2.RES  Demo Roadster  680 HP at 6400 rpm");
  }
}

template <typename Step>
void TimeAgainstMemset(benchmark::State& state, Step step) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) step();
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  const double memset = bench::MemsetNanoseconds();
  state.counters["memset_ns"] = memset;
  state.counters["x_memset"] = elapsed.count() / static_cast<double>(state.iterations()) / memset;
}

// The surface drawn with the picture and shown once in Texture (FrameTexture, as the window
// keeps its frame now, or WholeFrameTexture, as it did before) on a software renderer.
template <typename Texture>
struct Shown {
  SoftwareWindow window;
  Texture texture{window.Renderer()};
  std::unique_ptr<Surface> surface = std::make_unique<Surface>();
  Shown() {
    DrawPicture(*surface);
    texture.Update(*surface);
  }
};

// A colour changes: every row is converted and uploaded.
template <typename Texture>
void BM_PresentFullFrame(benchmark::State& state) {
  Shown<Texture> shown;
  uint8_t blue = 0;
  TimeAgainstMemset(state, [&] {
    shown.surface->SetPalette(1, Rgb6{0, 0, static_cast<uint8_t>(++blue % 64)});
    benchmark::DoNotOptimize(shown.texture.Update(*shown.surface));
  });
}
BENCHMARK_TEMPLATE(BM_PresentFullFrame, FrameTexture);
BENCHMARK_TEMPLATE(BM_PresentFullFrame, WholeFrameTexture);

// A cursor moves down a list: two rows of 16 pixels are repainted (the old one plain, the
// new one highlighted), drawn and then presented.
void MoveCursor(Surface& surface, int& cursor) {
  const auto paint = [&](int row, int fill) {
    surface.SetFillColor(fill);
    surface.Bar(0, row * 16, kScreenWidth - 1, row * 16 + 15);
    surface.SetColor(15);
    surface.OutText(8, row * 16 + 4, "CARB1B2.RES  Demo Roadster  680 HP at 6400 rpm");
  };
  paint(cursor, cursor % 2 ? 1 : 7);
  cursor = (cursor + 1) % (kScreenHeight / 16);
  paint(cursor, 4);
}

template <typename Texture>
void BM_PresentFewRows(benchmark::State& state) {
  Shown<Texture> shown;
  int cursor = 0;
  TimeAgainstMemset(state, [&] {
    MoveCursor(*shown.surface, cursor);
    benchmark::DoNotOptimize(shown.texture.Update(*shown.surface));
  });
}
BENCHMARK_TEMPLATE(BM_PresentFewRows, FrameTexture);
BENCHMARK_TEMPLATE(BM_PresentFewRows, WholeFrameTexture);

// A key that changes nothing: no row is converted or uploaded.
void BM_PresentNothingChanged(benchmark::State& state) {
  Shown<FrameTexture> shown;
  TimeAgainstMemset(state, [&] { benchmark::DoNotOptimize(shown.texture.Update(*shown.surface)); });
}
BENCHMARK(BM_PresentNothingChanged);

// Real keys through the program, each frame presented into the window's texture: the
// program's own part of a key in the window (draw, convert and upload).
template <typename Texture>
void TimeWindowKeys(benchmark::State& state, std::vector<KeyCode> startKeys,
                    std::vector<KeyCode> timedKeys) {
  const SoftwareWindow window;
  Texture texture(window.Renderer());
  bench::TimeKeys(state, std::move(startKeys), std::move(timedKeys),
                  [&](const Surface& surface) { texture.Update(surface); });
}

template <typename Texture>
void BM_WindowDownOnGarage(benchmark::State& state) {
  TimeWindowKeys<Texture>(state, {}, {key::kDown});
}
BENCHMARK_TEMPLATE(BM_WindowDownOnGarage, FrameTexture);
BENCHMARK_TEMPLATE(BM_WindowDownOnGarage, WholeFrameTexture);

void BM_WindowDownOnGears(benchmark::State& state) {
  TimeWindowKeys<FrameTexture>(state, {key::kEnter, key::kF3}, {key::kDown, key::kUp});
}
BENCHMARK(BM_WindowDownOnGears);

void BM_WindowDownOnMisc(benchmark::State& state) {
  TimeWindowKeys<FrameTexture>(state, {key::kEnter, key::kF4}, {key::kDown, key::kUp});
}
BENCHMARK(BM_WindowDownOnMisc);

void BM_WindowRightOnGfx(benchmark::State& state) {
  TimeWindowKeys<FrameTexture>(state, {key::kEnter, key::kF6}, {key::kRight, key::kLeft});
}
BENCHMARK(BM_WindowRightOnGfx);

}  // namespace
}  // namespace wb
