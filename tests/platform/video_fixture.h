// Numbered test videos, encoded by ffmpeg from frames drawn here. Frame n shows the eight bits of n as white or
// black cells across its top half, over a bottom half that is red on the left and blue on the right: a frame
// read upside down, mirrored or out of order reads as another number or none.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantora::testing {

struct FrameRgb {
  int red = 0, green = 0, blue = 0;
};

inline FrameRgb NumberedPixel(int number, int x, int y, int width, int height) {
  if (y < height / 2) {
    const int bit = 7 - x * 8 / width;
    return (number >> bit & 1) ? FrameRgb{255, 255, 255} : FrameRgb{0, 0, 0};
  }
  return x < width / 2 ? FrameRgb{255, 0, 0} : FrameRgb{0, 0, 255};
}

// Encodes frames 0 .. count - 1 at 25 a second; encoder holds ffmpeg's output options ("-c:v cinepak"). sound
// adds a 440 Hz tone as long as the picture. False when ffmpeg fails.
inline bool MakeNumberedVideo(const std::filesystem::path& out, const std::string& encoder, int count, int width = 128,
                              int height = 96, const std::string& sound = "") {
  const std::filesystem::path raw = out.string() + ".rgb";
  {
    std::ofstream file(raw, std::ios::binary);
    std::vector<char> frame(static_cast<std::size_t>(width) * height * 3);
    for (int n = 0; n < count; ++n) {
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const FrameRgb c = NumberedPixel(n, x, y, width, height);
          char* p = &frame[(static_cast<std::size_t>(y) * width + x) * 3];
          p[0] = static_cast<char>(c.red), p[1] = static_cast<char>(c.green), p[2] = static_cast<char>(c.blue);
        }
      file.write(frame.data(), static_cast<std::streamsize>(frame.size()));
    }
  }
  std::string command = "ffmpeg -loglevel error -y -f rawvideo -pix_fmt rgb24 -s " + std::to_string(width) + "x" +
                        std::to_string(height) + " -r 25 -i '" + raw.string() + "' ";
  if (!sound.empty()) command += "-f lavfi -i '" + sound + "' -shortest ";
  command += encoder + " '" + out.string() + "'";
  const int status = std::system(command.c_str());
  std::filesystem::remove(raw);
  return status == 0 && std::filesystem::exists(out);
}

// The number a frame shows, read through pixel (x, y from the top left); -1 when the pattern is not there.
inline int ReadFrameNumber(const std::function<std::optional<FrameRgb>(int, int)>& pixel, int width, int height) {
  const auto bright = [](const FrameRgb& c) { return c.red + c.green + c.blue > 3 * 128; };
  const std::optional<FrameRgb> left = pixel(width / 8, height * 3 / 4);
  const std::optional<FrameRgb> right = pixel(width * 7 / 8, height * 3 / 4);
  if (!left || !right || left->red < 128 || left->blue > 100 || right->blue < 128 || right->red > 100) return -1;
  int number = 0;
  for (int bit = 0; bit < 8; ++bit) {
    const std::optional<FrameRgb> c = pixel(width * (2 * bit + 1) / 16, height / 4);
    if (!c) return -1;
    number = number << 1 | (bright(*c) ? 1 : 0);
  }
  return number;
}

}  // namespace vantora::testing
