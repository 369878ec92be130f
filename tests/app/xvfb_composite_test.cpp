// Picture buttons, picture sliders, a hot colour, a text and an edit box in the real program under an Xvfb of
// its own, driven with xdotool: after every step the whole screen must equal what ImageMagick composes from the
// same pictures at the same places, in the order the program draws them. Captions and texts are judged by
// their ink (where their lines break, how wide and where they stand), not by glyph pixels. Runs when Xvfb,
// xdotool and ImageMagick are installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace vantora {
namespace {

using testing::OnPath;
using testing::Xdotool;

constexpr int kWidth = 400, kHeight = 300;
constexpr const char* kKey = "rgb(255,0,255)";  // the transparent colour of the keyed pictures

struct Colour {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Colour&) const = default;
};

struct Box {
  int left = kWidth, top = kHeight, right = -1, bottom = -1;  // inclusive; empty while right < left
  bool Empty() const { return right < left; }
  void Add(int x, int y) {
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
  }
  bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// An RGB picture of the screen's size, rows top-down.
struct Rgb24 {
  std::vector<std::uint8_t> bytes;
  bool Whole() const { return bytes.size() == static_cast<std::size_t>(kWidth) * kHeight * 3; }
  Colour At(int x, int y) const {
    const std::uint8_t* p = bytes.data() + (static_cast<std::size_t>(y) * kWidth + x) * 3;
    return {p[0], p[1], p[2]};
  }
};

std::vector<std::uint8_t> Output(const std::string& command) {
  std::vector<std::uint8_t> bytes;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::uint8_t buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      bytes.insert(bytes.end(), buffer, buffer + n);
    pclose(pipe);
  }
  return bytes;
}

std::string Text(const std::string& command) {
  const std::vector<std::uint8_t> bytes = Output(command);
  return {bytes.begin(), bytes.end()};
}

bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The pictures, each made by ImageMagick from a checkerboard in two colours (so that a picture one pixel off
// shows), some with holes in the transparent colour.
struct Picture {
  const char* file;
  const char* size;
  const char* dark;
  const char* light;
  const char* holes;  // ImageMagick drawing in the transparent colour, or null
};
constexpr Picture kPictures[] = {
    {"up.bmp", "48x32", "rgb(200,60,40)", "rgb(250,220,200)", nullptr},
    {"hover.bmp", "48x32", "rgb(230,200,40)", "rgb(255,250,200)", nullptr},
    {"down.bmp", "48x32", "rgb(120,30,20)", "rgb(200,170,150)", nullptr},
    {"on.bmp", "48x32", "rgb(40,160,60)", "rgb(200,250,200)", nullptr},
    {"kup.bmp", "48x32", "rgb(60,60,200)", "rgb(200,200,250)", "circle 24,16 24,4"},
    {"kdown.bmp", "48x32", "rgb(20,20,120)", "rgb(150,150,220)", "rectangle 4,4 20,27"},
    {"tup.bmp", "64x32", "rgb(210,120,40)", "rgb(250,230,190)", nullptr},
    {"tdown.bmp", "64x32", "rgb(140,70,20)", "rgb(220,180,140)", nullptr},
    {"htrack.bmp", "160x16", "rgb(90,90,90)", "rgb(180,180,180)", nullptr},
    {"hknob.bmp", "12x24", "rgb(60,60,200)", "rgb(240,240,240)", nullptr},
    {"vtrack.bmp", "16x120", "rgb(90,110,90)", "rgb(170,200,170)", "rectangle 0,0 3,119"},
    {"vknob.bmp", "24x12", "rgb(200,60,60)", "rgb(250,200,200)", "rectangle 0,0 3,3"},
};

bool MakePictures(const testing::TempDir& folder) {
  const std::string in = "cd '" + folder.Path().string() + "' && convert ";
  // The backdrop runs through many colours, none of them the caption's, the text's or its shadow's.
  if (!Shell(in + "-size 400x300 gradient:'rgb(30,60,110)'-'rgb(150,170,90)' -fill 'rgb(90,40,90)' "
                  "-draw 'line 0,0 399,299' -draw 'line 0,299 399,0' -type TrueColor BMP3:back.bmp"))
    return false;
  if (!Shell(in + "-size 80x60 xc:'rgb(250,250,250)' -fill 'rgb(0,200,0)' -draw 'circle 40,30 40,10' "
                  "-type TrueColor BMP3:map.bmp"))
    return false;
  for (const Picture& p : kPictures) {
    std::string command =
        in + "-size " + p.size + " pattern:checkerboard +level-colors '" + p.dark + "','" + p.light + "'";
    // Without smoothing: a colour near the transparent one counts as transparent too.
    if (p.holes) command += std::string(" +antialias -fill '") + kKey + "' -draw '" + p.holes + "'";
    if (!Shell(command + " -type TrueColor BMP3:" + p.file)) return false;
  }
  return true;
}

constexpr const char* kProject = R"([Project]
title = composites
xmax = 400
ymax = 300
color_mode = 3
cover_desktop = 1
script = composites.sxt
[Screen]
name = Composites
[Element]
name = back
type = Picture
filename = back.bmp
xpos = 0
ypos = 0
condition_mode = 1
[Element]
name = toggle
type = Picture Button
xpos = 20
ypos = 20
up_bitmap = up.bmp
cursor_bitmap = hover.bmp
down_bitmap = down.bmp
on_bitmap = on.bmp
mode = 1
condition_mode = 1
[Element]
name = keyed
type = Picture Button
xpos = 90
ypos = 20
up_bitmap = kup.bmp
down_bitmap = kdown.bmp
transparency = 1
trans_red = 255
trans_green = 0
trans_blue = 255
action = call note: "keyed"
condition_mode = 1
[Element]
name = bordered
type = Picture Button
xpos = 20
ypos = 215
up_bitmap = up.bmp
down_bitmap = down.bmp
button_border = 1
condition_mode = 1
[Element]
name = caption
type = Picture+Text Button
xpos = 160
ypos = 20
up_bitmap = tup.bmp
down_bitmap = tdown.bmp
text = Go
font_face = Arial
font_height = -16
text_red = 0
text_green = 255
text_blue = 0
condition_mode = 1
[Element]
name = edit
type = Edit Box
xpos = 240
ypos = 20
xlen = 140
ylen = 26
border = 1
start_text = Hi
font_face = Arial
font_height = 16
text_red = 20
text_green = 30
text_blue = 70
back_red = 245
back_green = 245
back_blue = 250
condition_mode = 1
[Element]
name = label
type = Text
xpos = 20
ypos = 70
xlen = 170
ylen = 72
text = Pictures and sliders equal their composites
centre = 1
font_face = Arial
font_height = -18
text_red = 255
text_green = 255
text_blue = 0
shadow_red = 0
shadow_green = 0
shadow_blue = 0
drop_shadow = 1
drop_offset = 2
condition_mode = 1
[Element]
name = hs
type = Picture Slider
filename = htrack.bmp
slider_bitmap = hknob.bmp
xpos = 20
ypos = 170
procedure = slid
condition_mode = 1
[Element]
name = vs
type = Picture Slider
filename = vtrack.bmp
slider_bitmap = vknob.bmp
xpos = 220
ypos = 90
mode = 1
transparency = 1
trans_red = 255
trans_green = 0
trans_blue = 255
procedure = slid
condition_mode = 1
[Element]
name = map
type = Picture
filename = map.bmp
xpos = 300
ypos = 90
condition_mode = 1
[Element]
name = hot
type = Hot Color
hot_red = 0
hot_green = 200
hot_blue = 0
action = call note: "hot"
condition_mode = 1
[Element]
name = mark
type = Hot Area
xpos = 300
ypos = 200
xlen = 80
ylen = 30
action = call note: "-"
condition_mode = 1
[Element]
name = first
type = Hot Area
xpos = 20
ypos = 260
xlen = 40
ylen = 30
action = call place: 1
condition_mode = 1
[Element]
name = second
type = Hot Area
xpos = 70
ypos = 260
xlen = 40
ylen = 30
action = call place: 2
condition_mode = 1
[Element]
name = third
type = Hot Area
xpos = 120
ypos = 260
xlen = 40
ylen = 30
action = call place: 3
condition_mode = 1
)";

