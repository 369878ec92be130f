// VDO files: the program's own palette animation, a 256-colour palette and frame records of run-coded palette
// indices. As a picture it decodes into its own 8-bit pixels; played, each record is drawn straight into the
// current graphics window of 8, 16 or 24 bits, and must lie inside it.
#pragma once

#include <cstdint>

#include "graphics/vdo_records.h"

namespace vantora {

class VdoAnimation : public RunCodedAnimation {
 public:
  VdoAnimation();

 protected:
  bool ReadAfterHeader(std::uint16_t lastWord) override;
  void FillWithKey(Rgb key) override;
  // With remapping on, the indices are read through the remap table.
  void PaintRecord(Bitmap& target, std::int64_t x, std::int64_t y, bool ownPixels) override;
};

}  // namespace vantora
