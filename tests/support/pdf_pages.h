// Printed PDF files read back with poppler's tools: how many pages, their text, and a page rendered into pixels
// of the test's own colour type (any with red, green and blue bytes).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vantora::testing {

// What a shell command wrote to its output.
std::string CommandOutput(const std::string& command);

// The number of pages, -1 when the file is no PDF.
int PdfPageCount(const std::filesystem::path& pdf);

// The text of every page; laid out keeps the places of the words on the page.
std::string PdfText(const std::filesystem::path& pdf, bool laidOut = false);

// A page rendered as RGB rows, top-down.
struct PdfRaster {
  int width = 0;
  int height = 0;
  std::string rgb;
};

// Renders one page (from 1) at the dots per inch, beside the file.
PdfRaster RenderPdfRaster(const std::filesystem::path& pdf, int page, int dpi);

template <typename Colour>
struct RenderedPage : PdfRaster {
  Colour At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 3;
    return {static_cast<std::uint8_t>(rgb[i]), static_cast<std::uint8_t>(rgb[i + 1]),
            static_cast<std::uint8_t>(rgb[i + 2])};
  }
  // The colour, within what the renderer's colour handling moves it.
  bool Is(int x, int y, Colour expected) const {
    const Colour c = At(x, y);
    return std::abs(c.red - expected.red) < 8 && std::abs(c.green - expected.green) < 8 &&
           std::abs(c.blue - expected.blue) < 8;
  }
};

template <typename Colour>
RenderedPage<Colour> RenderPdfPage(const std::filesystem::path& pdf, int page, int dpi) {
  return {RenderPdfRaster(pdf, page, dpi)};
}

}  // namespace vantora::testing
