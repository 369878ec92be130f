// Any command string is parsed, refused or handed to a device without harm, and the table of open devices
// stays consistent: every alias found has an id, and "close all" empties it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/mci.h"

using namespace vantora::host;

namespace {

class QuietDevice : public MciDevice {
 public:
  std::uint32_t Run(const MciRequest& request, std::string& reply) override {
    if (request.verb == "status") reply = "stopped";
    return request.words.size() > 3 ? kMciBadParameter : kMciOk;
  }
};

std::unique_ptr<MciDevice> MakeQuietDevice(const MciOpenRequest& request, std::uint32_t& error) {
  if (request.element.size() > 4096) {
    error = kMciCannotOpenFile;
    return nullptr;
  }
  return std::make_unique<QuietDevice>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = [] {
    RegisterMciDeviceType("quiet", {"q", "wav"}, MakeQuietDevice);
    return true;
  }();
  (void)registered;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string reply;
  // Each line is one command, so a run can open a device and then address it.
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    const std::uint32_t error = SendMciString(line, reply);
    if (error != kMciOk && MciErrorText(error).empty()) std::abort();
    start = end + 1;
  }
  SendMciString("close all", reply);
  if (FindMciDevice("quiet") != 0) std::abort();
  return 0;
}