constexpr const char* kScript = R"(note: what
	save "out.txt" string $what, CRLF

slid: name, value
	save "out.txt" string $name, " ", value, CRLF

place: n
	if n == 1
		slider "hs" position 0.25
		slider "vs" position 0.75
	if n == 2
		slider "hs" position 1
		slider "vs" position 0
	if n == 3
		slider "hs" position 2
		slider "vs" position 0.5
)";

// A picture placed by the program; keyed ones leave the transparent colour's pixels alone.
struct Layer {
  std::string file;
  int x, y;
  bool keyed;
};

struct Button {
  const char* element;
  int x, y;
  bool keyed;
};
constexpr Button kButtons[] = {
    {"toggle", 20, 20, false}, {"keyed", 90, 20, true}, {"bordered", 20, 215, false}, {"caption", 160, 20, false}};

// What each element shows, in drawing order: a button its state's picture, a slider its track and knob.
class Scene {
 public:
  Scene() {
    Show("toggle", "up.bmp");
    Show("keyed", "kup.bmp");
    Show("bordered", "up.bmp");
    Show("caption", "tup.bmp");
    Horizontal(0);
    Vertical(0);
    Set("map", {{"map.bmp", 300, 90, false}});
  }
  void Set(const std::string& element, std::vector<Layer> layers) { stacks_[element] = std::move(layers); }
  // A button's picture at the button's place. A transparent one gives back what lay under its last picture
  // first, so it never shows two.
  void Show(const std::string& element, const std::string& file) {
    for (const Button& b : kButtons)
      if (element == b.element) Set(element, {{file, b.x, b.y, b.keyed}});
  }
  // The knob at a position in pixels from the value-0 end, held to the travel as the program draws it.
  void Horizontal(int position) {
    position = std::clamp(position, 0, kHorizontalTravel);
    Set("hs", {{"htrack.bmp", 20, 170, false}, {"hknob.bmp", 20 + position, 170 + 16 / 2 - 24 / 2, false}});
  }
  void Vertical(int position) {
    position = std::clamp(position, 0, kVerticalTravel);
    Set("vs",
        {{"vtrack.bmp", 220, 90, true}, {"vknob.bmp", 220 + 16 / 2 - 24 / 2, 90 + kVerticalTravel - position, true}});
  }
  // ImageMagick's composite of the backdrop and every layer.
  Rgb24 Composite(const testing::TempDir& folder) const {
    std::string command = "cd '" + folder.Path().string() + "' && convert back.bmp";
    for (const char* element : {"toggle", "keyed", "bordered", "caption", "hs", "vs", "map"})
      for (const Layer& layer : stacks_.at(element)) {
        const std::string source =
            layer.keyed ? " \\( " + layer.file + " -transparent '" + kKey + "' \\)" : " " + layer.file;
        command += source + " -geometry +" + std::to_string(layer.x) + "+" + std::to_string(layer.y) + " -composite";
      }
    return {Output(command + " -depth 8 rgb:- 2>/dev/null")};
  }

  static constexpr int kHorizontalTravel = 160 - 12, kVerticalTravel = 120 - 12;

 private:
  std::map<std::string, std::vector<Layer>> stacks_;
};

// The places that ImageMagick does not compose: the caption, the text and the push-button border round a
// picture button are drawn on the screen only, and the edit box is a control of its own.
constexpr Box kCaptionArea{160, 20, 223, 51};
constexpr Box kLabelArea{20, 70, 191, 143};  // with the shadow's offset
constexpr Box kEditArea{240, 20, 379, 45};
// The border lies two pixels outside the button and, while up, on its last column and row too.
constexpr Box kBorderedButton{20, 215, 66, 245}, kBorderRing{18, 213, 69, 248};
constexpr Colour kCaptionInk{0, 255, 0}, kTextInk{255, 255, 0}, kShadowInk{0, 0, 0};

