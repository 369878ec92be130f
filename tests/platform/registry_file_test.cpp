// The user's registry file: keys ignoring case, parents that exist through their children, values of any bytes.
#include "platform/registry_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace vantora::host {
namespace {

TEST(RegistryFile, KeepsKeysAndValuesAcrossReplacements) {
  vantora::testing::TempDir folder;
  const RegistryFile registry((folder.Path() / "sub" / "registry").string());
  EXPECT_FALSE(registry.Read(".txt"));
  EXPECT_EQ(registry.Read(""), "");
  ASSERT_TRUE(registry.Write("Text File\\shell\\open\\command", "edit %1"));
  ASSERT_TRUE(registry.Write(".txt", "a\tb\nc%41\r"));
  EXPECT_EQ(registry.Read(".TXT"), "a\tb\nc%41\r");
  EXPECT_EQ(registry.Read("text file\\SHELL\\open\\command"), "edit %1");
  // A parent exists through its child; a key that merely begins the same does not.
  EXPECT_EQ(registry.Read("Text File\\shell"), "");
  EXPECT_FALSE(registry.Read("Text"));
  // Creating an existing key keeps its value; writing again replaces it under its first spelling.
  ASSERT_TRUE(registry.Create(".txt"));
  EXPECT_EQ(registry.Read(".txt"), "a\tb\nc%41\r");
  ASSERT_TRUE(registry.Write(".Txt", "plain"));
  EXPECT_EQ(folder.Read("sub/registry"), "Text File\\shell\\open\\command\tedit %251\n.txt\tplain\n");
  // Nothing is left beside the file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path() / "sub"), {}), 1);
}

}  // namespace
}  // namespace vantora::host
