#include "graphics/bitmap_commands.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/file_name.h"
#include "core/status_log.h"
#include "graphics/animation.h"
#include "graphics/bitmap.h"
#include "graphics/command_arguments.h"
#include "graphics/graphics_window.h"
#include "graphics/image_files.h"
#include "graphics/presentation_windows.h"
#include "script/runtime/script.h"
#include "script/runtime/symbol_table.h"

namespace vantora {

namespace {

// The file types of the program's list that the animation writers take.
constexpr std::int32_t kAviType = 1;
constexpr std::int32_t kFlcType = 3;
constexpr std::int32_t kVdoType = 9;
constexpr std::int32_t kWdoType = 10;

constexpr std::int32_t kDisplayPalette = 0;
constexpr std::int32_t kDisplayRemap = 1;
constexpr std::int32_t kDisplayDirect = 2;

// Capture modes beyond COPY (0) are pixel format codes; 4 (32 bits) is taken as well.
constexpr std::int32_t kLastCaptureMode = 4;

Bitmap* BitmapArgument(Script& script, std::size_t n) { return ObjectArgument<Bitmap>(script.Frame(), n, "Bitmap"); }

bool HasObjectArgument(const ArgumentFrame& frame, std::size_t n) {
  return n < frame.objects.size() && frame.objects[n];
}

}  // namespace

namespace {

// The animation that the save commands give their frames to, made (not opened) by the first save for a file.
// It stays in use for that file whichever save command comes next, until a save names another file or play
// ends.
struct SaveTarget {
  Ref<AnimatedBitmap> animation;
  std::string name;
};

SaveTarget& CurrentSaveTarget() {
  static SaveTarget target;
  return target;
}

// The target for the name: the one in use when it was made for that very name (compared exactly), else a new
// one of a type that the command accepts, or none.
AnimatedBitmap* SaveTargetFor(std::string_view name, bool (*accepts)(std::int32_t fileType)) {
  SaveTarget& target = CurrentSaveTarget();
  if (target.animation && target.name != name) target = {};
  if (!target.animation) {
    const std::int32_t type = GetFileTypeNumber(name);
    if (!accepts(type)) return nullptr;
    target.animation = MakeAnimationOfType(type);
    target.name = name;
  }
  return target.animation.Get();
}

bool TakesFrames(std::int32_t fileType) {
  return fileType == kAviType || fileType == kFlcType || fileType == kVdoType || fileType == kWdoType;
}
bool TakesFramesWithSound(std::int32_t fileType) { return fileType == kAviType; }

}  // namespace

bool SaveBitmapToAnimation(std::string_view name, Bitmap& frame, Bitmap* background, std::int32_t mode) {
  AnimatedBitmap* target = SaveTargetFor(name, TakesFrames);
  if (!target) {
    // A type without a writer in this program (no video module) takes nothing, quietly.
    if (TakesFrames(GetFileTypeNumber(name))) return false;
    return ReportNotSupportedInPlayer(name, frame);
  }
  target->SaveFrame(name, frame, background, mode);
  return true;
}

bool SaveBitmapToAvi(std::string_view name, Bitmap& frame, Object* sound) {
  AnimatedBitmap* target = SaveTargetFor(name, TakesFramesWithSound);
  if (!target) {
    if (TakesFramesWithSound(GetFileTypeNumber(name))) return false;
    BeginError("Video file format not supported: ");
    AppendAndShow(name);
    return false;
  }
  constexpr std::uint32_t kCompressor = 'M' | 'S' << 8 | 'V' << 16 | 'C' << 24;
  target->SaveFrameWithSound(name, frame, sound, kCompressor, -1, -1, 0, 300, 12);
  return true;
}

void CloseAnimationSave() { CurrentSaveTarget() = {}; }

void CmdWindowBitmap(Script& script) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  const ArgumentFrame& frame = script.Frame();
  if (!window || frame.variables.empty()) return;
  script.Table().AssignObject(frame.variables[0], window);
}

void CmdLoadBitmap(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (frame.strings.empty() || frame.variables.empty()) return;
  const Ref<Bitmap> picture = OpenImageFile(frame.strings[0].View(), NumberArgument(frame.numbers, 0));
  if (picture) script.Table().AssignObject(frame.variables[0], picture.Get());
}

