// Test helpers for a real X display: an Xvfb server of the test's own, on a display number the server picks
// itself (so tests running side by side never meet), ended when the object goes; and a test for installed tools.
#pragma once

#include <string>

namespace vantora::testing {

// Whether a program is on PATH.
bool OnPath(const std::string& tool);

class OwnXvfb {
 public:
  OwnXvfb(int width, int height);
  ~OwnXvfb();
  OwnXvfb(const OwnXvfb&) = delete;
  OwnXvfb& operator=(const OwnXvfb&) = delete;

  // ":N", or empty when the server did not start.
  const std::string& Display() const { return display_; }

 private:
  void Stop();
  int pid_ = 0;
  std::string display_;
};

}  // namespace vantora::testing
