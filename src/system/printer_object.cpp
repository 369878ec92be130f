#include "system/printer_object.h"

#include <vector>

#include "core/number.h"
#include "graphics/bitmap.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "platform/screen_surface.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

constexpr std::string_view kDocumentName = "Vantora Graphics";
constexpr std::int32_t kWindowMarginMm = 10;

constexpr host::Rgb kBlack{0, 0, 0};
constexpr host::Rgb kWhite{255, 255, 255};
// A page starts as the printer's own drawing state: black text on opaque white, and a 12-point face.
constexpr std::int32_t kDefaultCharacterHeight = -50;

// The format bits a script's mode may add to the fixed ones of "print".
constexpr std::uint32_t kModeBits = host::kTextCentre | host::kTextRight | host::kTextVerticalCentre |
                                    host::kTextBottom | host::kTextSingleLine | host::kTextCalculate;
constexpr std::uint32_t kPrintLayout = host::kTextWordBreak | host::kTextExpandTabs | host::kTextNoClip;

float NumberOr(const std::vector<float>& numbers, std::size_t i, float otherwise) {
  return i < numbers.size() ? numbers[i] : otherwise;
}

Printer* PrinterArgument(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (frame.variables.empty()) return nullptr;
  auto* printer = script.Table().GetObjectOf<Printer>(frame.variables[0], "Printer");
  return printer && printer->HasPrinter() ? printer : nullptr;
}

void NewPrinter(Script& script, bool withDialog) {
  const ArgumentFrame& frame = script.Frame();
  if (frame.variables.empty()) return;
  const Ref<Printer> printer(new Printer);
  printer->Open(withDialog);
  script.Table().AssignObject(frame.variables[0], printer.Get());
}

void PrintCurrentWindow(bool withDialog) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window) return;
  const Ref<GraphicsWindow> keep(window);
  PrintJob job;
  if (withDialog ? job.ChoosePrinter() : job.GetDefaultPrinter())
    job.PrintWindow(kDocumentName, window->WindowHandle(), job.GetPageArea(kWindowMarginMm));
  job.Close();
}

double DefaultPageMm(bool width) {
  PrintJob job;
  if (!job.GetDefaultPrinter()) return 0;
  const host::PageGeometry page = job.Page();
  job.Close();
  return width ? page.widthMm : page.heightMm;
}

}  // namespace

Printer::Printer() { AddTypeName("Printer"); }

Printer::~Printer() {
  if (!job_) return;
  if (pageStarted_) job_->EndPage();
  job_->EndDocument();
  job_->Close();
}

Ref<Object> Printer::Clone() {
  Ref<Object> copy(new Printer);
  CopyTo(*copy);
  return copy;
}

bool Printer::Open(bool withDialog) {
  auto job = std::make_unique<PrintJob>();
  if (!(withDialog ? job->ChoosePrinter() : job->GetDefaultPrinter())) {
    job->Close();
    return false;
  }
  if (!job->StartDocument(kDocumentName)) {
    job->Close();
    return false;
  }
  job_ = std::move(job);
  pageStarted_ = false;
  geometry_ = job_->Page();
  area_ = {0, 0, geometry_.width, geometry_.height};
  return true;
}

std::int32_t Printer::MmToX(float mm) const {
  if (geometry_.widthMm <= 0) return 0;
  return static_cast<std::int32_t>(std::int64_t{TruncateToInt32(mm)} * geometry_.width / geometry_.widthMm);
}

std::int32_t Printer::MmToY(float mm) const {
  if (geometry_.heightMm <= 0) return 0;
  return static_cast<std::int32_t>(std::int64_t{TruncateToInt32(mm)} * geometry_.height / geometry_.heightMm);
}

host::WindowId Printer::EnsurePage() {
  if (!job_) return 0;
  if (!pageStarted_) {
    const host::WindowId page = job_->StartPage();
    if (page == 0) return 0;
    host::SetTextColour(page, kBlack);
    host::SetTextBackground(page, kWhite, true);
    host::SetFont(page, {.face = "Arial", .height = kDefaultCharacterHeight});
    pageStarted_ = true;
  }
  return job_->CurrentPage();
}

void Printer::SetArea(float x, float y, float width, float height) {
  if (EnsurePage() == 0) return;
  const std::int32_t left = TruncateToInt32(x), top = TruncateToInt32(y);
  area_ = {MmToX(static_cast<float>(left)), MmToY(static_cast<float>(top)),
           MmToX(static_cast<float>(left + TruncateToInt32(width))),
           MmToY(static_cast<float>(top + TruncateToInt32(height)))};
}

void Printer::SetFont(std::string_view face, float heightMm, float weight, float italic) {
  const host::WindowId page = EnsurePage();
  if (page == 0 || geometry_.heightMm <= 0) return;
  const double perMm = static_cast<double>(geometry_.height) / geometry_.heightMm;
  host::SetFont(page, {.face = std::string(face),
                       .height = TruncateToInt32(perMm * heightMm),
                       .weight = TruncateToInt32(weight),
                       .italic = TruncateToInt32(italic) != 0});
}

