// One frame of a 2D game at 640x480: a game background of three keyed layers (parallax, tiled, fixed) composed
// into the window's picture, and 50 keyed sprites over them, beside SDL's software blits of the same surfaces
// and keys onto a surface of the window's format. Presenting the frame is not counted on either side.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "elements/element_views.h"
#include "elements/games/game_background_view.h"
#include "graphics/bitmap.h"
#include "graphics/bmp.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "graphics/sprite.h"
#include "graphics/update_modes.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/screen.h"

namespace vantora {
namespace {

constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;
constexpr std::int32_t kSprites = 50;
constexpr std::int32_t kSpriteSize = 32;
constexpr Rgb kKey{255, 0, 255};

// The layers: the far one and the tile are partly keyed, the near one mostly.
struct LayerSpec {
  std::int32_t width, height;
  std::int32_t keyEvery;  // every n-th row band is the key
};
constexpr LayerSpec kLayers[] = {{kWidth, kHeight, 0}, {64, 64, 3}, {kWidth, kHeight / 2, 2}};

Rgb Noise(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  std::uint32_t v = (static_cast<std::uint32_t>(x) * 73856093u) ^ (static_cast<std::uint32_t>(y) * 19349663u) ^ seed;
  v *= 2654435761u;
  // Kept away from the key.
  return {static_cast<std::uint8_t>(v >> 24 & 0x7F), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 8)};
}

Rgb LayerPixel(const LayerSpec& layer, std::int32_t x, std::int32_t y, std::uint32_t seed) {
  if (layer.keyEvery != 0 && (y / 8) % layer.keyEvery == 0) return kKey;
  return Noise(x, y, seed);
}

Rgb SpritePixel(std::int32_t x, std::int32_t y) {
  const std::int32_t dx = x - kSpriteSize / 2, dy = y - kSpriteSize / 2;
  return dx * dx + dy * dy > kSpriteSize * kSpriteSize / 5 ? kKey : Noise(x, y, 99);
}

template <class Rule>
Ref<Bitmap> Picture(std::int32_t width, std::int32_t height, Rule rule) {
  Ref<Bitmap> b(new Bitmap);
  b->SetGeometry(width, height, PixelFormat::kBgr24);
  b->AllocPixels();
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      const Rgb c = rule(x, y);
      std::uint8_t* p = b->PixelAddress(x, y);
      p[0] = c.blue;
      p[1] = c.green;
      p[2] = c.red;
    }
  return b;
}

host::Point SpritePlace(std::int32_t i) {
  return {(i * 97) % (kWidth - kSpriteSize), (i * 61) % (kHeight - kSpriteSize)};
}

void GameLayers3Sprites50(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);  // NOLINT: the benchmark's own process
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vantora-game-bench";
  std::filesystem::create_directories(dir);
  std::string names;
  for (std::size_t i = 0; i < std::size(kLayers); ++i) {
    const LayerSpec& layer = kLayers[i];
    const std::string name = "Z:" + (dir / ("layer" + std::to_string(i) + ".bmp")).string();
    WriteBmp(*Picture(layer.width, layer.height,
                      [&](std::int32_t x, std::int32_t y) {
                        return LayerPixel(layer, x, y, static_cast<std::uint32_t>(i));
                      }),
             name);
    names += (i ? "," : "") + name;
  }
  RegisterElementViews();
  InstallDisplayStates();
  OpenPresentationWindow("Bench", kWidth, kHeight, 3, false, false);
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  Ref<Screen> screen(new Screen);
  GetDisplayState()->SelectScreen(screen.Get());
  Ref<Element> world(new Element("2D Game Background"));
  world->SetName("world");
  for (auto [name, value] : {std::pair<const char*, std::string>{"xpos", "0"},
                             {"ypos", "0"},
                             {"xlen", "640"},
                             {"ylen", "480"},
                             {"xmax", "1280"},
                             {"ymax", "480"},
                             {"layer_count", "3"},
                             {"layers", names},
                             {"layer_mode", "0,1,2"},
                             {"layer_xpos", "0,0,100"},
                             {"layer_ypos", "0,0,200"},
                             {"layer_trans", "1,1,1"},
                             {"layer_trans_red", "255,255,255"},
                             {"layer_trans_green", "0,0,0"},
                             {"layer_trans_blue", "255,255,255"}})
    world->WriteStringProperty(name, value);
  screen->AddChild(world.Get());
  GetDisplayState()->DisplayElement(*world, nullptr);
  auto& background = *dynamic_cast<GameBackgroundView*>(CurrentSpriteManager()->Background());
  background.SetScrollPosition(100, 0);

  Ref<Bitmap> figure = Picture(kSpriteSize, kSpriteSize, SpritePixel);
  figure->SetTransparentColor(kKey);
  std::vector<Ref<Sprite>> sprites;
  for (std::int32_t i = 0; i < kSprites; ++i) {
    sprites.emplace_back(new Sprite);
    sprites.back()->SetBitmap(figure);
    const host::Point at = SpritePlace(i);
    sprites.back()->Place(at.x + 100, at.y, i);
  }
  for (auto _ : state) {
    UpdateModeGuard quiet(&window, UpdateMode::kNone, false);
    background.DrawLayers();
    for (const Ref<Sprite>& sprite : sprites) sprite->Display();
    benchmark::DoNotOptimize(window.Pixels().data());
  }
  sprites.clear();
  GetDisplayState()->UndisplayAll(false, true);
  ClosePresentationWindow();
  std::filesystem::remove_all(dir);
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

