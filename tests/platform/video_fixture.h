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

namespace vantora::testing {

// An AVI of 8-bit run-length frames written here (ffmpeg has no encoder for them): the numbered frames above
// in a palette of black, white, red and blue, each row coded as runs, without an index.
inline bool WriteRleVideo(const std::filesystem::path& out, int count, int width = 128, int height = 96) {
  std::string movi;
  const auto le32 = [](std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
  };
  const auto le16 = [](std::string& s, std::uint32_t v) {
    s.push_back(static_cast<char>(v));
    s.push_back(static_cast<char>(v >> 8));
  };
  const auto chunk = [&](const std::string& id, const std::string& body) {
    std::string c = id;
    le32(c, static_cast<std::uint32_t>(body.size()));
    c += body;
    if (body.size() % 2) c.push_back(0);
    return c;
  };
  const auto list = [&](const std::string& type, const std::string& body) { return chunk("LIST", type + body); };
  const auto indexOf = [](const FrameRgb& c) {
    return c.red == 255 ? (c.green == 255 ? 1 : 2) : (c.blue == 255 ? 3 : 0);
  };
  for (int n = 0; n < count; ++n) {
    std::string frame;
    for (int y = height - 1; y >= 0; --y) {  // bottom-up
      for (int x = 0; x < width;) {
        const int value = indexOf(NumberedPixel(n, x, y, width, height));
        int run = 1;
        while (x + run < width && run < 255 && indexOf(NumberedPixel(n, x + run, y, width, height)) == value) ++run;
        frame.push_back(static_cast<char>(run));
        frame.push_back(static_cast<char>(value));
        x += run;
      }
      frame += y == 0 ? std::string("\0\1", 2) : std::string("\0\0", 2);
    }
    movi += chunk("00dc", frame);
  }
  std::string info;  // BITMAPINFOHEADER and its four colours
  le32(info, 40), le32(info, static_cast<std::uint32_t>(width)), le32(info, static_cast<std::uint32_t>(height));
  le16(info, 1), le16(info, 8), le32(info, 1 /* RLE8 */), le32(info, 0), le32(info, 0), le32(info, 0);
  le32(info, 4), le32(info, 4);
  for (const std::uint32_t colour : {0x000000u, 0xFFFFFFu, 0xFF0000u, 0x0000FFu}) le32(info, colour);  // 0x00RRGGBB
  std::string avih;
  for (const std::uint32_t v : {40000u, 0u, 0u, 0x10u, static_cast<std::uint32_t>(count), 0u, 1u, 0u,
                                static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 0u, 0u, 0u, 0u})
    le32(avih, v);
  std::string strh = "vidsmrle";
  for (const std::uint32_t v : {0u, 0u, 0u, 1u, 25u, 0u, static_cast<std::uint32_t>(count), 0u, 0xFFFFFFFFu, 0u})
    le32(strh, v);
  le16(strh, 0), le16(strh, 0), le16(strh, static_cast<std::uint32_t>(width)),
      le16(strh, static_cast<std::uint32_t>(height));
  const std::string header =
      list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", info)));
  const std::string riff = chunk("RIFF", "AVI " + header + list("movi", movi));
  std::ofstream file(out, std::ios::binary);
  file.write(riff.data(), static_cast<std::streamsize>(riff.size()));
  return static_cast<bool>(file);
}

}  // namespace vantora::testing
