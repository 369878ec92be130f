/*
 * Carries out the palette commands of a script on whichever graphics window is current, and lends
 * scripts their palette clients. Each command reads its arguments by position from the script's
 * frame and returns quietly when there is no window to work on, except loading, which needs none.
 * Palettes travel as 768 raw bytes and are copied into a Palette before use. The two compose
 * commands follow one order: take slots under the script's client, realise the window palette
 * once, then notify the views. The analysis commands store their settings in the window's
 * optimiser before running it.
 */
#include "graphics/palette_commands.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "core/number.h"
#include "core/status_log.h"
#include "graphics/command_arguments.h"
#include "graphics/graphics_window.h"
#include "graphics/image_files.h"
#include "graphics/palette_manager.h"
#include "graphics/palette_optimiser.h"
#include "graphics/presentation_windows.h"
#include "script/objects/arrays.h"
#include "script/runtime/script.h"
#include "script/runtime/symbol_table.h"

namespace vantora {

namespace {

constexpr std::int32_t kPaletteBytes = static_cast<std::int32_t>(sizeof(Palette));
// The raw copies below need 256 entries of three bytes without padding: 256 * 3 = 768.
static_assert(kPaletteBytes == 768);

// Copies exactly 768 bytes, so the caller must have checked that many are readable.
Palette PaletteOfBytes(const void* bytes) {
  Palette palette;
  std::memcpy(palette.data(), bytes, sizeof(Palette));
  return palette;
}

// The palette of a Byte Array holding at least 768 bytes; nothing, quietly, for a smaller one.
std::optional<Palette> PaletteArgument(const ArgumentFrame& frame) {
  const auto* array = ObjectArgument<ByteArray>(frame, 0, "Byte Array");
  // The product is formed in 64 bits so that a huge array cannot wrap round and fail or pass by
  // accident. With one-byte elements, 256 x 3 passes and 255 x 3 = 765 is refused.
  if (!array || array->Data() == nullptr || std::int64_t{array->ElementCount()} * array->ElementSize() < kPaletteBytes)
    return std::nullopt;
  return PaletteOfBytes(array->Data());
}

// A position past the end of the numbers gives 0, so callers need not check how many were passed.
std::int16_t ShortArgument(const std::vector<float>& numbers, std::size_t i) {
  return i < numbers.size() ? TruncateToInt16(numbers[i]) : std::int16_t{0};
}

// A script's client lives in the slot table of the window that was current when the script got it, which a
// child window shares with its parent.
class WindowScriptPalettes final : public ScriptPalettes {
 public:
  // Owner tag 0 lets the clients of different scripts share slots of equal colour, see
  // AllocSharedSlot. The answer 0 is what the compose commands take as having no client.
  std::uint16_t OpenClient() override {
    WindowPalette* palettes = CurrentPalettes();
    return palettes ? palettes->OpenPaletteClient(0) : std::uint16_t{0};
  }
  void CloseClient(std::uint16_t client) override {
    if (WindowPalette* palettes = CurrentPalettes()) palettes->ClosePaletteClient(client);
  }

 private:
  // Looked up afresh on each call, so no window pointer is kept that could outlive its window.
  static WindowPalette* CurrentPalettes() {
    GraphicsWindow* window = GetCurrentGraphicsWindow();
    return window ? window->Palettes() : nullptr;
  }
};

}  // namespace

void InstallScriptPalettes() {
  // Static because the registered pointer must stay valid after this function returns.
  static WindowScriptPalettes palettes;
  SetScriptPalettes(&palettes);
}

void CmdComposePalette(Script& script) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  const std::uint16_t client = script.PaletteClient();
  const std::optional<Palette> colours = PaletteArgument(script.Frame());
  WindowPalette* palettes = window ? window->Palettes() : nullptr;
  if (!colours || client == 0 || !palettes) return;
  palettes->SelectPaletteClient(client, *colours);
  // The slot numbers are dropped; the references taken are what counts. Colours equal after the
  // cut to five bits, such as greys 8 and 15, end up in one slot.
  for (std::size_t i = 0; i < colours->size(); ++i) palettes->AllocSharedSlot(i);
  window->RealizeWindowPalette(true);
  NotifyPaletteChanged();
}

