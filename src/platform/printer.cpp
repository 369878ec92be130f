#include "platform/printer.h"

#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/dos_path.h"
#include "platform/screen_surface.h"
#include "platform/window_table.h"

namespace vantora::host {

QFont MakeFont(const FontSpec& request);  // surface_painter.cpp
int QtLayout(std::uint32_t layout);       // surface_painter.cpp

using namespace windows;

namespace {

PrintTargetDriver& Driver() {
  static PrintTargetDriver driver;
  return driver;
}

QString FromWindows1252(std::string_view text) { return QString::fromStdString(Windows1252ToUtf8(text)); }

std::optional<QPageSize> PaperNamed(std::string_view name) {
  struct Paper {
    std::string_view name;
    QPageSize::PageSizeId id;
  };
  static constexpr Paper kPapers[] = {{"a4", QPageSize::A4},
                                      {"letter", QPageSize::Letter},
                                      {"legal", QPageSize::Legal},
                                      {"a3", QPageSize::A3},
                                      {"a5", QPageSize::A5}};
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const Paper& paper : kPapers) {
    if (paper.name == lower) return QPageSize(paper.id);
  }
  return std::nullopt;
}

// A PDF has no edge a printer cannot reach: its whole paper is printable.
void PreparePrinter(QPrinter& printer, const PrintTarget& target) {
  if (const auto paper = PaperNamed(target.paper)) printer.setPageSize(*paper);
  if (!target.pdfFile.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(target.pdfFile));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  }
  printer.setResolution(kPrinterDotsPerInch);
}

