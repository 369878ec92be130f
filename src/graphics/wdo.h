// WDO files: the 16-bit sibling of VDO, the same records and row coding with colour words (RGB565 when the
// header's last word is 0, RGB555 otherwise) in place of palette indices, and no palette. As a picture it
// decodes into its own RGB555 pixels; played, each record is drawn straight into the current graphics window,
// which must have 16 or 24 bits and hold the record whole.
#pragma once

#include <cstdint>

#include "graphics/vdo_records.h"

namespace vantora {

class WdoAnimation : public RunCodedAnimation {
 public:
  WdoAnimation();

  bool Rgb565() const { return rgb565_; }

 protected:
  bool ReadAfterHeader(std::uint16_t lastWord) override;
  void FillWithKey(Rgb key) override;
  // An 8-bit window gets "WDO playback requires a 16 or 24 bit color graphics window" and nothing painted.
  void PaintRecord(Bitmap& target, std::int64_t x, std::int64_t y, bool ownPixels) override;

 private:
  bool rgb565_ = false;
};

}  // namespace vantora
