#include "graphics/graphics_window.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/settings_cache.h"
#include "core/status_log.h"
#include "core/system_utils.h"
#include "graphics/gdi_utils.h"
#include "graphics/sprite.h"
#include "platform/screen_surface.h"
#include "platform/window_system.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

WindowCompanionFactory& CompanionFactory() {
  static WindowCompanionFactory factory;
  return factory;
}

TransitionShower& Shower() {
  static TransitionShower shower;
  return shower;
}

// The optional output libraries as this system has them: the video library counts as present (scripts test
// VIDEO_FOR_WINDOWS), the fast-graphics library as absent.
struct OutputLibrary {
  std::string_view name;
  bool present;
};
constexpr std::array kOutputLibraries{OutputLibrary{"MSVIDEO.DLL", true}, OutputLibrary{"WING.DLL", false}};

bool LoadOutputLibrary(std::string_view name) {
  for (const OutputLibrary& library : kOutputLibraries)
    if (library.name == name) return library.present;
  return false;
}

// Labels of the output paths by picture format: 8-bit, RGB555, 24-bit.
std::string_view Label(PixelFormat format, std::string_view eight, std::string_view sixteen,
                       std::string_view twentyFour) {
  switch (format) {
    case PixelFormat::kIndex8:
      return eight;
    case PixelFormat::kRgb555:
      return sixteen;
    default:
      return twentyFour;
  }
}

}  // namespace

void SetWindowCompanionFactory(WindowCompanionFactory factory) { CompanionFactory() = std::move(factory); }
void SetTransitionShower(TransitionShower shower) { Shower() = std::move(shower); }

PixelFormat PixelFormatForGraphicsMode(std::int32_t mode, std::int32_t displayBitsPerPixel) {
  switch (mode) {
    case 1:
      return PixelFormat::kIndex8;
    case 2:
      return PixelFormat::kRgb555;
    case 3:
      return PixelFormat::kBgr24;
    case 4:
      if (displayBitsPerPixel == 8) return PixelFormat::kIndex8;
      if (displayBitsPerPixel > 8 && displayBitsPerPixel < 24) return PixelFormat::kRgb555;
      return PixelFormat::kBgr24;
    default:
      return PixelFormat::kNone;
  }
}

GraphicsWindow::GraphicsWindow(std::int32_t width, std::int32_t height, std::int32_t graphicsMode) {
  ResetWindowFields();
  AddTypeName("Graphics");
  SetName("Graphics Window");
  // The chain holds the top-level window while it is open, so it needs no permanence to outlive variables,
  // and a variable that took it keeps a closed one alive as an empty bitmap.
  SetGeometry(static_cast<std::int32_t>((std::int64_t{width} + 3) & ~std::int64_t{3}), height,
              PixelFormatForGraphicsMode(graphicsMode, host::ScreenBitsPerPixel()));
  ownsCompanion_ = true;
  AddWorldHolder();  // the window can hold a 3D world until it closes
  ownsPalette_ = true;
  sprites_ = std::make_shared<SpriteManager>();
  if (CompanionFactory()) companion_ = CompanionFactory()(Width(), Height());
  palettes_ = std::make_unique<WindowPalette>(*this);
  optimiser_ = std::make_unique<PaletteOptimiser>(*palettes_);
  SetPaletteClient(palettes_->OpenPaletteClient(0));
}

GraphicsWindow::GraphicsWindow(GraphicsWindow& parent, std::int32_t width, std::int32_t height) {
  ResetWindowFields();
  AddTypeName("Graphics");
  SetName("Graphics Window");
  SetGeometry(static_cast<std::int32_t>((std::int64_t{width} + 3) & ~std::int64_t{3}), height, parent.Format());
  parent_ = &parent;
  SharePaletteOf(parent);
  screenColours_ = parent.screenColours_;
  SyncScreenPixels();
  companion_ = parent.companion_;
  sprites_ = parent.sprites_;
  if (companion_) companion_->PushLevel();
  palettes_ = std::make_unique<WindowPalette>(*this);
  if (parent.palettes_) palettes_->ShareFrom(*parent.palettes_);
  optimiser_ = std::make_unique<PaletteOptimiser>(*palettes_);
  SetPaletteClient(palettes_->OpenPaletteClient(0));
}

GraphicsWindow::~GraphicsWindow() {
  if (window_ != 0 || companion_ || sprites_ || scene_ || ownsCompanion_) Close();
}

void GraphicsWindow::ResetWindowFields() {
  window_ = 0;
  parent_ = nullptr;
  companion_.reset();
  if (ownsCompanion_) RemoveWorldHolder();
  ownsCompanion_ = ownsPalette_ = false;
  output_ = OutputPath::kNone;
  outputLabel_ = {};
  displayDepth_ = 0;
  dither_ = noWinG_ = false;
  updateModes_.Reset();
  screenColours_.assign(256, host::Rgb{});
  SyncScreenPixels();
  if (optimiser_) optimiser_->Reset();
  InvalidateTransparentIndex();
}