void Printer::Print(std::string_view text, float mode) {
  const host::WindowId page = EnsurePage();
  if (page == 0) return;
  const std::uint32_t layout = kPrintLayout | (static_cast<std::uint32_t>(TruncateToInt32(mode)) & kModeBits);
  host::DrawSurfaceTextInRect(page, {area_.left, area_.top, area_.right, area_.bottom}, text, layout);
}

void Printer::Line(float x1, float y1, float x2, float y2) {
  const host::WindowId page = EnsurePage();
  if (page == 0) return;
  // The pen is the stock black one, whatever width the script asks for.
  host::SetPen(page, {.style = host::PenStyle::kSolid, .width = 1, .colour = kBlack});
  host::MoveTo(page, {MmToX(x1), MmToY(y1)});
  host::LineTo(page, {MmToX(x2), MmToY(y2)});
}

void Printer::Frame() {
  const host::WindowId page = EnsurePage();
  if (page == 0) return;
  host::SetPen(page, {.style = host::PenStyle::kSolid, .width = 1, .colour = kBlack});
  host::SetBrush(page, {.hollow = true});
  host::DrawRectangle(page, {area_.left, area_.top, area_.right, area_.bottom});
}

void Printer::DrawBitmap(const Bitmap& bitmap) {
  const host::WindowId page = EnsurePage();
  if (page == 0) return;
  const std::span<const std::uint8_t> pixels = bitmap.Pixels();
  if (pixels.empty()) return;
  std::vector<host::Rgb> colours;
  if (const Palette* palette = bitmap.ColorSourcePalette()) {
    for (const Rgb& c : *palette) colours.push_back({c.red, c.green, c.blue});
  }
  const host::PictureView picture{.pixels = pixels,
                                  .width = bitmap.Width(),
                                  .height = bitmap.Height(),
                                  .format = HostPictureFormat(bitmap.Format()),
                                  .colours = colours,
                                  .topDown = !bitmap.BottomUp(),
                                  .stride = bitmap.Stride()};
  host::CopyPictureToSurface(page, picture, {0, 0, bitmap.Width(), bitmap.Height()},
                             {area_.left, area_.top, area_.right, area_.bottom});
}

void Printer::Page() {
  if (EnsurePage() == 0) return;
  // Whether it went out, or Cancel was pressed, the script's document goes on.
  job_->EndPage();
  pageStarted_ = false;
}

void CmdNewPrinter(Script& script) { NewPrinter(script, false); }
void CmdNewPrinterDialog(Script& script) { NewPrinter(script, true); }

void CmdPrinterArea(Script& script) {
  Printer* printer = PrinterArgument(script);
  const std::vector<float>& n = script.Frame().numbers;
  if (printer && n.size() >= 4) printer->SetArea(n[0], n[1], n[2], n[3]);
}

void CmdPrinterFont(Script& script) {
  Printer* printer = PrinterArgument(script);
  const ArgumentFrame& frame = script.Frame();
  if (!printer || frame.strings.empty() || frame.numbers.empty()) return;
  printer->SetFont(frame.strings[0].View(), frame.numbers[0], NumberOr(frame.numbers, 1, 400),
                   NumberOr(frame.numbers, 2, 0));
}

void CmdPrinterBitmap(Script& script) {
  Printer* printer = PrinterArgument(script);
  const ArgumentFrame& frame = script.Frame();
  if (!printer || frame.variables.size() < 2) return;
  if (const Bitmap* bitmap = script.Table().GetObjectOf<Bitmap>(frame.variables[1], "Bitmap"))
    printer->DrawBitmap(*bitmap);
}

void CmdPrinterPrint(Script& script) {
  Printer* printer = PrinterArgument(script);
  const ArgumentFrame& frame = script.Frame();
  if (printer && !frame.strings.empty()) printer->Print(frame.strings[0].View(), NumberOr(frame.numbers, 0, 0));
}

void CmdPrinterLine(Script& script) {
  Printer* printer = PrinterArgument(script);
  const std::vector<float>& n = script.Frame().numbers;
  if (printer && n.size() >= 4) printer->Line(n[0], n[1], n[2], n[3]);
}

void CmdPrinterFrame(Script& script) {
  if (Printer* printer = PrinterArgument(script)) printer->Frame();
}

void CmdPrinterPage(Script& script) {
  if (Printer* printer = PrinterArgument(script)) printer->Page();
}

void CmdPrintWindow(Script&) { PrintCurrentWindow(false); }
void CmdPrintWindowDialog(Script&) { PrintCurrentWindow(true); }

double ValuePrinterXRes() { return DefaultPageMm(true); }
double ValuePrinterYRes() { return DefaultPageMm(false); }

}  // namespace vantora