template <class Rule>
Surface SdlPicture(std::int32_t width, std::int32_t height, Rule rule, bool keyed) {
  Surface s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_BGR24));
  auto* pixels = static_cast<std::uint8_t*>(s->pixels);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      const Rgb c = rule(x, y);
      std::uint8_t* p = pixels + y * s->pitch + x * 3;
      p[0] = c.blue;
      p[1] = c.green;
      p[2] = c.red;
    }
  if (keyed) SDL_SetColorKey(s.get(), SDL_TRUE, SDL_MapRGB(s->format, kKey.red, kKey.green, kKey.blue));
  return s;
}

void GameLayers3Sprites50_peer(benchmark::State& state) {
  std::vector<Surface> layers;
  for (std::size_t i = 0; i < std::size(kLayers); ++i) {
    const LayerSpec& layer = kLayers[i];
    layers.push_back(SdlPicture(
        layer.width, layer.height,
        [&](std::int32_t x, std::int32_t y) { return LayerPixel(layer, x, y, static_cast<std::uint32_t>(i)); }, true));
  }
  Surface figure = SdlPicture(kSpriteSize, kSpriteSize, SpritePixel, true);
  Surface target = SdlPicture(
      kWidth, kHeight, [](std::int32_t, std::int32_t) { return Rgb{}; }, false);
  for (auto _ : state) {
    // The same placements: the far layer whole, the tiles that cover the screen, the near layer at its place.
    SDL_Rect far{0, 0, kWidth, kHeight};
    SDL_BlitSurface(layers[0].get(), nullptr, target.get(), &far);
    for (std::int32_t ty = 0; ty < kHeight; ty += kLayers[1].height)
      for (std::int32_t tx = 0; tx < kWidth + 100; tx += kLayers[1].width) {
        SDL_Rect at{tx - 100, ty, kLayers[1].width, kLayers[1].height};
        SDL_BlitSurface(layers[1].get(), nullptr, target.get(), &at);
      }
    SDL_Rect near{0, 200, kLayers[2].width, kLayers[2].height};
    SDL_BlitSurface(layers[2].get(), nullptr, target.get(), &near);
    for (std::int32_t i = 0; i < kSprites; ++i) {
      const host::Point p = SpritePlace(i);
      SDL_Rect at{p.x, p.y, kSpriteSize, kSpriteSize};
      SDL_BlitSurface(figure.get(), nullptr, target.get(), &at);
    }
    benchmark::DoNotOptimize(target->pixels);
  }
}

BENCHMARK(GameLayers3Sprites50);
BENCHMARK(GameLayers3Sprites50_peer);

}  // namespace
}  // namespace vantora