void CmdSaveBitmap(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  Bitmap* bitmap = BitmapArgument(script, 0);
  if (!bitmap || frame.strings.empty()) return;
  const std::int32_t mode = NumberArgument(frame.numbers, 0);
  Bitmap* background = nullptr;
  if (HasObjectArgument(frame, 1)) {
    background = BitmapArgument(script, 1);
    if (!background) return;
    if (background->Format() != bitmap->Format() || background->Width() != bitmap->Width() ||
        background->Height() != bitmap->Height()) {
      ReportError("Bitmap and background arrays not the same resolution");
      return;
    }
  } else if (mode != kSaveSimple && mode != kSaveDelta && !bitmap->Transparent()) {
    ReportError("Mode requires background array");
    return;
  }
  SaveBitmapToAnimation(frame.strings[0].View(), *bitmap, background, mode);
}

void CmdSaveBitmapSound(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  Bitmap* bitmap = BitmapArgument(script, 0);
  if (!bitmap || frame.strings.empty()) return;
  Object* sound = nullptr;
  if (HasObjectArgument(frame, 1) && !(sound = frame.CheckObjectType(1, "Sound"))) return;
  SaveBitmapToAvi(frame.strings[0].View(), *bitmap, sound);
}

void CmdBitmapTransparency(Script& script) {
  if (Bitmap* bitmap = BitmapArgument(script, 0)) bitmap->SetTransparentColor(ColorArgument(script.Frame().numbers, 0));
}

void CmdDisplayBitmap(Script& script) {
  Bitmap* bitmap = BitmapArgument(script, 0);
  if (!bitmap) return;
  const std::vector<float>& n = script.Frame().numbers;
  const std::int32_t x = NumberArgument(n, 0), y = NumberArgument(n, 1);
  // The picture may be the window itself, or be freed by what drawing runs; it lives until the call returns.
  const Ref<Bitmap> keep(bitmap);
  switch (NumberArgument(n, 2)) {
    case kDisplayPalette:
      bitmap->DisplayWithPalette(x, y);
      break;
    case kDisplayRemap:
      bitmap->DisplayRemapped(x, y);
      break;
    case kDisplayDirect:
      bitmap->DisplayDirect(x, y);
      break;
    default:
      break;
  }
}

void CmdProjectBitmap(Script& script) {
  Bitmap* bitmap = BitmapArgument(script, 0);
  if (!bitmap) return;
  const ArgumentFrame& frame = script.Frame();
  const Ref<Bitmap> keep(bitmap);
  bitmap->PreparePaletteMapping(script.PaletteClient());
  const std::string_view transition = frame.strings.empty() ? std::string_view("Snap on") : frame.strings[0].View();
  bitmap->ShowWithTransition(NumberArgument(frame.numbers, 0), NumberArgument(frame.numbers, 1), transition);
}

void CmdCaptureBitmap(Script& script) {
  const GraphicsWindow* window = GetCurrentGraphicsWindow();
  const ArgumentFrame& frame = script.Frame();
  if (!window || frame.variables.empty()) return;
  const std::vector<float>& n = frame.numbers;
  const std::int32_t mode = NumberArgument(n, 4);
  if (mode < 0 || mode > kLastCaptureMode) {
    ReportError("Color format not acceptable");
    return;
  }
  const PixelFormat format = mode == 0 ? window->Format() : static_cast<PixelFormat>(mode);
  std::int32_t width = NumberArgument(n, 2), height = NumberArgument(n, 3);
  if (width == 0) width = window->Width();
  if (height == 0) height = window->Height();
  const Ref<Bitmap> capture(new Bitmap);
  // A negative or oversized size, or a capture that failed, leaves the variable as it was.
  if (!capture->SetGeometry(width, height, format) ||
      !capture->CaptureWindowArea(NumberArgument(n, 0), NumberArgument(n, 1), true))
    return;
  script.Table().AssignObject(frame.variables[0], capture.Get());
}

void CmdSubtractBitmap(Script& script) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  Bitmap* bitmap = BitmapArgument(script, 0);
  if (!window || !bitmap) return;
  const std::vector<float>& n = script.Frame().numbers;
  const Ref<Bitmap> keep(bitmap);
  window->BuildRemapFromPalette(bitmap->GetPalette());
  window->SetKeyColor(ColorArgument(n, 0));
  window->SubtractBitmap(*bitmap, NumberArgument(n, 3), NumberArgument(n, 4));
}

void CmdRemapBitmap(Script& script) {
  if (Bitmap* bitmap = BitmapArgument(script, 0)) bitmap->RemapToDisplayPalette();
}

void CmdComposeBitmap(Script& script) {
  if (Bitmap* bitmap = BitmapArgument(script, 0)) bitmap->PreparePaletteMapping(script.PaletteClient());
}

void CmdFlipBitmap(Script& script) {
  if (Bitmap* bitmap = BitmapArgument(script, 0)) bitmap->Flip(NumberArgument(script.Frame().numbers, 0));
}

}  // namespace vantora
