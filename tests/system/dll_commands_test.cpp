// Libraries loaded and called by scripts: one built here, and the C library.
#include "system/dll_commands.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include "core/file_access.h"
#include "graphics/graphics_window.h"
#include "system_fixture.h"

namespace vantora {
namespace {

// Each function shows what it was given, so that a wrong width, order or pointer shows in its result.
constexpr const char* kLibrarySource = R"(
#include <stdint.h>
#include <stdio.h>
#include <string.h>
int16_t Mix(int16_t s, int32_t l, float f, char* out) {
  sprintf(out, "%d %d %.2f", s, l, f);
  return (int16_t)(s + l);
}
int16_t Fill(unsigned char* bytes) { memcpy(bytes, "hi", 3); return 2; }
int16_t Negative(void) { return -5; }
int32_t Wide(void) { return 70000; }
int16_t WINDOWINFO(const uint32_t* header, int16_t window) { return header ? (int16_t)(header[0] + window) : -1; }
int16_t Seen(const char* text) { return text ? (int16_t)strlen(text) : -1; }
)";

// Compiles the C source above into tools.so in the test's folder, so each test needs a working cc.
// The scripts ask for "TOOLS.DLL", "tools.dll" or plain "tools", and all of these must lead to
// that one file.
class Dlls : public SystemFixture {
 protected:
  void SetUp() override {
    folder_.Write("tools.c", kLibrarySource);
    const std::string command = "cc -shared -fPIC -o '" + (folder_.Path() / "tools.so").string() + "' '" +
                                (folder_.Path() / "tools.c").string() + "'";
    // A failed ASSERT in SetUp keeps the test body from running, so a missing compiler shows up
    // here and not as a string of load errors.
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
};

TEST_F(Dlls, TypedArgumentsArePassedInTheirWidthsAndOrder) {
  // The functions write straight into the script's texts, so out and s are first filled with at
  // least as many characters as Mix and Fill will write, the closing zero byte included.
  ASSERT_TRUE(
      Run("lib = new dll \"TOOLS.DLL\"\n"
          "$out = \"................................\"\n"
          "sum = dll lib call \"Mix\": TYPE_SHORT 300, TYPE_LONG 70000, TYPE_FLOAT 2.5, TYPE_PTR @out\n"
          "$s = \"xxxx\"\n"
          "filled = dll lib call \"Fill\": TYPE_PTR @s\n"
          "neg = dll lib call \"Negative\"\n"
          "wide = dll lib call \"Wide\"\n"
          "seen = dll lib call \"Seen\": TYPE_PTR \"four\"\n"
          "none = dll lib call \"Seen\": TYPE_PTR NULL\n"
          "skipped = dll lib call \"Seen\": 9 5, TYPE_PTR \"ab\"\n"
          "dll lib call \"Negative\"\n"))
      << host_.shown;
  // 300 + 70000 as a 16-bit result.
  EXPECT_EQ(Number("sum"), static_cast<std::int16_t>(70300));
  // The text ends at the zero byte that sprintf wrote, and the dots left behind it do not show.
  EXPECT_EQ(Text("out"), "300 70000 2.50");
  EXPECT_EQ(Number("filled"), 2);
  EXPECT_EQ(Text("s"), "hi");
  EXPECT_EQ(Number("neg"), -5);
  // Wide returns 32 bits, but the script takes only the low 16: 70000 - 65536 = 4464.
  EXPECT_EQ(Number("wide"), static_cast<std::int16_t>(70000));
  EXPECT_EQ(Number("seen"), 4);
  // NULL arrives as a null pointer, for which Seen answers -1. An empty text would have given 0.
  EXPECT_EQ(Number("none"), -1);
  // An unknown type code passes nothing, so the pointer is the first argument.
  EXPECT_EQ(Number("skipped"), 2);
}

TEST_F(Dlls, TheCLibraryIsFoundOnTheLoadersPathAndNamesFallBackToUpperCase) {
  // The C library is not in the test's folder, so finding it takes the loader's own search. The
  // built library has WINDOWINFO in capitals only, so the call to "windowinfo" succeeds through
  // the second, upper-case lookup.
  ASSERT_TRUE(
      Run("libc = new dll \"libc.so.6\"\n"
          "n = dll libc call \"strlen\": TYPE_PTR \"hello\"\n"
          "a = dll libc call \"abs\": TYPE_LONG -7\n"
          "lib = new dll \"tools\"\n"
          "w = dll lib call \"windowinfo\" window\n"))
      << host_.shown;
  EXPECT_EQ(Number("n"), 5);
  EXPECT_EQ(Number("a"), 7);
  // No graphics window: a null header.
  EXPECT_EQ(Number("w"), -1);
}

TEST_F(Dlls, TheWindowFormPassesThePicturesHeaderAndTheWindow) {
  ASSERT_TRUE(
      Run("open window \"w\" size 64,48 mode 3\n"
          "lib = new dll \"tools\"\n"
          "w = dll lib call \"WINDOWINFO\" window\n"))
      << host_.shown;
  // The header's first field is its own size, 40.
  EXPECT_EQ(Number("w"), 40 + CurrentGraphicsWindowHandle());
}

TEST_F(Dlls, MissingLibrariesFunctionsAndWrongArgumentsAreErrors) {
  struct Case {
    const char* lines;
    const char* shown;
  };
  // Covers a library that is not there, a function that is not there, and three arguments whose
  // value does not fit the type code before it.
  const Case cases[] = {
      {"lib = 3\nlib = new dll \"nothere.dll\"", "DLL not found: nothere.dll"},
      {"lib = new dll \"tools.dll\"\nr = 9\nr = dll lib call \"Absent\"", "Cannot find DLL function: Absent"},
      {"lib = new dll \"tools.dll\"\nr = 9\nr = dll lib call \"Seen\": TYPE_SHORT \"x\"",
       "Cannot pass a string as a number"},
      {"lib = new dll \"tools.dll\"\nr = 9\nr = dll lib call \"Seen\": TYPE_PTR 5",
       "Cannot pass a pointer to a number"},
      {"lib = new dll \"tools.dll\"\nr = 9\nr = dll lib call \"Seen\": TYPE_LONG @lib",
       "Cannot pass an object as a number"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Run(c.lines)) << c.lines;
    EXPECT_TRUE(host_.shown.ends_with(std::string(":\r\n") + c.shown + "\r\n|")) << host_.shown;
  }
  // The failed load left the variable as it was; a refused argument means no call.
  EXPECT_FALSE(Run("lib = 3\nlib = new dll \"nothere.dll\""));
  EXPECT_EQ(Number("lib"), 3);
  EXPECT_FALSE(Run("lib = new dll \"tools.dll\"\nr = 9\nr = dll lib call \"Seen\": TYPE_SHORT \"x\""));
  // Seen would have returned some length or -1, so 9 means that nothing was assigned.
  EXPECT_EQ(Number("r"), 9);
}

TEST_F(Dlls, TheLastReferenceFreesTheLibraryAndAWebProjectIsAskedFirst) {
  const std::string path = (folder_.Path() / "tools.so").string();
  ASSERT_TRUE(Run("lib = new dll \"tools.dll\"")) << host_.shown;
  // RTLD_NOLOAD gives a handle only when the library is already loaded, which makes it a test for
  // that. Success also adds a reference, and unless the probe gave it back, the library would stay
  // loaded and the check after the next script would fail.
  void* probe = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(probe, nullptr);
  dlclose(probe);  // the probe's own reference
  // Assigning the second library to lib drops the last reference to the first.
  ASSERT_TRUE(Run("lib = new dll \"tools.dll\"\nlib = new dll \"libc.so.6\"")) << host_.shown;
  // Null means unloaded, so there is no handle to give back here.
  EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);

  GetFileDirectories().SetProjectDirectory("http://example.com/");
  // The question is refused without a display: nothing is loaded, nothing reported.
  EXPECT_TRUE(Run("lib = 3\nlib = new dll \"" + Literal("tools.so") + "\"")) << host_.shown;
  // A refused load leaves the variable alone, and the script still counts as successful.
  EXPECT_EQ(Number("lib"), 3);
  EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

}  // namespace
}  // namespace vantora
