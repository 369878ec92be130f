/*
 * Runs poppler's command-line tools through the shell and turns what they produce into a page
 * count, text or pixels. Count and text come from the tool's output, the raster from a file it
 * writes beside the PDF.
 */
#include "support/pdf_pages.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace vantora::testing {

std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
    pclose(pipe);
  }
  return out;
}

int PdfPageCount(const std::filesystem::path& pdf) {
  const std::string info = CommandOutput("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  const std::size_t at = info.find("Pages:");
  // Skips the six characters of "Pages:"; stoi passes over the blanks that follow and stops after
  // the digits.
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

std::string PdfText(const std::filesystem::path& pdf, bool laidOut) {
  return CommandOutput(std::string("pdftotext ") + (laidOut ? "-layout " : "") + "'" + pdf.string() + "' -");
}

PdfRaster RenderPdfRaster(const std::filesystem::path& pdf, int page, int dpi) {
  const std::string stem = pdf.string() + "-page";
  // With -singlefile the tool adds no page number, so the result is exactly the stem plus ".ppm".
  CommandOutput("pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " + std::to_string(page) +
                " -singlefile '" + pdf.string() + "' '" + stem + "'");
  std::ifstream in(stem + ".ppm", std::ios::binary);
  std::string magic;
  int maxValue = 0;
  PdfRaster out;
  in >> magic >> out.width >> out.height >> maxValue;
  // Takes the single whitespace byte that ends the PPM header; the rest is pixel data, read
  // unformatted so that bytes equal to blanks are kept.
  in.get();
  out.rgb.assign(std::istreambuf_iterator<char>(in), {});
  return out;
}

}  // namespace vantora::testing