void CmdComposeColor(Script& script) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  const std::uint16_t client = script.PaletteClient();
  WindowPalette* palettes = window ? window->Palettes() : nullptr;
  if (client == 0 || !palettes) return;
  const std::vector<float>& n = script.Frame().numbers;
  // The allocation uses the low byte of each word, so 255 stays 255, 256 becomes 0 and -1 becomes
  // 255.
  const std::array<std::uint16_t, 3> words{static_cast<std::uint16_t>(ShortArgument(n, 0)),
                                           static_cast<std::uint16_t>(ShortArgument(n, 1)),
                                           static_cast<std::uint16_t>(ShortArgument(n, 2))};
  palettes->AllocSharedColorWords(client, words);
  window->RealizeWindowPalette(true);
  NotifyPaletteChanged();
}

void CmdDecompose(Script& script) {
  // The script keeps its client handle, so it can compose again afterwards.
  if (GraphicsWindow* window = GetCurrentGraphicsWindow()) window->ReleasePaletteClientSlots(script.PaletteClient());
}

void CmdLoadPalette(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (frame.strings.empty() || frame.variables.empty()) return;
  const std::string_view name = frame.strings[0].View();
  Ref<Bitmap> image = OpenImageFile(name, 0);
  if (!image) return;
  if (image->OwnsPalette() && image->HasPalette()) {
    // When no array can be made the variable keeps its old value and no message is shown from
    // here.
    if (const Ref<Object> palette = image->PaletteAsByteArray())
      script.Table().AssignObject(frame.variables[0], palette.Get());
  } else {
    BeginError("Bitmap has no palette: ");
    AppendAndShow(name);
  }
  // Reached with and without a palette, so an opened picture is released on both paths.
  ReleaseImage(image);
}

void CmdDisplayPalette(Script& script) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  Object* array = script.Frame().CheckObjectType(0, "Byte Array");
  if (!window || !array) return;
  // The needed size goes with the request, and a null answer leaves the window's palette as it
  // was.
  if (const void* bytes = array->GetDataPointer(kPaletteBytes)) window->SetPalette(PaletteOfBytes(bytes));
}

void CmdCapturePalette(Script& script) {
  const GraphicsWindow* window = GetCurrentGraphicsWindow();
  const ArgumentFrame& frame = script.Frame();
  if (!window || frame.variables.empty()) return;
  const Ref<ByteArray> array(new ByteArray);
  const std::int32_t sizes[] = {256, 3};
  // The variable gets the array before it is filled; the local Ref keeps it alive meanwhile. A
  // window without a palette still yields the 256 x 3 array.
  if (!array->SetDimensions(sizes) || !script.Table().AssignObject(frame.variables[0], array.Get())) return;
  if (const Palette* palette = window->GetPalette()) std::memcpy(array->Data(), palette->data(), sizeof(Palette));
}

void CmdAnalyze(Script& script) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window) return;
  const std::vector<float>& n = script.Frame().numbers;
  PaletteOptimiser& optimiser = window->Optimiser();
  OptimiserSettings& settings = optimiser.Settings();
  // Numbers 0 to 3 are the area, 4 the bias and 5 to 7 the reference red, green and blue. They
  // must be stored first, because AnalyseColours is passed the area alone.
  settings.bias = ShortArgument(n, 4);
  for (std::size_t k = 0; k < 3; ++k) settings.reference[k] = ShortArgument(n, 5 + k);
  // The progress procedure may close the window while the rows are read.
  const Ref<GraphicsWindow> keep(window);
  optimiser.AnalyseColours(NumberArgument(n, 0), NumberArgument(n, 1), NumberArgument(n, 2), NumberArgument(n, 3));
}

void CmdOptimize(Script& script) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window) return;
  const std::vector<float>& n = script.Frame().numbers;
  PaletteOptimiser& optimiser = window->Optimiser();
  optimiser.Settings().colourCount = ShortArgument(n, 0);
  // Without a second number the foreground count already in the settings stays in force.
  if (n.size() >= 2) optimiser.Settings().foregroundCount = ShortArgument(n, 1);
  // Holds the window while its optimiser runs, as in CmdAnalyze.
  const Ref<GraphicsWindow> keep(window);
  optimiser.OptimisePalette();
}

void CmdAntidither(Script& script) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window) return;
  const std::vector<float>& n = script.Frame().numbers;
  const Ref<GraphicsWindow> keep(window);
  // The strength comes first here, so the area starts at number 1 and not at 0.
  window->Optimiser().Antidither(NumberArgument(n, 0), NumberArgument(n, 1), NumberArgument(n, 2), NumberArgument(n, 3),
                                 NumberArgument(n, 4));
}

}  // namespace vantora
