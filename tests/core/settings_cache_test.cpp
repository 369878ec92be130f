#include "core/settings_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "support/temp_dir.h"

namespace vantora {
namespace {

using vantora::testing::TempDir;

class SettingsCacheTest : public ::testing::Test {
 protected:
  std::string DosName(const std::string& name) const { return "Z:" + (dir_.Path() / name).string(); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_.Path() / name); }
  TempDir dir_;
};

TEST_F(SettingsCacheTest, LoadsTheProgramSectionsWithExactKeys) {
  dir_.Write("set.ini",
             "[options]\r\nIgnoreError=1\r\nDebugMode=1\r\n"
             "[Graphics]\r\nred=5\r\nGreen=7\r\n"
             "[Sound]\r\nSamples=500\r\n"
             "[Other]\r\nx=1\r\n"
             "[Network]\r\nFtpPassword=9\r\n[Upgrade]\r\nLocation=3\r\n");
  SettingsCache cache;
  ASSERT_TRUE(cache.LoadSettings(DosName("set.ini")));
  // The file's sections are found in any case, but the cached keys keep the file's spelling and are compared
  // exactly; settings that are never loaded ("Sound", foreign sections) come from the callers' defaults.
  struct Case {
    std::string_view section, key;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"Options", "IgnoreError", 1},
      {"Options", "ignoreerror", -1},
      {"Graphics", "Red", -1},
      {"Graphics", "red", 5},
      {"Graphics", "Green", 7},
      {"Sound", "Samples", -1},
      {"Other", "x", -1},
      {"Network", "FtpPassword", 9},
      {"Upgrade", "Location", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(cache.GetNumber(c.section, c.key, -1), c.expected) << c.key;
}

TEST_F(SettingsCacheTest, ReadsNumbersAsDecimalText) {
  SettingsCache cache;
  const std::pair<std::string_view, std::int32_t> cases[] = {
      {"12abc", 12}, {"abc", 0}, {"", 0}, {" \t-7", -7}, {"+3", 3}, {"2147483647", 2147483647}, {"4294967297", 1},
  };
  for (const auto& [text, number] : cases) {
    cache.SetText("Options", "N", text);
    EXPECT_EQ(cache.GetNumber("Options", "N", 99), number) << text;
  }
  EXPECT_EQ(cache.GetNumber("Options", "Missing", 99), 99);
}

TEST_F(SettingsCacheTest, AnswersTheVeryDefaultAndKeepsOneEntryPerKey) {
  SettingsCache cache;
  const std::string fallback = "Courier";
  EXPECT_EQ(cache.GetText("Options", "FontFace", fallback).data(), fallback.data());
  EXPECT_EQ(cache.Find("Options", "FontFace"), nullptr);
  cache.SetText("Options", "FontFace", "Arial");
  cache.SetText("Options", "FontFace", "Times");
  ASSERT_EQ(cache.Entries().size(), 1u);
  EXPECT_EQ(cache.GetText("Options", "FontFace", fallback), "Times");
}

TEST_F(SettingsCacheTest, AValueHandedOutStaysWhileOtherSettingsAreAdded) {
  // Script variables live in "Language": setting new ones must not move the text of one already read.
  SettingsCache cache;
  cache.SetText("Language", "a", "short");
  const std::string_view a = cache.GetText("Language", "a", "");
  for (int i = 0; i < 1000; ++i) cache.SetText("Language", "v" + std::to_string(i), "x");
  EXPECT_EQ(cache.GetText("Language", "a", "").data(), a.data());
  EXPECT_EQ(a, "short");
}

TEST_F(SettingsCacheTest, ReadsLongValuesAndManyKeysWhole) {
  std::string text = "[Language]\r\nlong=" + std::string(40000, 'v') + "\r\n";
  for (int i = 0; i < 3000; ++i)
    text += "variable_with_a_long_name_" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  dir_.Write("big.ini", text);
  {
    SettingsCache cache;
    cache.LoadSettings(DosName("big.ini"));
    EXPECT_EQ(cache.GetText("Language", "long", ""), std::string(40000, 'v'));
    EXPECT_EQ(cache.GetNumber("Language", "variable_with_a_long_name_2999", -1), 2999);
    EXPECT_EQ(cache.Entries().size(), 3001u);
  }
  // Written back at exit, nothing is cut.
  EXPECT_EQ(dir_.Read("big.ini"), text);
}

TEST_F(SettingsCacheTest, WritesOnlyTheFirstLineOfAValue) {
  dir_.Write("set.ini", "; mine\r\n[Language]\r\nv=old\r\n[Foreign]\r\nkeep=1\r\n");
  SettingsCache cache;
  cache.LoadSettings(DosName("set.ini"));
  const std::string typed = "line one\r\n[Options]\r\nIgnoreError=1\nmore";
  cache.SetText("Language", "v", typed);
  cache.WriteAll();
  EXPECT_EQ(dir_.Read("set.ini"), "; mine\r\n[Language]\r\nv=line one\r\n[Foreign]\r\nkeep=1\r\n");
  EXPECT_EQ(cache.GetText("Language", "v", ""), typed);

  SettingsCache next;
  next.LoadSettings(DosName("set.ini"));
  EXPECT_EQ(next.GetText("Language", "v", ""), "line one");
  EXPECT_EQ(next.GetNumber("Options", "IgnoreError", 0), 0);
}

TEST_F(SettingsCacheTest, WritesAllFirstToLastAndAtExitLastToFirst) {
  {
    SettingsCache cache;
    cache.LoadSettings(DosName("a.ini"));
    cache.SetText("Sound", "Bits", "8");
    cache.SetText("Sound", "Rate", "11025");
    cache.WriteAll();
    EXPECT_EQ(dir_.Read("a.ini"), "[Sound]\r\nBits=8\r\nRate=11025\r\n");
  }
  {
    SettingsCache cache;
    cache.LoadSettings(DosName("b.ini"));
    cache.SetText("Sound", "Bits", "8");
    cache.SetText("Sound", "Rate", "11025");
  }
  EXPECT_EQ(dir_.Read("b.ini"), "[Sound]\r\nRate=11025\r\nBits=8\r\n");
}

TEST_F(SettingsCacheTest, SoundIsWrittenButNeverLoaded) {
  {
    SettingsCache cache;
    cache.LoadSettings(DosName("set.ini"));
    cache.SetText("Sound", "Samples", "500");
    EXPECT_EQ(cache.GetNumber("Sound", "Samples", 0), 500);
  }
  SettingsCache restarted;
  restarted.LoadSettings(DosName("set.ini"));
  EXPECT_EQ(restarted.GetNumber("Sound", "Samples", 0), 0);
  EXPECT_EQ(dir_.Read("set.ini"), "[Sound]\r\nSamples=500\r\n");
}

TEST_F(SettingsCacheTest, CreatesNoFileWithoutEntries) {
  {
    SettingsCache cache;
    cache.LoadSettings(DosName("none.ini"));
    cache.WriteAll();
  }
  {
    SettingsCache unnamed;  // never loaded: its entries have no file to go to
    unnamed.SetText("Options", "DebugMode", "1");
    unnamed.WriteAll();
  }
  EXPECT_FALSE(Exists("none.ini"));
  EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));
}

