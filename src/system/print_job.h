// Print jobs: a printer chosen for one document, the "Please wait ..." box with its Cancel button that shows
// while pages go out, and printing a graphics window whole onto one page. Scripts print through the Printer
// object (printer_object.h), the window commands and the video window's print command through PrintScreen.
//
// Other parts of the program print through a PrintJob too: choose a printer, start a document, draw each page on
// the surface StartPage gives (the drawing calls of platform/screen_surface.h, in device pixels at 300 dots per
// inch; the page's size is Page()), end each page, end the document. The owner window stays disabled while the
// document is open.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/rect.h"
#include "platform/printer.h"
#include "platform/window_system.h"

namespace vantora {

class GraphicsWindow;

class PrintJob {
 public:
  // Owned by the current graphics window; allows printing again after a Cancel.
  PrintJob();
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // The print set-up dialog; false when cancelled or when there is no printer.
  bool ChoosePrinter();
  // The default printer, without a dialog; false when there is none.
  bool GetDefaultPrinter();
  bool HasPrinter() const { return printer_ != nullptr; }
  // The printable page: pixels at 300 dots per inch and millimetres (all 0 without a printer).
  host::PageGeometry Page() const;

  // The page less a margin on every side.
  Rect GetPageArea(std::int32_t marginMm) const;

  // Disables the owner window and opens the document; false without a printer.
  bool StartDocument(std::string_view name);
  // A new page to draw on; 0 outside a document.
  host::WindowId StartPage();
  host::WindowId CurrentPage() const;
  // Shows the "Please wait ..." box when it is not open yet, then sends the page. True when the page went out
  // and nobody pressed Cancel since this job was made.
  bool EndPage();
  // Ends the document and enables the window it disabled, if that still exists.
  void EndDocument();
  // Drops the document (a PDF file is removed) and enables the window.
  void AbortDocument();

  // The window's client area as the user sees it, controls included, scaled onto one page into the area at
  // the window's proportions (its top-left corner kept). False without a printer.
  bool PrintWindow(std::string_view name, host::WindowId window, Rect area);

  // Closes the "Please wait ..." box and lets the printer go.
  void Close();
  void Release();

 private:
  host::WindowId owner_ = 0;
  host::WindowId disabled_ = 0;
  std::unique_ptr<host::Printer> printer_;
};

// Whether Cancel was pressed in the "Please wait ..." box since the last PrintJob was made.
bool PrintingAllowed();
// The "Please wait ..." box, 0 when none is open.
host::WindowId PrintWaitBox();

// The video window's print command: the print set-up dialog, then the window whole on one page with a 10 mm
// margin under the presentation's title.
void PrintScreen(GraphicsWindow& window);

}  // namespace vantora
