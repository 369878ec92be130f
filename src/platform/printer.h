// Printing on the host's printers (the print system's queues) or into a PDF file, at 300 dots per inch. A
// document is a series of pages, and each page is a surface of its own that takes the same drawing calls as a
// window's screen surface (screen_surface.h): whatever draws on the screen draws on paper. A finished page goes
// to the printer as drawn, and its text goes as text too, so that a PDF can be searched and copied from.
//
// The print set-up dialog is the toolkit's, run under the program's own loop like every dialog. Without a
// display (and no driver) nobody can answer it, and it counts as cancelled.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display_types.h"
#include "platform/window_system.h"

namespace vantora::host {

inline constexpr std::int32_t kPrinterDotsPerInch = 300;

// The printable area of a page.
struct PageGeometry {
  std::int32_t width = 0;  // device pixels at 300 dots per inch
  std::int32_t height = 0;
  std::int32_t widthMm = 0;  // millimetres, truncated
  std::int32_t heightMm = 0;
};

// Where a document goes.
struct PrintTarget {
  std::string printer;  // a queue of the print system; empty with a file
  std::string pdfFile;  // a host path: the document is written there as PDF
  std::string paper;    // "A4", "Letter", "Legal", "A3", "A5"; empty for the printer's own
};

// A printer chosen for documents, one document at a time.
class Printer {
 public:
  struct State;  // the toolkit's side, defined in printer.cpp
  explicit Printer(std::unique_ptr<State> state);
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  PageGeometry Page() const;
  // The queue's name, or the PDF file's path.
  std::string Name() const;

  // Opens a document of that title; false when the printer refuses it (nothing is printed).
  bool BeginDocument(std::string_view title);
  // A new page: a white surface of the page's size in device pixels, drawn on with the calls of
  // screen_surface.h. A page still open is sent first. 0 outside a document.
  WindowId BeginPage();
  // The surface of the open page, 0 when none is open.
  WindowId CurrentPage() const;
  // Sends the open page to the printer; false when it failed or no page was open.
  bool EndPage();
  // Sends a page still open and closes the document; false when the printer failed.
  bool EndDocument();
  // Drops the document: a PDF file is removed, a queue is sent nothing more.
  void AbortDocument();
  bool InDocument() const;

 private:
  std::unique_ptr<State> state_;
};

// The printer of a target; null when the queue does not exist.
std::unique_ptr<Printer> OpenPrinter(const PrintTarget& target);
// The system's default printer without a dialog; null when there is no printer.
std::unique_ptr<Printer> DefaultPrinter();
// The print set-up dialog, owned by the window: a printer, or a PDF file, and the paper. Null when cancelled.
std::unique_ptr<Printer> ChoosePrinter(WindowId owner);

// For tests and plays: the driver answers instead of the system, for the default printer (dialog false) and
// for the print set-up dialog (dialog true); nothing means no printer, or cancelled. Null restores the system.
using PrintTargetDriver = std::function<std::optional<PrintTarget>(bool dialog)>;
void SetPrintTargetDriver(PrintTargetDriver driver);

// The window as the user sees it, its controls included, client area only; rows top-down, 0xFFRRGGBB. Empty for a
// window that does not exist.
ArgbImage CaptureWindowAsSeen(WindowId window);

}  // namespace vantora::host