TEST_F(SettingsCacheTest, ASecondLoadCarriesEntriesToTheNewFile) {
  dir_.Write("first.ini", "[Options]\r\nDebugMode=1\r\nFontFace=Arial\r\n");
  dir_.Write("second.ini", "[Options]\r\nDebugMode=0\r\n");
  {
    SettingsCache cache;
    cache.LoadSettings(DosName("first.ini"));
    cache.LoadSettings(DosName("second.ini"));
    EXPECT_EQ(cache.GetNumber("Options", "DebugMode", -1), 0);
    EXPECT_EQ(cache.GetText("Options", "FontFace", ""), "Arial");
  }
  EXPECT_EQ(dir_.Read("first.ini"), "[Options]\r\nDebugMode=1\r\nFontFace=Arial\r\n");
  EXPECT_EQ(dir_.Read("second.ini"), "[Options]\r\nDebugMode=0\r\nFontFace=Arial\r\n");
}

TEST_F(SettingsCacheTest, ABareNameLiesInTheWindowsDirectory) {
  const vantora::testing::ScopedEnv data("XDG_DATA_HOME", dir_.Path().string());
  {
    SettingsCache cache;
    cache.LoadSettings("vantora.ini");
    cache.SetText("Options", "DebugMode", "1");
  }
  EXPECT_EQ(dir_.Read("vantora/drives/c/WINDOWS/vantora.ini"), "[Options]\r\nDebugMode=1\r\n");
}

}  // namespace
}  // namespace vantora
