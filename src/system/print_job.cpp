#include "system/print_job.h"

#include <string>
#include <utility>

#include "dialogs/dialog_engine.h"
#include "dialogs/dialog_host.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "platform/screen_surface.h"
#include "presentation/play.h"
#include "script/objects/ref.h"

namespace vantora {

namespace {

constexpr std::int32_t kWaitText = 1120;
constexpr std::int32_t kWaitCancel = 1347;
constexpr std::size_t kMaxDocumentName = 255;

struct PrintingState {
  bool allowed = true;
  host::WindowId waitBox = 0;
};

PrintingState& State() {
  static PrintingState state;
  return state;
}

std::int32_t CancelPrinting(const ButtonCall&) {
  State().allowed = false;
  State().waitBox = 0;
  return -1;  // the dialog engine closes the box
}

void OpenWaitBox() {
  if (State().waitBox != 0 && host::IsHostWindow(State().waitBox)) return;
  auto descriptor = std::make_unique<DialogClass>();
  descriptor->BindStaticText(kWaitText, "Printing ... please wait");
  descriptor->BindButton(kWaitCancel, nullptr, CancelPrinting, nullptr, -1);
  State().waitBox = RunModelessDialog("PLEASE_WAIT", 0, std::move(descriptor));
}

// While pages go out, whatever waits is dispatched, so that the box's Cancel button can be pressed.
void DispatchPending() {
  while (const std::optional<host::Message> message = host::PeekHostMessage()) {
    host::TranslateHostMessage(*message);
    host::DispatchHostMessage(*message);
  }
}

}  // namespace

bool PrintingAllowed() { return State().allowed; }
host::WindowId PrintWaitBox() { return State().waitBox; }

PrintJob::PrintJob() : owner_(GetDialogHost().OwnerWindow()) { State().allowed = true; }

PrintJob::~PrintJob() {
  if (printer_ && printer_->InDocument()) EndDocument();
  Close();
}

bool PrintJob::ChoosePrinter() {
  Release();
  printer_ = host::ChoosePrinter(owner_);
  return printer_ != nullptr;
}

bool PrintJob::GetDefaultPrinter() {
  Release();
  printer_ = host::DefaultPrinter();
  return printer_ != nullptr;
}

host::PageGeometry PrintJob::Page() const { return printer_ ? printer_->Page() : host::PageGeometry{}; }

Rect PrintJob::GetPageArea(std::int32_t marginMm) const {
  const host::PageGeometry page = Page();
  if (page.widthMm <= 0 || page.heightMm <= 0) return {};
  const auto left = static_cast<std::int32_t>(std::int64_t{marginMm} * page.width / page.widthMm);
  const auto top = static_cast<std::int32_t>(std::int64_t{marginMm} * page.height / page.heightMm);
  return {left, top, page.width - left, page.height - top};
}

bool PrintJob::StartDocument(std::string_view name) {
  if (!printer_) return false;
  // The presentation under the print waits until the document is done.
  if (owner_ != 0 && host::IsHostWindow(owner_)) {
    host::EnableHostWindow(owner_, false);
    disabled_ = owner_;
  }
  return printer_->BeginDocument(name);
}

host::WindowId PrintJob::StartPage() { return printer_ ? printer_->BeginPage() : 0; }

host::WindowId PrintJob::CurrentPage() const { return printer_ ? printer_->CurrentPage() : 0; }

bool PrintJob::EndPage() {
  if (!printer_) return false;
  OpenWaitBox();
  const bool sent = printer_->EndPage();
  DispatchPending();
  return sent && State().allowed;
}

void PrintJob::EndDocument() {
  if (printer_) printer_->EndDocument();
  if (disabled_ != 0 && host::IsHostWindow(disabled_)) host::EnableHostWindow(disabled_, true);
  disabled_ = 0;
}

void PrintJob::AbortDocument() {
  if (printer_) printer_->AbortDocument();
  if (disabled_ != 0 && host::IsHostWindow(disabled_)) host::EnableHostWindow(disabled_, true);
  disabled_ = 0;
}

bool PrintJob::PrintWindow(std::string_view name, host::WindowId window, Rect area) {
  if (!StartDocument(name)) return false;
  const host::WindowId page = StartPage();
  const host::ArgbImage seen = host::CaptureWindowAsSeen(window);
  if (page != 0 && !seen.pixels.empty()) {
    FitRectToAspect({0, 0, seen.width, seen.height}, area);
    const host::PictureView picture{
        .pixels = {reinterpret_cast<const std::uint8_t*>(seen.pixels.data()), seen.pixels.size() * 4},
        .width = seen.width,
        .height = seen.height,
        .format = host::PictureFormat::kBgra32,
        .topDown = true};
    host::CopyPictureToSurface(page, picture, {0, 0, seen.width, seen.height},
                               {area.left, area.top, area.right, area.bottom});
  }
  EndPage();
  EndDocument();
  return true;
}

void PrintJob::Close() {
  if (const host::WindowId box = std::exchange(State().waitBox, 0); box != 0) host::DestroyHostWindow(box);
  Release();
}

void PrintJob::Release() {
  if (printer_ && printer_->InDocument()) EndDocument();
  printer_.reset();
}

void PrintScreen(GraphicsWindow& window) {
  const Ref<GraphicsWindow> keep(&window);
  PrintJob job;
  if (job.ChoosePrinter()) {
    ShowPlayBusyStatus("Printing screen...");
    const Rect area = job.GetPageArea(10);
    std::string name = host::WindowTitle(GetPresentationWindowHandle());
    if (name.size() > kMaxDocumentName) name.resize(kMaxDocumentName);
    job.PrintWindow(name, window.WindowHandle(), area);
    EndPlayBusyStatus();
  }
  job.Close();
}

}  // namespace vantora