// The smallest rectangle holding every pixel that is not white; empty for a blank page.
QRect InkedArea(const SurfaceBuffer& surface) {
  constexpr std::uint32_t kWhite = 0xFFFFFFu;
  std::int32_t left = surface.width, right = -1, top = -1, bottom = -1;
  for (std::int32_t y = 0; y < surface.height; ++y) {
    const std::uint32_t* row = surface.Row(y);
    std::int32_t first = 0;
    while (first < surface.width && (row[first] & kWhite) == kWhite) ++first;
    if (first == surface.width) continue;
    std::int32_t last = surface.width - 1;
    while ((row[last] & kWhite) == kWhite) --last;
    if (top < 0) top = y;
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (top < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

struct Printer::State {
  PrintTarget target;
  std::unique_ptr<QPrinter> printer;
  QPainter painter;
  PageGeometry geometry;
  bool inDocument = false;
  bool painting = false;  // the painter has begun: the first page exists
  bool failed = false;
  std::int32_t pagesSent = 0;
  WindowId page = 0;
  std::vector<PageText> pageText;

  // Text again, as text, in a colour nobody sees: the page's picture already shows it as drawn.
  void SetText(const PageText& text) {
    painter.setFont(MakeFont(text.font));
    painter.setPen(QColor(0, 0, 0, 0));
    painter.setBackgroundMode(Qt::TransparentMode);
    const QString string = FromWindows1252(text.text);
    if (text.box) {
      const Rect& b = *text.box;
      painter.drawText(QRect(b.left, b.top, std::max(b.Width(), 0), std::max(b.Height(), 0)), QtLayout(text.layout),
                       string);
    } else {
      painter.drawText(text.at.x, text.at.y + QFontMetrics(painter.font()).ascent(), string);
    }
  }

  bool Begin() {
    if (painting) return !failed;
    if (!painter.begin(printer.get())) {
      failed = true;
      return false;
    }
    painting = true;
    // Pages are line art and lettering: compressed without loss, never as photographs.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    // Drawing is in pixels of 300 dots per inch, whatever the device's own resolution.
    const double scale = static_cast<double>(printer->resolution()) / kPrinterDotsPerInch;
    painter.scale(scale, scale);
    return true;
  }

  bool SendPage() {
    auto record = Find(page);
    const WindowId sent = std::exchange(page, 0);
    if (!record) return false;
    record->pageText = nullptr;
    bool ok = Begin();
    if (ok && pagesSent > 0) ok = printer->newPage();
    if (ok) {
      const SurfaceBuffer& surface = record->surface;
      const QImage image(reinterpret_cast<const uchar*>(surface.pixels.data()), surface.width, surface.height,
                         surface.width * 4, QImage::Format_RGB32);
      // Only what was drawn: a blank margin costs the document nothing.
      if (const QRect inked = InkedArea(surface); !inked.isEmpty()) painter.drawImage(inked, image, inked);
      for (const PageText& text : pageText) SetText(text);
      ++pagesSent;
    }
    pageText.clear();
    DestroyHostWindow(sent);
    if (printer->printerState() == QPrinter::Error) failed = true;
    return ok && !failed;
  }
};

Printer::Printer(std::unique_ptr<State> state) : state_(std::move(state)) {}

Printer::~Printer() {
  if (state_->inDocument) EndDocument();
}

PageGeometry Printer::Page() const { return state_->geometry; }

std::string Printer::Name() const {
  return state_->target.pdfFile.empty() ? state_->target.printer : state_->target.pdfFile;
}

bool Printer::BeginDocument(std::string_view title) {
  State& s = *state_;
  if (s.inDocument) return false;
  s.printer->setDocName(FromWindows1252(title));
  s.inDocument = true;
  s.failed = false;
  s.pagesSent = 0;
  return true;
}

WindowId Printer::BeginPage() {
  State& s = *state_;
  if (!s.inDocument) return 0;
  if (s.page != 0) EndPage();
  const WindowId page = CreateHostWindow(
      {.kind = WindowKind::kPopup, .bounds = {0, 0, s.geometry.width, s.geometry.height}, .visible = false});
  if (page == 0) return 0;
  FillSurfaceRect(page, {0, 0, s.geometry.width, s.geometry.height}, {255, 255, 255});
  SetBrush(page, {.hollow = false, .colour = {255, 255, 255}});
  SetTextBackground(page, {255, 255, 255}, false);
  if (auto record = Find(page)) record->pageText = &s.pageText;
  s.page = page;
  return page;
}

WindowId Printer::CurrentPage() const { return state_->page; }

bool Printer::EndPage() {
  if (state_->page == 0) return false;
  return state_->SendPage();
}

bool Printer::EndDocument() {
  State& s = *state_;
  if (!s.inDocument) return false;
  if (s.page != 0) s.SendPage();
  s.inDocument = false;
  if (s.painting) {
    s.painting = false;
    if (!s.painter.end()) s.failed = true;
  }
  if (s.printer->printerState() == QPrinter::Error) s.failed = true;
  return !s.failed;
}

void Printer::AbortDocument() {
  State& s = *state_;
  if (!s.inDocument) return;
  if (s.page != 0) {
    if (auto record = Find(s.page)) record->pageText = nullptr;
    DestroyHostWindow(std::exchange(s.page, 0));
    s.pageText.clear();
  }
  s.inDocument = false;
  if (s.painting) {
    s.painting = false;
    s.printer->abort();
    s.painter.end();
  }
  if (!s.target.pdfFile.empty()) std::remove(s.target.pdfFile.c_str());
}

bool Printer::InDocument() const { return state_->inDocument; }

namespace {

std::unique_ptr<Printer::State> StateFor(std::unique_ptr<QPrinter> printer, PrintTarget target) {
  auto state = std::make_unique<Printer::State>();
  const QPageLayout layout = printer->pageLayout();
  const QRect pixels = layout.paintRectPixels(kPrinterDotsPerInch);
  const QRectF millimetres = layout.paintRect(QPageLayout::Millimeter);
  state->geometry = {.width = pixels.width(),
                     .height = pixels.height(),
                     .widthMm = static_cast<std::int32_t>(millimetres.width()),
                     .heightMm = static_cast<std::int32_t>(millimetres.height())};
  state->printer = std::move(printer);
  state->target = std::move(target);
  return state;
}

}  // namespace

std::unique_ptr<Printer> OpenPrinter(const PrintTarget& target) {
  if (!StartToolkit()) return nullptr;
  std::unique_ptr<QPrinter> printer;
  if (target.pdfFile.empty()) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(target.printer));
    if (info.isNull()) return nullptr;
    printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  } else {
    printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  }
  PreparePrinter(*printer, target);
  if (printer->pageLayout().paintRectPixels(kPrinterDotsPerInch).isEmpty()) return nullptr;
  return std::make_unique<Printer>(StateFor(std::move(printer), target));
}

std::unique_ptr<Printer> DefaultPrinter() {
  if (const PrintTargetDriver& driver = Driver()) {
    const std::optional<PrintTarget> target = driver(false);
    return target ? OpenPrinter(*target) : nullptr;
  }
  if (!StartToolkit()) return nullptr;
  QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) {
    const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
    if (all.isEmpty()) return nullptr;
    info = all.front();
  }
  return OpenPrinter({.printer = info.printerName().toStdString()});
}