struct Judgement {
  long mismatches = 0;
  std::string first;  // where the first mismatch lies
  Box caption, text, shadow;
  std::vector<Box> lines;  // the text's ink, one box per band of rows
};

Judgement Judge(const Rgb24& screen, const Rgb24& expected) {
  Judgement j;
  std::vector<Box> rows(kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (kEditArea.Contains(x, y) || (kBorderRing.Contains(x, y) && !kBorderedButton.Contains(x, y))) continue;
      const Colour seen = screen.At(x, y), want = expected.At(x, y);
      if (seen == want) continue;
      if (kCaptionArea.Contains(x, y) && seen == kCaptionInk) {
        j.caption.Add(x, y);
      } else if (kLabelArea.Contains(x, y) && seen == kTextInk) {
        j.text.Add(x, y);
        rows[y].Add(x, y);
      } else if (kLabelArea.Contains(x, y) && seen == kShadowInk) {
        j.shadow.Add(x, y);
      } else if (j.mismatches++ == 0) {
        std::ostringstream where;
        where << "(" << x << "," << y << ") shows " << int(seen.red) << "," << int(seen.green) << "," << int(seen.blue)
              << " for " << int(want.red) << "," << int(want.green) << "," << int(want.blue);
        j.first = where.str();
      }
    }
  for (int y = 0; y < kHeight; ++y) {
    if (rows[y].Empty()) continue;
    if (j.lines.empty() || j.lines.back().bottom != y - 1) j.lines.emplace_back();
    Box& line = j.lines.back();
    line.Add(rows[y].left, y);
    line.Add(rows[y].right, y);
  }
  return j;
}

// The edit box: a one-pixel black frame round the element, and inside only its background and its text.
long EditBoxFaults(const Rgb24& screen) {
  constexpr Colour kFrame{0, 0, 0}, kBack{245, 245, 250}, kInk{20, 30, 70};
  long faults = 0;
  for (int y = kEditArea.top; y <= kEditArea.bottom; ++y)
    for (int x = kEditArea.left; x <= kEditArea.right; ++x) {
      const bool frame = x == kEditArea.left || x == kEditArea.right || y == kEditArea.top || y == kEditArea.bottom;
      const Colour seen = screen.At(x, y);
      faults += frame ? seen != kFrame : seen != kBack && seen != kInk;
    }
  return faults;
}

// Waits until the screen equals the composite but for the ink; answers the last judgement.
Judgement WaitForComposite(const std::string& display, const Rgb24& expected, int attempts) {
  Judgement j;
  j.mismatches = -1;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    const Rgb24 screen{testing::CaptureScreen(display)};
    if (screen.Whole()) {
      j = Judge(screen, expected);
      if (j.mismatches == 0) return j;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return j;
}

std::string WaitForOutput(const testing::TempDir& folder, const std::string& want) {
  std::string out;
  for (int attempt = 0; attempt < 60; ++attempt) {
    out = std::filesystem::exists(folder.Path() / "out.txt") ? folder.Read("out.txt") : std::string();
    if (out == want) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return out;
}

// How ImageMagick sets a text in the font that stands in for Arial: advance widths and ink widths.
struct Measure {
  std::string font;
  int Advance(const std::string& text) const {
    return std::atoi(Text("convert -font '" + font + "' -pointsize 18 label:'" + text + "' -format %w info:").c_str());
  }
  int Ink(const std::string& text) const {
    return std::atoi(
        Text("convert -font '" + font + "' -pointsize 18 label:'" + text + "' -trim -format %w info:").c_str());
  }
};

// Breaks a text into the lines that fit a width, word by word.
std::vector<std::string> Wrap(const Measure& measure, const std::string& text, int width) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    if (!lines.empty() && measure.Advance(lines.back() + " " + word) <= width)
      lines.back() += " " + word;
    else
      lines.push_back(word);
  }
  return lines;
}

