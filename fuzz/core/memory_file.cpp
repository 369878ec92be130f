// Drives a MemoryFile over its own input with reads, skips and seeks taken from that input: nothing may leave
// the data, and the position stays within it.
#include "core/memory_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vantora::MemoryFile;
  using vantora::SeekOrigin;
  MemoryFile file;
  file.Assign(vantora::WholeFile(std::string(reinterpret_cast<const char*>(data), size)));
  // The commands come from a second cursor over the same bytes.
  MemoryFile commands;
  commands.Assign(vantora::WholeFile(std::string(reinterpret_cast<const char*>(data), size)));
  std::vector<std::uint8_t> buffer;
  while (!commands.HitEnd()) {
    const std::uint8_t op = commands.ReadByte();
    const auto amount =
        static_cast<std::int64_t>(static_cast<std::int16_t>(commands.ReadByte() << 8 | commands.ReadByte()));
    switch (op % 5) {
      case 0:
        file.ReadByte();
        break;
      case 1:
        buffer.resize(static_cast<std::size_t>(amount < 0 ? -amount : amount));
        file.Read(buffer);
        break;
      case 2: {
        const auto skipped = file.Skip(amount);
        volatile std::uint8_t sink = 0;
        for (const std::uint8_t byte : skipped) sink = sink ^ byte;
        break;
      }
      default:
        file.Seek(amount, static_cast<SeekOrigin>(op % 3));
        break;
    }
    if (file.Position() < 0 || file.Position() > file.Size()) std::abort();
  }
  return 0;
}
