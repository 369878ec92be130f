// The drawing commands of scripts: pixels, lines, filled polygons and pictures mapped onto quadrilaterals, drawn
// into the current graphics window's picture in the colour each command names. The drawing itself is done by
// the Bitmap operations of drawing.cpp; each command invalidates what it drew under the window's update mode.
#pragma once

namespace vantora {

class Script;

// Scripts name at most this many polygon points.
inline constexpr int kMaxPolygonPoints = 8;

// "pixel #x,#y color #r,#g,#b"
void CmdPixel(Script& script);
// "pixel #x,#y to #x,#y color #r,#g,#b (width #width=1)": lines are one pixel wide whatever the width.
void CmdPixelTo(Script& script);
// "polygon #x,#y <;#x,#y> color #r,#g,#b"
void CmdPolygonColor(Script& script);
// "polygon #x,#y ;#x,#y ;#x,#y ;#x,#y bitmap @bitmap"
void CmdPolygonBitmap(Script& script);

}  // namespace vantora