TEST(XvfbComposites, PicturesAndSlidersEqualImageMagicksCompositesInEveryState) {
  if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("import") || !OnPath("convert") || !OnPath("fc-match"))
    GTEST_SKIP() << "Xvfb, xdotool, ImageMagick or fontconfig is not installed";
  testing::OwnXvfb xvfb(kWidth, kHeight);
  if (xvfb.Display().empty()) GTEST_SKIP() << "no Xvfb could start";
  const std::string& display = xvfb.Display();
  const testing::TempDir folder;
  ASSERT_TRUE(MakePictures(folder));
  folder.Write("composites.vtx", kProject);
  folder.Write("composites.sxt", kScript);
  testing::OwnProcess program({VANTORA_PROGRAM, (folder.Path() / "composites.vtx").string()},
                              {.display = display, .folder = folder.Path(), .quietToolkit = true});
  ASSERT_TRUE(program.Running());
  Xdotool(display, "mousemove 395 295");

  Scene scene;
  struct Step {
    const char* does;                    // xdotool's arguments
    std::function<void(Scene&)> change;  // what the program draws for it
    const char* output;                  // out.txt afterwards, or null
    bool captionPressed = false;
  };
  // What the program draws for a step: a button's new picture, or both knobs where the script or a drag put them.
  const auto shows = [](const char* element, const char* file) {
    return [element, file](Scene& s) { s.Show(element, file); };
  };
  const auto places = [](int horizontal, int vertical) {
    return [horizontal, vertical](Scene& s) {
      s.Horizontal(horizontal);
      s.Vertical(vertical);
    };
  };
  constexpr int kH = Scene::kHorizontalTravel, kV = Scene::kVerticalTravel;
  const Step steps[] = {
      {"mousemove 395 295", [](Scene&) {}, ""},
      // The toggle through all its pictures: the mouse over it, pressed, on, pressed again, off under the mouse.
      {"mousemove 44 36", shows("toggle", "hover.bmp"), ""},
      {"mousedown 1", shows("toggle", "down.bmp"), ""},
      {"mouseup 1", shows("toggle", "on.bmp"), ""},
      {"mousemove 395 295", [](Scene&) {}, ""},
      {"sleep 0.7 mousemove 44 36 mousedown 1", shows("toggle", "down.bmp"), ""},
      {"mouseup 1", shows("toggle", "hover.bmp"), ""},
      {"mousemove 395 295", shows("toggle", "up.bmp"), ""},
      {"mousemove 114 36 mousedown 1", shows("keyed", "kdown.bmp"), ""},
      {"mouseup 1", shows("keyed", "kup.bmp"), "keyed\r\n"},
      // With a border the pressed picture lies one pixel right and down, over the up picture.
      {"mousemove 44 231 mousedown 1",
       [](Scene& s) {
         s.Set("bordered", {{"up.bmp", 20, 215, false}, {"down.bmp", 21, 216, false}});
       },
       "keyed\r\n"},
      {"mouseup 1", shows("bordered", "up.bmp"), "keyed\r\n"},
      {"mousemove 192 36 mousedown 1", shows("caption", "tdown.bmp"), "keyed\r\n", true},
      {"mouseup 1", shows("caption", "tup.bmp"), "keyed\r\n"},
      // The sliders placed by the script, then dragged: the horizontal knob 30 pixels right, the vertical one
      // 20 up; then at the ends, and beyond the end, where the knob stands at the end.
      {"mousemove 40 275 click 1", places(kH / 4, kV * 3 / 4), "keyed\r\n"},
      {"mousemove 63 178 mousedown 1 mousemove 78 178 mousemove 93 178 mouseup 1", places(kH / 4 + 30, kV * 3 / 4),
       nullptr},
      {"mousemove 228 123 mousedown 1 mousemove 228 113 mousemove 228 103 mouseup 1",
       places(kH / 4 + 30, kV * 3 / 4 + 20), nullptr},
      {"mousemove 90 275 click 1", places(kH, 0), nullptr},
      {"mousemove 140 275 click 1", places(2 * kH, kV / 2), nullptr},
  };
  Box upCaption;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    ASSERT_TRUE(Xdotool(display, step.does));
    step.change(scene);
    // The first step also waits for the window to come up.
    const Judgement j = WaitForComposite(display, scene.Composite(folder), i == 0 ? 200 : 60);
    ASSERT_FALSE(i == 0 && j.mismatches != 0)
        << "the screen never came up (" << j.first << "); the program: " << program.State();
    EXPECT_EQ(j.mismatches, 0) << "after " << step.does << ": " << j.first;
    if (step.output) {
      EXPECT_EQ(WaitForOutput(folder, step.output), step.output) << step.does;
    }
    // The caption stands centred over the picture, and one pixel right and down while pressed.
    ASSERT_FALSE(j.caption.Empty()) << step.does;
    if (i == 0) {
      upCaption = j.caption;
      EXPECT_LE(std::abs((upCaption.left + upCaption.right) - (kCaptionArea.left + kCaptionArea.right)), 4);
      EXPECT_LE(std::abs((upCaption.top + upCaption.bottom) - (kCaptionArea.top + kCaptionArea.bottom)), 8);
    }
    const int shift = step.captionPressed ? 1 : 0;
    EXPECT_EQ(j.caption.left, upCaption.left + shift) << step.does;
    EXPECT_EQ(j.caption.top, upCaption.top + shift) << step.does;
    EXPECT_EQ(j.caption.right, upCaption.right + shift) << step.does;
  }

  // What the drags reported: the horizontal knob 67 of 148 pixels along, the vertical one 101 of 108.
  std::istringstream reports(folder.Read("out.txt"));
  std::string line, name;
  std::getline(reports, line);
  float value = 0;
  ASSERT_TRUE(reports >> name >> value);
  EXPECT_EQ(name, "hs");
  EXPECT_NEAR(value, 67.0f / 148.0f, 1e-5f);
  ASSERT_TRUE(reports >> name >> value);
  EXPECT_EQ(name, "vs");
  EXPECT_NEAR(value, 101.0f / 108.0f, 1e-5f);

  // The text: the lines break where ImageMagick's setting of the same words in the same width breaks them, each
  // line about as wide and centred, and the shadow two pixels right and down of it.
  const Rgb24 screen{testing::CaptureScreen(display)};
  ASSERT_TRUE(screen.Whole());
  const Judgement j = Judge(screen, scene.Composite(folder));
  const Measure measure{Text("fc-match Arial -f '%{file}'")};
  const std::vector<std::string> lines = Wrap(measure, "Pictures and sliders equal their composites", 170);
  ASSERT_EQ(j.lines.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Box& ink = j.lines[i];
    EXPECT_NEAR(ink.right - ink.left + 1, measure.Ink(lines[i]), 3) << lines[i];
    EXPECT_NEAR(ink.left + ink.right, 20 + 189, 4) << lines[i];
  }
  EXPECT_EQ(j.shadow.right, j.text.right + 2);
  EXPECT_EQ(j.shadow.bottom, j.text.bottom + 2);
  EXPECT_EQ(EditBoxFaults(screen), 0);

  // The hot colour takes a click exactly where the picture under it has that colour; after each point the
  // hot area beside it marks the place in the output.
  const Rgb24 map{Output("cd '" + folder.Path().string() + "' && convert map.bmp -depth 8 rgb:-")};
  ASSERT_EQ(map.bytes.size(), std::size_t{80 * 60 * 3});
  struct Point {
    int x, y;
  };
  const Point points[] = {{40, 30}, {40, 10}, {40, 9}, {60, 30}, {61, 30}, {54, 44}, {56, 46}, {5, 5}};
  std::string want = folder.Read("out.txt");
  for (const Point& p : points) {
    const std::uint8_t* pixel = map.bytes.data() + (p.y * 80 + p.x) * 3;
    if (pixel[0] == 0 && pixel[1] == 200 && pixel[2] == 0) want += "hot\r\n";
    want += "-\r\n";
    ASSERT_TRUE(Xdotool(display, "mousemove " + std::to_string(300 + p.x) + " " + std::to_string(90 + p.y) +
                                     " click 1 sleep 0.1 mousemove 340 215 click 1"));
    EXPECT_EQ(WaitForOutput(folder, want), want) << p.x << "," << p.y;
  }
}

}  // namespace
}  // namespace vantora