bool GraphicsWindow::AttachToWindow(host::WindowId window) {
  window_ = window;
  // Text drawn on the window without a font of its own comes out in the editor font of the settings.
  SelectEditorFont(window);
  displayDepth_ = host::ScreenBitsPerPixel();
  // A palette that cannot be made has been reported; the window opens unless that stops the scripts.
  if (ownsPalette_ && palettes_) palettes_->CreateWindowPalette();
  switch (Format()) {
    case PixelFormat::kIndex8:
      if (displayDepth_ == 8 && GetWindowsKind() == WindowsKind::kWindows3) noWinG_ = true;
      if (displayDepth_ == 8 && TryWinGOutput()) {
        noWinG_ = false;
        break;
      }
      if (!TryDrawDibOutput()) UseDibOutput();
      break;
    case PixelFormat::kRgb555:
    case PixelFormat::kBgr24:
      if (!TryDrawDibOutput()) UseDibOutput();
      break;
    default:
      break;
  }
  if (palettes_) palettes_->SetDithering(dither_);
  if (Format() != PixelFormat::kNone && Width() > 0) EnsureRowBuffer(Width()), EnsureMaskRow(Width());
  UpdateColorTable(displayDepth_);
  return !ScriptsMustStop();
}

bool GraphicsWindow::TryWinGOutput() {
  if (GetSettingNumber("Graphics", "FastMode", 0) == -1) return false;
  if (!LoadOutputLibrary("WING.DLL")) return false;
  // The fast path draws from the picture's own memory, made with the header and cleared to index 0.
  if (!CreateDibHeader(true)) return false;
  const std::span<std::uint8_t> pixels = Pixels();
  std::fill(pixels.begin(), pixels.end(), std::uint8_t{0});
  outputLabel_ = "WinG 256";
  output_ = OutputPath::kWinG;
  return true;
}

bool GraphicsWindow::TryDrawDibOutput() {
  if (GetWindowsKind() == WindowsKind::kWindowsNt || GetSettingNumber("Graphics", "VFWMode", 0) == -1) return false;
  outputLabel_ = Label(Format(), "VFW 256", "VFW 16", "VFW 24");
  dither_ = Format() == PixelFormat::kIndex8 ? displayDepth_ < 8 : displayDepth_ <= 8;
  if (!LoadOutputLibrary("MSVIDEO.DLL")) {
    dither_ = false;
    outputLabel_ = {};
    return false;
  }
  if (!CreateDibHeader(true)) {
    outputLabel_ = {};
    return false;
  }
  output_ = OutputPath::kDrawDib;
  return true;
}

void GraphicsWindow::UseDibOutput() {
  outputLabel_ = Label(Format(), "DIB 256", "DIB 16", "DIB 24");
  output_ = OutputPath::kDib;
  CreateDibHeader(true);
}

void GraphicsWindow::Close() {
  const Ref<GraphicsWindow> keep(ReferenceCount() > 0 ? this : nullptr);
  if (companion_) {
    if (ownsCompanion_)
      companion_->Close();
    else
      companion_->PopLevel();
  }
  // The views are down, so the sprites that only they held are gone; the top-level window lets go of the rest.
  if (const std::shared_ptr<SpriteManager> sprites = std::exchange(sprites_, nullptr); sprites && ownsCompanion_)
    sprites->ReleaseAll();
  // The world goes with its window; its polygons and lights still held by variables become inert.
  scene_.reset();
  if (palettes_) palettes_->ReleaseResources();
  SetPaletteClient(0);
  if (companion_) companion_->ClearFrameCache();
  const host::WindowId window = std::exchange(window_, 0);
  if (window != 0 && host::IsHostWindow(window)) {
    host::SetWindowData(window, 0);
    host::DestroyHostWindow(window);
  }
  child_.Reset();
  ClearColorCache();
  Bitmap::ResetFields();
  ResetWindowFields();
}

// ---- Copies to the screen ----------------------------------------------------------------------------------

host::PictureFormat HostPictureFormat(PixelFormat format) {
  switch (format) {
    case PixelFormat::kRgb555:
      return host::PictureFormat::kRgb555;
    case PixelFormat::kBgr24:
      return host::PictureFormat::kBgr24;
    case PixelFormat::kBgra32:
      return host::PictureFormat::kBgra32;
    default:
      return host::PictureFormat::kIndexed8;
  }
}

void GraphicsWindow::CopyToScreen(host::Rect source, host::Point destination) {
  if (window_ == 0) return;
  const std::span<const std::uint8_t> pixels = Pixels();  // empty for a picture without pixels
  if (pixels.empty()) return;
  const host::Rect picture{0, 0, Width(), Height()};
  const host::Rect cut = source.Intersect(picture);
  if (cut.Empty()) return;
  destination.x += cut.left - source.left;
  destination.y += cut.top - source.top;
  const host::PictureView view = ScreenPicture(pixels);
  host::CopyPictureToSurface(window_, view, cut,
                             host::Rect::FromSize(destination.x, destination.y, cut.Width(), cut.Height()));
}

