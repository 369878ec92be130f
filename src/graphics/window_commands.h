// The script commands of the graphics window: opening and closing presentation and child windows, clearing the
// picture, update modes and areas, showing and activating the frame, mouse capture and keeping coordinates
// inside the window. Each works on the current graphics window of the chain in presentation_windows.h.
#pragma once

namespace vantora {

class Script;

// The pump that window commands let messages through: the presentation's, once it plugs it in.
class WindowPump {
 public:
  virtual ~WindowPump() = default;
  // Takes and dispatches every pending message.
  virtual void PumpMessages() = 0;
};
// Not owned; null restores the plain pump below.
void SetWindowPump(WindowPump* pump);

// Takes and dispatches every pending message, through the window pump when there is one. Video windows post a WM_QUIT
// when destroyed in play; one that comes while no graphics window is open any more ends the run through an abort
// request, which counts no error.
void PumpWindowMessages();

// "activate vantora"
void CmdActivateVantora(Script& script);
// "clear window (color #red=0,#green=0,#blue=0)"
void CmdClearWindow(Script& script);
// "show window mode #": SW_HIDE 0, SW_NORMAL 1, SW_SHOW 5, SW_MINIMIZE 6.
void CmdShowWindow(Script& script);
// "bound @x,@y window": negatives become 0, values not below the width or height become the width or height.
void CmdBoundWindow(Script& script);
// "wrap @x,@y window": negatives become the last column or row, values not below the size become 0.
void CmdWrapWindow(Script& script);
// "update mode #mode"
void CmdUpdateMode(Script& script);
// "update area #xpos,#ypos,#xlen,#ylen"
void CmdUpdateArea(Script& script);
// "update window": the frame to the top, and what waits to be painted painted and shown now.
void CmdUpdateWindow(Script& script);
// "open window &title size #,# mode #": modes 1 to 3, in player mode only.
void CmdOpenWindow(Script& script);
// "open window at #xpos,#ypos size #xlen,#ylen": a child of the current window, sizes rounded up to 4.
void CmdOpenWindowAt(Script& script);
// "close window": closing the top-level window leaves none open and ends the run.
void CmdCloseWindow(Script& script);
// "capture window", "release window"
void CmdCaptureWindow(Script& script);
void CmdReleaseWindow(Script& script);

// The window values: without a graphics window they report "Graphics window not open" and answer 0.
double FuncInWindow(double x, double y);  // "in_window" x, y: 1 inside the picture, else 0
double FuncGraphicsWindow();              // "GRAPHICS_WINDOW": the current video window's handle
// "GRAPHICS_DEVICE": what draws on the current video window. Here drawing goes to the window's screen surface,
// which its window handle names, so the value is that handle.
double FuncGraphicsDevice();
double FuncApplicationWindow();   // "APPLICATION_WINDOW": the frame's handle
double FuncGraphicsWindowXmax();  // "GRAPHICS_WINDOW_XMAX": the picture's width
double FuncGraphicsWindowYmax();  // "GRAPHICS_WINDOW_YMAX": its height
double FuncGraphicsWindowBits();  // "GRAPHICS_WINDOW_BITS": bits per pixel of the picture
// The screen's values need no window.
double FuncGraphicsDeviceXmax();  // "GRAPHICS_DEVICE_XMAX"
double FuncGraphicsDeviceYmax();  // "GRAPHICS_DEVICE_YMAX"
double FuncGraphicsDeviceBits();  // "GRAPHICS_DEVICE_BITS"
// "VIDEO_FOR_WINDOWS": the old system's video library is never present here, so always 0.
double FuncVideoForWindows();

}  // namespace vantora
