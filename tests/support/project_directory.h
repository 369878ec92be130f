// Test helper: the file layer's directories (project, working, where the project came from) as they were before
// the test, restored on exit, so that a test that points the project somewhere leaves no later test there.
#pragma once

#include "core/file_access.h"

namespace vantora::testing {

class ScopedFileDirectories {
 public:
  ScopedFileDirectories() : saved_(GetFileDirectories()) {}
  ~ScopedFileDirectories() { GetFileDirectories() = saved_; }
  ScopedFileDirectories(const ScopedFileDirectories&) = delete;
  ScopedFileDirectories& operator=(const ScopedFileDirectories&) = delete;

 private:
  FileDirectories saved_;
};

}  // namespace vantora::testing