std::unique_ptr<Printer> ChoosePrinter(WindowId owner) {
  if (const PrintTargetDriver& driver = Driver()) {
    const std::optional<PrintTarget> target = driver(true);
    return target ? OpenPrinter(*target) : nullptr;
  }
  if (!DisplayAvailable() || !StartToolkit() || !DisplayAvailable()) return nullptr;
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setResolution(kPrinterDotsPerInch);
  auto* parent = static_cast<QWidget*>(ToolkitFrameOf(owner));
  auto* dialog = new QPrintDialog(printer.get(), parent);
  // The program prints whole pages; a range, a selection or copies mean nothing to it.
  dialog->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
  dialog->setWindowModality(Qt::ApplicationModal);
  bool done = false;
  bool accepted = false;
  QObject::connect(dialog, &QDialog::finished, [&done, &accepted](int result) {
    accepted = result == QDialog::Accepted;
    done = true;
    WakeUp();
  });
  dialog->show();
  if (!RunModalLoop(0, [&done] { return done; })) accepted = false;
  dialog->disconnect();
  delete dialog;
  if (!accepted) return nullptr;
  PrintTarget target;
  if (printer->outputFormat() == QPrinter::PdfFormat) {
    target.pdfFile = printer->outputFileName().toStdString();
    if (target.pdfFile.empty()) return nullptr;
  } else {
    target.printer = printer->printerName().toStdString();
  }
  printer->setResolution(kPrinterDotsPerInch);
  if (printer->pageLayout().paintRectPixels(kPrinterDotsPerInch).isEmpty()) return nullptr;
  return std::make_unique<Printer>(StateFor(std::move(printer), std::move(target)));
}

void SetPrintTargetDriver(PrintTargetDriver driver) { Driver() = std::move(driver); }

ArgbImage CaptureWindowAsSeen(WindowId window) {
  auto record = Find(window);
  if (!record) return {};
  const std::int32_t width = record->surface.width, height = record->surface.height;
  ArgbImage out{.width = width, .height = height};
  if (width <= 0 || height <= 0) return out;
  // The toolkit draws the surface and the real controls over it, as the desktop shows them.
  if (auto* widget = static_cast<QWidget*>(ToolkitWidgetOf(window)); widget && ToolkitStarted()) {
    QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (image.width() != width || image.height() != height)
      image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (image.width() == width && image.height() == height) {
      out.pixels.resize(static_cast<std::size_t>(width) * height);
      for (std::int32_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::copy_n(row, width, out.pixels.data() + static_cast<std::size_t>(y) * width);
      }
      return out;
    }
  }
  out.pixels = record->surface.pixels;
  return out;
}

}  // namespace vantora::host
