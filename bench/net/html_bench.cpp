// A page of 1 MB laid out for a 600-pixel element with the screen's fonts, beside w3m reading and formatting
// the same file as text (its -dump); and one line step of the HTML element's scroll bar through that page, from
// the request to the new part on the screen surface, beside one 10 ms tick.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/status_log.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "net/html/html_layout.h"
#include "net/html/html_view.h"
#include "net/html/screen_measurer.h"
#include "platform/screen_surface.h"
#include "platform/window_system.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/screen.h"

namespace vantora {
namespace {

// Headings, paragraphs with links and emphasis, lists, a table now and then: about 1 MB.
const std::string& MegabytePage() {
  static const std::string page = [] {
    std::string text = "<HTML><BODY BGCOLOR=\"#FFFFF0\"><H1>The long page</H1>";
    for (int section = 0; text.size() < (1u << 20); ++section) {
      text += "<H2>Section " + std::to_string(section) + "</H2><P>";
      for (int sentence = 0; sentence < 8; ++sentence)
        text += "This is sentence " + std::to_string(sentence) +
                " of a paragraph, with <B>bold</B> and <I>italic</I> words and a <A HREF=\"s" +
                std::to_string(section) + ".htm\">link to more</A> of the story. ";
      text += "<UL><LI>First point<LI>Second point<LI>Third point</UL>";
      if (section % 10 == 0)
        text += "<TABLE><TR><TD>Cell one</TD><TD>Cell two</TD></TR><TR><TD>Three</TD><TD>Four</TD></TR></TABLE>";
    }
    return text + "</BODY></HTML>";
  }();
  return page;
}

void BM_HtmlLayOutMegabyte(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);  // NOLINT: the benchmark's own process
  const std::string& page = MegabytePage();
  HtmlLayoutSettings settings;
  settings.right = 600;
  std::size_t runs = 0;
  for (auto _ : state) {
    ScreenMeasurer fonts;
    HtmlDocument document;
    LayOutHtml(page, settings, fonts, nullptr, document);
    runs = document.runs.size();
    benchmark::DoNotOptimize(document);
  }
  state.counters["runs"] = static_cast<double>(runs);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_HtmlLayOutMegabyte)->Unit(benchmark::kMillisecond);

void BM_HtmlLayOutMegabyte_peer(benchmark::State& state) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("vantora-html-bench-" + std::to_string(::getpid()) + ".html");
  std::ofstream(file, std::ios::binary) << MegabytePage();
  const std::string command = "w3m -dump -cols 80 -T text/html '" + file.string() + "' >/dev/null";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("w3m did not run");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::filesystem::remove(file);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * MegabytePage().size()));
}
BENCHMARK(BM_HtmlLayOutMegabyte_peer)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HtmlScrollStep(benchmark::State& state, const char* scrollBar) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);  // NOLINT: the benchmark's own process
  RegisterHtmlView();
  InstallDisplayStates();
  OpenPresentationWindow("Bench", 800, 600, 3, false, false);
  // The window closes on every way out, a skipped run's too, before the next run opens its own.
  struct Closer {
    ~Closer() {
      ClosePresentationWindow();
      host::ShutdownWindowSystem();
    }
  } closer;
  DisplayState& display = *GetDisplayState();
  Ref<Screen> screen(new Screen);
  display.SelectScreen(screen.Get());
  Ref<Element> element(new Element("HTML"));
  element->SetName("h");
  for (auto [name, value] : {std::pair{"xpos", "20"}, {"ypos", "20"}, {"xlen", "616"}, {"ylen", "500"}})
    element->WriteStringProperty(name, value);
  element->WriteStringProperty("scroll_bar", scrollBar);
  element->WriteStringProperty("start_text", MegabytePage());
  screen->AddChild(element.Get());
  display.DisplayElement(*element, nullptr);
  auto* view = dynamic_cast<HtmlView*>(element->View());
  if (!view) {
    // Outside a running project a page too tall for smooth scrolling is an error, and the element stays off.
    state.SkipWithError(("no view: " + GetStatusLog().LastMessage()).c_str());
    return;
  }
  bool down = true;
  for (auto _ : state) {
    if (view->ScrollPosition() >= view->MaxScrollPosition()) down = false;
    if (view->ScrollPosition() == 0) down = true;
    view->Scroll(down ? 1 : 0, 0);
  }
  display.UndisplayElement(*element, false);
}
BENCHMARK_CAPTURE(BM_HtmlScrollStep, direct, "1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HtmlScrollStep, smooth, "2")->Unit(benchmark::kMicrosecond);

void BM_HtmlScrollStep_peer(benchmark::State& state) {
  for (auto _ : state) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
BENCHMARK(BM_HtmlScrollStep_peer)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantora
