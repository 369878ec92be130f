// The script commands on palettes and on the current graphics window's colours: palettes as 768-byte Byte
// Arrays (256 entries of red, green, blue) loaded, shown and captured; colours composed into the window's
// shared palette slots under the running script's palette client; and the colour analysis, palette
// optimisation and antidithering of the window.
#pragma once

namespace vantora {

class Script;

// Scripts take their palette clients from the current graphics window's shared slots; start-up installs this.
void InstallScriptPalettes();

// "compose palette !palette_handle": every colour of the array takes a shared slot. Nothing without a palette
// client, or for an array smaller than a palette.
void CmdComposePalette(Script& script);
// "compose color #red,#green,#blue": nothing without a palette client.
void CmdComposeColor(Script& script);
// "decompose": the script's shared slots are given back.
void CmdDecompose(Script& script);
// "load &filename palette @palette_handle": "Bitmap has no palette: " + name for a picture without one.
void CmdLoadPalette(Script& script);
// "display palette !palette_handle"
void CmdDisplayPalette(Script& script);
// "capture palette @palette_handle": a new Byte Array [256][3].
void CmdCapturePalette(Script& script);
// "analyze (area #xpos=0,#ypos=0,#xlen=0,#ylen=0)(bias #bias=10 color #red=255,#green=255,#blue=255)"
void CmdAnalyze(Script& script);
// "optimize #colors (foreground #colors=0)"
void CmdOptimize(Script& script);
// "antidither #strength (area #xpos=0,#ypos=0,#xlen=0,#ylen=0)"
void CmdAntidither(Script& script);

}  // namespace vantora