host::PictureView GraphicsWindow::ScreenPicture(std::span<const std::uint8_t> pixels) const {
  return {.pixels = pixels,
          .width = Width(),
          .height = Height(),
          .format = HostPictureFormat(Format()),
          .colours = screenColours_,
          .surfaceColours = screenPixels_,
          .topDown = !BottomUp(),
          .stride = Stride()};
}

void GraphicsWindow::BlitRectToScreen(const host::Rect& rect, bool notify) {
  if (window_ == 0) return;
  const host::Rect widened = WidenToColumns(rect);
  CopyToScreen(widened, {widened.left, widened.top});
  if (notify && companion_) companion_->RepaintViews(rect);
}

void GraphicsWindow::BlitRectsToScreen(std::span<const host::Rect> rects) {
  if (window_ == 0) return;
  const std::span<const std::uint8_t> pixels = Pixels();
  if (pixels.empty()) return;
  const host::PictureView view = ScreenPicture(pixels);
  // A paint mostly holds one rectangle (one per pixel drawn in REFRESH mode), or a few: widened on the stack.
  if (rects.size() == 1) {
    const host::Rect one = WidenToColumns(rects[0]);
    host::CopyPictureAreasToSurface(window_, view, {&one, 1});
    return;
  }
  constexpr std::size_t kHeld = 8;
  std::array<host::Rect, kHeld> held;
  std::vector<host::Rect> many;
  std::span<host::Rect> widened;
  if (rects.size() <= kHeld) {
    widened = std::span(held).first(rects.size());
  } else {
    many.resize(rects.size());
    widened = many;
  }
  std::transform(rects.begin(), rects.end(), widened.begin(), WidenToColumns);
  host::CopyPictureAreasToSurface(window_, view, widened);
}

// ---- Palette -------------------------------------------------------------------------------------------------

void GraphicsWindow::RealizeWindowPalette(bool reserved) {
  if (palettes_) palettes_->RealizeWindowPalette(reserved);
  // One palette shows in the whole chain.
  GraphicsWindow* top = this;
  while (top->parent_) top = top->parent_;
  for (GraphicsWindow* window = top; window; window = window->Child()) window->TakeColourTable();
}

void GraphicsWindow::TakeColourTable() {
  // The copy to the screen takes its colours from the colour table as it stands now; a later change of the
  // palette shows only when the palette is realised again.
  UpdateColorTable(host::ScreenBitsPerPixel());
  const std::span<const std::uint8_t> header = DibHeader();
  // An 8-bit display shows each index as the display's palette entry; a deeper one through the colour table.
  const Palette* realised = palettes_ ? palettes_->RealizedColors() : nullptr;
  if (host::ScreenBitsPerPixel() == 8 && realised) {
    for (std::size_t i = 0; i < 256; ++i)
      screenColours_[i] = {(*realised)[i].red, (*realised)[i].green, (*realised)[i].blue};
  } else if (header.size() >= 40 + 256 * 4) {
    for (std::size_t i = 0; i < 256; ++i) {
      const std::uint8_t* q = header.data() + 40 + 4 * i;
      screenColours_[i] = {q[2], q[1], q[0]};
    }
  } else if (const Palette* palette = GetPalette()) {
    for (std::size_t i = 0; i < 256; ++i)
      screenColours_[i] = {(*palette)[i].red, (*palette)[i].green, (*palette)[i].blue};
  }
  SyncScreenPixels();
}

void GraphicsWindow::SyncScreenPixels() {
  screenPixels_.resize(screenColours_.size());
  std::transform(screenColours_.begin(), screenColours_.end(), screenPixels_.begin(), host::SurfaceValue);
}

void GraphicsWindow::SetPalette(const Palette& palette) {
  if (!palettes_ || !HasPixels()) return;
  palettes_->SetPalette(&palette);
  RealizeWindowPalette(true);
}

void GraphicsWindow::ReleasePaletteClientSlots(std::uint16_t client) {
  if (palettes_) palettes_->ReleasePaletteClientSlots(client);
}

void GraphicsWindow::ReleasePaletteSlots() {
  if (palettes_ && HasPixels()) palettes_->ClearUnusedPaletteEntries();
}

bool GraphicsWindow::ShowWithTransition(Bitmap& picture, std::int32_t x, std::int32_t y, std::string_view name) {
  return Shower() && HasPixels() && Shower()(*this, picture, x, y, name);
}

std::int32_t GraphicsWindow::ScreenBitsPerPixel() { return host::ScreenBitsPerPixel(); }

}  // namespace vantora
