// The script type "Printer": a document that a script composes page by page. A script chooses an area in
// millimetres and prints text, lines, frames and bitmaps into it; the first drawing starts a page, "page"
// sends it, and releasing the object sends the last page and ends the document. A Printer that got no printer
// takes every command and does nothing. Here too are the two "print window" commands and the system values
// that give the printable page in millimetres.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/rect.h"
#include "script/objects/object.h"
#include "system/print_job.h"

namespace vantora {

class Script;
class Bitmap;

class Printer : public Object {
 public:
  Printer();
  ~Printer() override;
  // Another Printer, without a printer of its own.
  Ref<Object> Clone() override;

  // Gets the printer (through the print set-up dialog, or the default one) and opens its document; false, with
  // no printer, when there is none or the dialog was cancelled.
  bool Open(bool withDialog);
  bool HasPrinter() const { return job_ != nullptr; }

  // Millimetres, each truncated, to device pixels.
  std::int32_t MmToX(float mm) const;
  std::int32_t MmToY(float mm) const;

  // The commands; each one starts a page first when none is started.
  void SetArea(float x, float y, float width, float height);
  void SetFont(std::string_view face, float heightMm, float weight, float italic);
  void Print(std::string_view text, float mode);
  void Line(float x1, float y1, float x2, float y2);
  void Frame();
  void DrawBitmap(const Bitmap& bitmap);
  // Ends the page; a page with nothing drawn is printed empty.
  void Page();

  const Rect& Area() const { return area_; }
  const host::PageGeometry& Geometry() const { return geometry_; }

 private:
  host::WindowId EnsurePage();

  std::unique_ptr<PrintJob> job_;
  bool pageStarted_ = false;
  Rect area_;
  host::PageGeometry geometry_;
};

// "@print_handle = new printer" and "... = new printer dialog".
void CmdNewPrinter(Script& script);
void CmdNewPrinterDialog(Script& script);
// "printer @print_handle area|font|bitmap|print|line|frame|page ...".
void CmdPrinterArea(Script& script);
void CmdPrinterFont(Script& script);
void CmdPrinterBitmap(Script& script);
void CmdPrinterPrint(Script& script);
void CmdPrinterLine(Script& script);
void CmdPrinterFrame(Script& script);
void CmdPrinterPage(Script& script);
// "print window" (the default printer) and "print window dialog": the current graphics window on one page.
void CmdPrintWindow(Script& script);
void CmdPrintWindowDialog(Script& script);
// PRINTER_XRES and PRINTER_YRES: the default printer's printable width and height in millimetres; 0 without one.
double ValuePrinterXRes();
double ValuePrinterYRes();

}  // namespace vantora
