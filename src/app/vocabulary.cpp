// The table below is the language's vocabulary in its binding order, section by section as the reference
// listing shows it; each group of entries is one group of the listing. An entry without a handler of its
// own is a statement that only evaluates its arguments ("#value", "case", "default", "include"). A script
// run disarmed (the fuzz targets) has every statement that reaches outside report "Command not available in
// this version: " with its name instead.
//
// Where a template can never be reached because an earlier one takes every line written for it, the entry
// names the earlier one (ShadowedBy, or BareShadowedBy when only the lines without its groups are taken);
// the template-selection test holds the table to it.
#include "app/vocabulary.h"

#include <array>
#include <cstddef>
#include <utility>

#include "core/status_log.h"
#include "dialogs/dialog_commands.h"
#include "elements/controls/control_commands.h"
#include "graphics/archive_commands.h"
#include "graphics/bitmap_commands.h"
#include "graphics/drawing.h"
#include "graphics/font_commands.h"
#include "graphics/palette_commands.h"
#include "graphics/presentation_windows.h"
#include "graphics/sprite_commands.h"
#include "graphics/window_commands.h"
#include "media/sound_commands.h"
#include "net/browser_commands.h"
#include "net/html/html_commands.h"
#include "net/hypertext_commands.h"
#include "net/net_cache.h"
#include "net/web_files.h"
#include "presentation/display_state.h"
#include "presentation/preload.h"
#include "presentation/presentation_pump.h"
#include "presentation/project.h"
#include "presentation/screen_commands.h"
#include "presentation/timer_service.h"
#include "render3d/world_commands.h"
#include "script/runtime/functions.h"
#include "script/runtime/string_functions.h"
#include "script/statements/statements.h"
#include "system/database.h"
#include "system/dde_commands.h"
#include "system/dll_commands.h"
#include "system/file_commands.h"
#include "system/file_dialogs.h"
#include "system/printer_object.h"
#include "system/programs.h"
#include "system/registry.h"
#include "system/system_commands.h"

namespace vantora {

namespace {

using Entry = VocabularyEntry;
using Kind = VocabularyEntry::Kind;
using Device = VocabularyEntry::Device;

// The four guards of commands that need the presentation. The window comes from the chain of graphics
// windows, the presentation and its selected screen from the display state of the current one, the project
// from play.
bool RequireGraphicsWindow() {
  if (GetCurrentGraphicsWindow()) return true;
  ReportError("Graphics window required");
  return false;
}
bool RequirePresentationWindow() {
  if (GetDisplayState()) return true;
  ReportError("Presentation window required");
  return false;
}
bool RequireSelectedScreen() {
  if (const DisplayState* display = GetDisplayState(); display && display->GetSelectedScreen()) return true;
  ReportError("Screen not selected");
  return false;
}
bool RequireProject() {
  if (GetCurrentProject()) return true;
  ReportError("Project required");
  return false;
}

constexpr Precondition kWindow = RequireGraphicsWindow;
constexpr Precondition kPresentation = RequirePresentationWindow;
constexpr Precondition kScreen = RequireSelectedScreen;
constexpr Precondition kProject = RequireProject;

constexpr Entry Section(const char* title) { return {.kind = Kind::kSection, .text = title}; }
constexpr Entry Group() { return {.kind = Kind::kGroup}; }
constexpr Entry Listing(const char* text) { return {.kind = Kind::kListingLine, .text = text}; }

// A command bound to its handler, with the standard argument step.
constexpr Entry Cmd(const char* text, Handler handler, Precondition precondition = nullptr) {
  return {.text = text, .handler = handler, .precondition = precondition, .argumentStep = EvaluateArgumentsStep};
}
// A "&" form registered before its "!" form: a lone variable holding an object takes the object form.
constexpr Entry ObjectOrName(const char* text, Handler handler, Precondition precondition) {
  return {.text = text, .handler = handler, .precondition = precondition, .argumentStep = BindScreenObjectOrName};
}
// A command with a step of its own at compile time.
constexpr Entry CompileTime(const char* text, Handler compileStep, ArgumentStep argumentStep, Handler handler) {
  return {.text = text, .handler = handler, .compileStep = compileStep, .argumentStep = argumentStep};
}

constexpr Entry Const(const char* name, float value) { return {.kind = Kind::kConstant, .text = name, .value = value}; }
constexpr Entry DeviceCount(const char* name, Device device) {
  return {.kind = Kind::kConstant, .text = name, .device = device};
}

constexpr Entry Fn(const char* name, std::int32_t type, FunctionHandlers handlers, const char* word = nullptr) {
  return {.kind = Kind::kFunction, .text = name, .type = type, .functions = handlers, .word = word};
}
constexpr Entry Math(const char* name, double (*function)(double)) {
  return Fn(name, token::kNumberFunction, {.ofNumber = function});
}

constexpr std::int32_t kObjectFn = token::kObjectFunction;    // 205
constexpr std::int32_t kNumberFn = token::kNumberFunction;    // 210
constexpr std::int32_t kPointFn = token::kTwoNumberFunction;  // 211
constexpr std::int32_t kTextFn = token::kTextFunction;        // 212
constexpr std::int32_t kTwoTextFn = token::kTwoTextFunction;  // 213
constexpr std::int32_t kValue = token::kNumberValue;          // 214
constexpr std::int32_t kTextOfText = token::kTextOfText;      // 220
constexpr std::int32_t kTextValue = token::kTextValue;        // 221
constexpr std::int32_t kTextEdit = token::kTextEdit;          // 222
constexpr std::int32_t kTextOfNumber = token::kTextOfNumber;  // 223

constexpr Entry kTable[] = {
    Section("General Constants"),
    Const("PI", 3.141592f),
    Const("PI_2", 1.570796f),
    Const("ON", 1),
    Const("OFF", 0),
    Const("TRUE", 1),
    Const("FALSE", 0),
    Const("ERROR", -1),

    Section("Mathematical Functions"),
    Math("abs", FuncAbs),
    Math("mod", FuncMod),
    Math("frac", FuncFrac),
    Math("ceil", FuncCeil),
    Math("floor", FuncFloor),
    Math("deg", FuncDeg),
    Math("rnd", FuncRnd),
    Math("sin", FuncSin),
    Math("cos", FuncCos),
    Math("tan", FuncTan),
    Math("asin", FuncAsin),
    Math("acos", FuncAcos),
    Math("atan", FuncAtan),
    Math("sqrt", FuncSqrt),
    Math("log", FuncLog),
    Math("ln", FuncLn),

    Section("String Functions"),
    Math("isdigit", FuncIsdigit),
    Math("isalpha", FuncIsalpha),
    Math("toupper", FuncToupper),
    Math("tolower", FuncTolower),
    Fn("strval", kTextFn, {.ofText = FuncStrval}),
    Fn("strlen", kTextFn, {.ofText = FuncStrlen}),
    Fn("strcmp", kTwoTextFn, {.ofTwoTexts = FuncStrcmp}),
    Fn("stricmp", kTwoTextFn, {.ofTwoTexts = FuncStricmp}),
    Fn("strstr", kTwoTextFn, {.ofTwoTexts = FuncStrstr}),
    Fn("valid", kObjectFn, {}),  // the number evaluator answers it itself
    Fn("stroff", kTextEdit, {.editText = FuncStroff}),
    Fn("strcnt", kTextEdit, {.editText = FuncStrcnt}),
    Fn("strchr", kTextOfNumber, {.textOfNumber = FuncStrchr}),
    Fn("TIME", kTextValue, {.textValue = FuncTime}),
    Fn("DATE", kTextValue, {.textValue = FuncDate}),
    Fn("CRLF", kTextValue, {.textValue = FuncCrlf}),

    Section("Operators"),
    Listing("numeric expression: <value> && <value>"),
    Listing("numeric expression: <value> || <value>"),
    Listing("numeric expression: <value> < <value>"),
    Listing("numeric expression: <value> > <value>"),
    Listing("numeric expression: <value> <= <value>"),
    Listing("numeric expression: <value> >= <value>"),
    Listing("numeric expression: <value> == <value>"),
    Listing("numeric expression: <value> != <value>"),
    Listing("numeric expression: <value> & <value>"),
    Listing("numeric expression: <value> | <value>"),
    Listing("numeric expression: <value> << <value>"),
    Listing("numeric expression: <value> >> <value>"),
    Listing("numeric expression: <value> + <value>"),
    Listing("numeric expression: <value> - <value>"),
    Listing("numeric expression: <value> * <value>"),
    Listing("numeric expression: <value> / <value>"),
    Listing("numeric expression: <value> % <value>"),
    Listing("numeric expression: <value> ^ <value>"),
    Listing("numeric expression: <value> ~ <value>"),
    Listing("numeric expression: <value> _ <value>"),
    Listing("numeric expression: -<value>"),
    Listing("numeric expression: !<value>"),
    Group(),
    Listing("numeric expression: \"string\" == \"string\""),
    Listing("numeric expression: \"string\" != \"string\""),
    Listing("numeric expression: \"string\" ~= \"string\""),
    Listing("numeric expression: \"string\" !~ \"string\""),

    Section("General Syntax"),
    {.text = ""},  // command 0: what blank lines match
    {.text = "#value", .argumentStep = EvaluateArgumentsStep},
    Listing("value++"),
    Listing("value--"),
    Cmd("break mode #mode", CmdBreakMode),
    Cmd("message &", CmdMessage),
    Cmd("debug &", CmdDebug),
    Cmd("error &", CmdError),
    Group(),
    Cmd("@ = @", CmdAssignVariable),
    Cmd("@<,@> = #<,#>", CmdAssignNumbers),
    Cmd("@ = @!", CmdAssignObject),
    Cmd("@ = object !", CmdAssignObject),
    Cmd("@@ = !", CmdAssignObject),
    Cmd("$@ = &", CmdAssignString),
    Cmd("%@global_variable = &", CmdAssignGlobal).Outside(),
    Group(),
    Cmd("@object_handle = new struct", CmdNewStructure),
    Cmd("@object_handle = new structure", CmdNewStructure),
    Cmd("@array_handle = new byte[]<[]>", CmdNewByteArray),
    Cmd("@array_handle = new word[]<[]>", CmdNewWordArray),
    Cmd("@array_handle = new float[]<[]>", CmdNewFloatArray),
    Cmd("@array_handle = new object[]<[]>", CmdNewObjectArray),
    Cmd("@array_handle[]<[]> = #<,#>", CmdAssignArrayNumbers),
    Cmd("@array_handle[]<[]> = @!", CmdAssignArrayObject),
    Cmd("@array_handle[]<[]> = object !", CmdAssignArrayObject),
    Cmd("@@array_handle[]<[]> = !", CmdAssignArrayObject),
    // Without an index the line is a plain string assignment.
    Cmd("$@array_handle<[]> = &<;&>", CmdAssignArrayStrings).BareShadowedBy("$@ = &"),
    Cmd("@. = #", CmdSetPropertyNumber),
    Cmd("@@. = !", CmdSetPropertyObject),
    Cmd("@. = @!", CmdSetPropertyObject),
    Cmd("@. = object !", CmdSetPropertyObject),
    Cmd("$@. = &", CmdSetPropertyString),
    Cmd("@.. = #", CmdSetSoftPropertyNumber),
    Cmd("$@.. = &", CmdSetSoftPropertyString),
    Cmd("@object_handle = copy !", CmdCopyObject),
    Cmd("free @object_handle<,@object_handle>", CmdFree),
    Cmd("free all", CmdFreeAll),
    Group(),
    Cmd("@list_handle = new list", CmdNewList),
    Cmd("@list_handle = new float list", CmdNewFloatList),
    Cmd("@list_handle = new object list", CmdNewList),
    Cmd("!list_handle add !", CmdListPushObject),
    Cmd("!list_handle push #", CmdListPushNumber),
    Cmd("!list_handle push @!", CmdListPushObject),
    Cmd("!list_handle push object !", CmdListPushObject),
    Cmd("@ = !list_handle pop", CmdListPop),
    Cmd("@ = !list_handle get #position", CmdListGet),
    // Also takes "find #" on a Float List: when the list is one and the argument a number expression, the
    // handler finds that number.
    Cmd("@ = !list_handle find &object_name", CmdListFindName),
    Cmd("@position = !list_handle find #", CmdListFindNumber).ShadowedBy("@ = !list_handle find &object_name"),
    Cmd("@position = !list_handle find @!object", CmdListFindObject),
    Cmd("@position = !list_handle find object !object", CmdListFindObject),
    Cmd("!list_handle insert # at #position", CmdListInsertNumber),
    Cmd("!list_handle insert @! at #position", CmdListInsertObject),
    Cmd("!list_handle insert object ! at #position", CmdListInsertObject),
    Cmd("!list_handle assign # at #position", CmdListAssignNumber),
    Cmd("!list_handle assign @! at #position", CmdListAssignObject),
    Cmd("!list_handle assign object ! at #position", CmdListAssignObject),
    Cmd("!list_handle remove #position", CmdListRemovePosition),
    Cmd("!list_handle remove @!", CmdListRemoveObject),
    Cmd("!list_handle remove object !", CmdListRemoveObject),
    Cmd("!list_handle remove all", CmdListRemoveAll),
    Cmd("@ = !list_handle loop @counter_variable {type &object_type}{mode #mode}", CmdListLoop),
    Const("LIST_TREE", 1),
    Const("LIST_DOWN", 2),
    Cmd("if #condition {then ^}", CmdIf),
    Cmd("else if #condition {then ^}", CmdElseIf),
    Cmd("else {^}", CmdElse),
    Group(),
    Cmd("while #condition", CmdWhile),
    Cmd("for @<,@> = #start<,#start>/ to #finish<,#finish>/ {step #step<,#step>/}", CmdFor),
    Cmd("continue", CmdContinue),
    Cmd("break", CmdBreak),
    Group(),
    CompileTime("@procedure: {@<,@>}", CmdProcedure, nullptr, CmdProcedureEntry),
    CompileTime("local @procedure: {@<,@>}", CmdLocalProcedure, nullptr, CmdLocalProcedureEntry),
    Cmd("{@<,@>=} call /@procedure {:*}", CmdCall),
    Cmd("@script_handle = new script &filename", CmdNewScript).Outside(),
    Cmd("@script_handle = get script", CmdGetScript),
    Cmd("@script_handle = project script", CmdProjectScript),
    Cmd("{@<,@>=} @script_handle call /@procedure {:*}", CmdScriptCall),
    Cmd("return {*}", CmdReturn),
    Cmd("exit", CmdExit),
    Group(),
    Cmd("switch #<,#>", CmdSwitchNumber),
    Cmd("switch &<;&>", CmdSwitchString),
    CompileTime("case #<,#>", CmdCase, EvaluateArgumentsStep, nullptr),
    CompileTime("case &<;&>", CmdCase, EvaluateArgumentsStep, nullptr),
    CompileTime("default", CmdDefault, EvaluateArgumentsStep, nullptr),
    Group(),
    CompileTime("include &script_file", CmdInclude, EvaluateArgumentsStep, nullptr).Outside(),
    Cmd("{@<,@>=} call include /@procedure {:*}", CmdCallInclude),
    Fn("WARNING", kValue, {.value = ValueWarning}),
    Fn("WARNING_STRING", kTextValue, {.textValue = ValueWarningString}),

    Section("Text and Data Files"),
    Cmd("load &filename structure @structure", CmdLoadStructure).Outside(),
    Cmd("load &filename object list @object_list", CmdLoadObjectList).Outside(),
    Cmd("save &filename object !handle", CmdSaveObject).Outside(),
    Cmd("load &filename byte @array_handle", CmdLoadByteArray).Outside(),
    Cmd("save &filename byte !array_handle", CmdSaveObject).Outside(),
    Cmd("save &filename string &", CmdSaveString).Outside(),
    Group(),
    Cmd("search @array for &string replace &string (mode #mode=0)", CmdSearchReplace),
    Cmd("@position = search @array for &string at #position (mode #mode=0)", CmdSearch),
    Cmd("@array insert &string remove #count at #position", CmdInsertRemove),
    Cmd("@position = parse @[]<[]> for & (mode #mode=0)", CmdParseFor),
    Cmd("@position = parse @[]<[]> {delimiter &break} to $@result_string", CmdParseTo),
    Cmd("@array = parse database @text delimiter &column; &row (fieldwidth #width=32)", CmdParseDatabase),
    Group(),
    Const("CASE_SENSITIVE", 0),
    Const("CASE_INSENSITIVE", 1),
    Const("WHOLE_WORD_ONLY", 2),

    Section("Bitmaps and Palettes"),
    Cmd("@bitmap_handle = window bitmap", CmdWindowBitmap, kWindow),
    Cmd("load &filename bitmap @bitmap_handle (frame #anim_frame=0)", CmdLoadBitmap, kWindow),
    Cmd("save &filename bitmap !bitmap_handle (mode #anim_mode=0){background !bitmap_handle}", CmdSaveBitmap, kWindow),
    Cmd("save &filename bitmap !bitmap_handle {sound !sound_handle}", CmdSaveBitmapSound, kWindow)
        .BareShadowedBy("save &filename bitmap !bitmap_handle (mode #anim_mode=0){background !bitmap_handle}"),
    Const("SAVE_SIMPLE", 0),
    Const("SAVE_DELTA", 1),
    Const("SAVE_OVERLAY", 2),
    Const("SAVE_SPRITE", 3),
    Group(),
    Cmd("bitmap !bitmap_handle transparency #red,#green,#blue", CmdBitmapTransparency, kWindow),
    Cmd("display bitmap !bitmap_handle (at #xpos=0,#ypos=0)(mode #display_mode=0)", CmdDisplayBitmap, kWindow),
    Const("DISPLAY_PALETTE", 0),
    Const("DISPLAY_REMAP", 1),
    Const("DISPLAY_DIRECT", 2),
    Group(),
    Cmd("project bitmap !bitmap_handle (at #xpos=0,#ypos=0){wipe &transition}", CmdProjectBitmap, kWindow),
    Cmd("capture bitmap @bitmap_handle (area #xpos=0,#ypos=0,#xlen=0,#ylen=0)(mode #capture_mode=0)", CmdCaptureBitmap,
        kWindow),
    Const("COPY", 0),
    Const("PAL", 1),
    Const("RGB16", 2),
    Const("RGB24", 3),
    Group(),
    Cmd("subtract bitmap !bitmap_handle color #red,#green,#blue (at #xpos=0,#ypos=0)", CmdSubtractBitmap, kWindow),
    Cmd("remap bitmap !bitmap_handle", CmdRemapBitmap, kWindow),
    Cmd("compose bitmap !bitmap_handle", CmdComposeBitmap, kWindow),
    Cmd("compose palette !palette_handle", CmdComposePalette, kWindow),
    Cmd("compose color #red,#green,#blue", CmdComposeColor, kWindow),
    Cmd("decompose", CmdDecompose, kWindow),
    Group(),
    Cmd("flip # bitmap !bitmap_handle", CmdFlipBitmap, kWindow),
    Const("FLIP_X", 0),
    Const("FLIP_Y", 1),
    Group(),
    Cmd("load &filename palette @palette_handle", CmdLoadPalette, kWindow),
    Cmd("display palette !palette_handle", CmdDisplayPalette, kWindow),
    Cmd("capture palette @palette_handle", CmdCapturePalette, kWindow),
    Cmd("analyze (area #xpos=0,#ypos=0,#xlen=0,#ylen=0)(bias #bias=10 color #red=255,#green=255,#blue=255)", CmdAnalyze,
        kWindow),
    Cmd("optimize #colors (foreground #colors=0)", CmdOptimize, kWindow),
    Cmd("antidither #strength (area #xpos=0,#ypos=0,#xlen=0,#ylen=0)", CmdAntidither, kWindow),
    // Accepted, and has no effect.
    Cmd("antialias #strength (area #xpos=0,#ypos=0,#xlen=0,#ylen=0)", nullptr, kWindow),

    Section("Sprites"),
    Cmd("@sprite_handle = new sprite", CmdNewSprite, kWindow),
    Cmd("sprite !sprite_handle bitmap !bitmap_handle at #xpos,#ypos (depth #zpos=0)", CmdSpriteBitmap, kWindow),
    Cmd("@other_sprite = sprite !sprite_handle collision #mode loop @counter", CmdSpriteCollisionLoop, kWindow),
    Cmd("@other_element = element !element_handle collision #mode loop @counter", CmdElementCollisionLoop, kWindow),
    Cmd("update sprites", CmdUpdateSprites, kWindow),
    Const("SPRITE_INTERNAL", 3),
    Const("SPRITE_EXTERNAL", 4),

    Section("Splines"),
    Cmd("@spline_handle = new spline #x,#y; #x,#y <;#x,#y>", CmdNewSpline),
    Cmd("@spline_handle = new spline !x_array, !y_array size #points", CmdNewSplineArrays),

    Section("Sounds"),
    Cmd("load &filename sound @sound_handle", CmdLoadSound).Outside(),
    Cmd("save &filename sound !sound_handle", CmdSaveSound).Outside(),
    Cmd("play sound !sound_handle", CmdPlaySound),
    Cmd("wait sound {!sound_handle}", CmdWaitSound),
    Cmd("stop sound {!sound_handle}", CmdStopSound),
    Cmd("sound volume #percent", CmdSoundVolume),
    Group(),
    DeviceCount("MIDI_DEVICE", Device::kMidiOutputs),
    DeviceCount("SOUND_DEVICE", Device::kWaveOutputs),
    Fn("SOUND_SAMPLE", kValue, {.value = FuncSoundSample}),

    Section("Graphics Window"),
    Cmd("activate vantora", CmdActivateVantora),
    Cmd("clear window (color #red=0,#green=0,#blue=0)", CmdClearWindow, kWindow),
    Cmd("show window mode #", CmdShowWindow, kWindow),
    Const("SW_MINIMIZE", 6),
    Const("SW_NORMAL", 1),
    Const("SW_SHOW", 5),
    Const("SW_HIDE", 0),
    Group(),
    Cmd("mouse mode #mode", CmdMouseMode, kWindow),
    Cmd("mouse cursor &cursor_name", CmdMouseCursor, kPresentation),
    Cmd("mouse position #xpos,#ypos", CmdMousePosition, kWindow),
    Group(),
    Fn("in_window", kPointFn, {.ofTwoNumbers = FuncInWindow}),
    Cmd("bound @x,@y window", CmdBoundWindow, kWindow),
    Cmd("wrap @x,@y window", CmdWrapWindow, kWindow),
    Group(),
    Fn("GRAPHICS_WINDOW", kValue, {.value = FuncGraphicsWindow}),
    Fn("APPLICATION_WINDOW", kValue, {.value = FuncApplicationWindow}),
    Fn("GRAPHICS_WINDOW_XMAX", kValue, {.value = FuncGraphicsWindowXmax}),
    Fn("GRAPHICS_WINDOW_YMAX", kValue, {.value = FuncGraphicsWindowYmax}),
    Fn("GRAPHICS_WINDOW_BITS", kValue, {.value = FuncGraphicsWindowBits}),
    Fn("GRAPHICS_DEVICE", kValue, {.value = FuncGraphicsDevice}),
    Fn("GRAPHICS_DEVICE_XMAX", kValue, {.value = FuncGraphicsDeviceXmax}),
    Fn("GRAPHICS_DEVICE_YMAX", kValue, {.value = FuncGraphicsDeviceYmax}),
    Fn("GRAPHICS_DEVICE_BITS", kValue, {.value = FuncGraphicsDeviceBits}),
    Fn("VIDEO_FOR_WINDOWS", kValue, {.value = FuncVideoForWindows}),
    Group(),
    Cmd("update mode #mode", CmdUpdateMode, kWindow),
    Cmd("update area #xpos,#ypos,#xlen,#ylen", CmdUpdateArea, kWindow),
    Cmd("update window", CmdUpdateWindow, kWindow),
    Const("INVALIDATE", 1),
    Const("REFRESH", 2),
    Group(),
    Cmd("open window &title size #,# mode #", CmdOpenWindow),
    Cmd("open window at #xpos,#ypos size #xlen,#ylen", CmdOpenWindowAt, kWindow),
    Cmd("close window", CmdCloseWindow, kWindow),
    Cmd("capture window", CmdCaptureWindow, kWindow),
    Cmd("release window", CmdReleaseWindow, kWindow),

    Section("Multimedia System"),
    Cmd("@screen = screen loop @counter", CmdScreenLoop, kPresentation),
    Cmd("@element = element !screen loop @counter", CmdElementLoop, kPresentation),
    Cmd("$@property = property !object loop @counter", CmdPropertyLoop, kPresentation),
    Group(),
    Cmd("@project = get project", CmdGetProject, kProject),
    Cmd("@screen = new screen", CmdNewScreen),
    Cmd("@screen = get screen", CmdGetScreen, kScreen),
    Cmd("@screen = get screen &screen", CmdGetScreen, kPresentation),
    Cmd("select screen !screen", CmdSelectScreen, kPresentation),
    Cmd("select screen &screen", CmdSelectScreen, kPresentation),
    Cmd("goto screen !screen", CmdGotoScreen, kPresentation),
    Cmd("goto screen &screen", CmdGotoScreen, kPresentation),
    Cmd("display screen !screen", CmdDisplayScreen, kPresentation),
    Cmd("display screen &screen", CmdDisplayScreen, kPresentation),
    Cmd("overlay screen !screen", CmdOverlayScreen, kPresentation),
    Cmd("overlay screen &screen", CmdOverlayScreen, kPresentation),
    // The handler of the "&" form runs the "!" form when its argument is one object term holding an object.
    ObjectOrName("undisplay screen &screen", CmdUndisplayScreen, kPresentation),
    Cmd("undisplay screen !screen", CmdUndisplayScreen, kPresentation).ShadowedBy("undisplay screen &screen"),
    Group(),
    Cmd("@element = new element &type", CmdNewElement),
    Cmd("@element = get element", CmdGetCallingElement, kScreen),
    Cmd("@element = get element &element", CmdGetElement, kScreen),
    Cmd("@element = get display element &element", CmdGetDisplayElement, kScreen),
    Cmd("display element !element", CmdDisplayElement, kPresentation),
    Cmd("display element &element", CmdDisplayElement, kPresentation),
    Cmd("undisplay element !element", CmdUndisplayElement, kPresentation),
    Cmd("undisplay element &element", CmdUndisplayElement, kPresentation),
    Cmd("undisplay all", CmdUndisplayAll, kPresentation),
    Group(),
    ObjectOrName("control screen &screen mode #mode", CmdControlScreen,
                 kPresentation),  // runs the "!" form as "undisplay screen" does
    Cmd("control screen !screen mode #mode", CmdControlScreen, kPresentation)
        .ShadowedBy("control screen &screen mode #mode"),
    Cmd("control element !element mode #mode", CmdControlElement, kPresentation),
    Cmd("control element &element mode #mode", CmdControlElement, kPresentation),
    Cmd("control all mode #mode", CmdControlAll, kPresentation),
    Const("CM_PLAY", 1),
    Const("CM_STOP", 2),
    Const("CM_SHOW", 3),
    Const("CM_HIDE", 4),
    Const("CM_ENABLE", 5),
    Const("CM_DISABLE", 6),
    Const("CM_UNDISPLAY", 7),
    Const("CM_REMOVE", 8),
    Group(),
    Cmd("show element &element", CmdShowElement, kPresentation),
    Cmd("hide element &element", CmdHideElement, kPresentation),
    Cmd("enable element &element mode #state", CmdEnableElement, kPresentation),
    Cmd("enable all mode #state", CmdEnableAll, kPresentation),
    Cmd("play element &element", CmdPlayElement, kPresentation),
    Cmd("stop element &element", CmdStopElement, kPresentation),
    Cmd("stop all", CmdStopAll, kPresentation),
    Group(),
    Cmd("element !element set &property color #red,#green,#blue", CmdElementSetColor, kPresentation),
    Cmd("element &element set &property color #red,#green,#blue", CmdElementSetColor, kScreen),
    Cmd("element !element (position #xpos=-1,#ypos=-1)(size #xlen=0,#ylen=0)", CmdElementPositionSize, kPresentation),
    Cmd("element &element (position #xpos=-1,#ypos=-1)(size #xlen=0,#ylen=0)", CmdElementPositionSize, kScreen),
    Cmd("@state = element !element collision #x,#y", CmdElementCollision),
    Cmd("@state = element &element collision #x,#y", CmdElementCollision),
    Group(),
    ObjectOrName("textbox &element = &", CmdTextbox, kPresentation),  // runs the "!" form as "undisplay screen" does
    Cmd("textbox !element = &", CmdTextbox, kPresentation).ShadowedBy("textbox &element = &"),
    ObjectOrName("editbox &element = &", CmdEditbox, kPresentation),  // likewise
    Cmd("editbox !element = &", CmdEditbox, kPresentation).ShadowedBy("editbox &element = &"),
    Cmd("combobox &element = &", CmdCombobox, kPresentation),
    Cmd("combobox &element add &", CmdComboboxAdd, kPresentation),
    Cmd("combobox &element reset", CmdComboboxReset, kPresentation),
    Cmd("menubox &element add &", CmdMenuboxAdd, kPresentation),
    Cmd("progress &element position #level,#maximum", CmdProgressPosition, kPresentation),
    Cmd("slider &element position #value", CmdSliderPosition, kPresentation),
    Group(),
    Cmd("{@position = }listbox &element add &", CmdListboxAdd, kPresentation),
    Cmd("listbox &element select & (mode #state=1)", CmdListboxSelect, kPresentation),
    Cmd("listbox &element select position #position (mode #state=1)", CmdListboxSelectPosition, kPresentation),
    Cmd("listbox &element reset", CmdListboxReset, kPresentation),
    Cmd("listbox &element tabs #<,#>", CmdListboxTabs, kPresentation),
    Cmd("@state = listbox &element position #position", CmdListboxPosition, kPresentation),
    Cmd("$@item = listbox &element loop @counter", CmdListboxLoop, kPresentation),
    Group(),
    Cmd("display hypertext &element link &link", CmdDisplayHypertext, kPresentation),
    Cmd("display hypertext &element page #number", CmdDisplayHypertext, kPresentation),
    Cmd("search hypertext &element", CmdSearchHypertext, kPresentation),
    Cmd("print hypertext &element (page #number=-1)", CmdPrintHypertext, kPresentation),
    Group(),
    Cmd("html &element display &contents", CmdHtmlDisplay, kPresentation),
    Cmd("html &element add &contents", CmdHtmlAdd, kPresentation),
    Cmd("html &element update", CmdHtmlUpdate, kPresentation),
    Cmd("html &element reset", CmdHtmlReset, kPresentation),
    Cmd("html &element fragment &fragment", CmdHtmlFragment, kPresentation),
    Cmd("html &element previous", CmdHtmlPrevious, kPresentation),
    Cmd("html &element next", CmdHtmlNext, kPresentation),
    Cmd("html &element line #number", CmdHtmlLine, kPresentation),
    Cmd("html &element print", CmdHtmlPrint, kPresentation),
    Fn("get_url", kTextOfText, {.textOfText = FuncGetUrl}, "element"),
    Group(),
    Cmd("whack add &url", CmdWhackAdd),
    Cmd("whack save &directory", CmdWhackSave),
    Cmd("whack reset", CmdWhackReset),
    Cmd("whack html &filename to &filename", CmdWhackHtml),
    Fn("available", kTextFn, {.ofText = FuncAvailable}, "element"),
    Fn("visible", kTextFn, {.ofText = FuncVisible}, "element"),
    Fn("playing", kTextFn, {.ofText = FuncPlaying}, "element"),
    Fn("any_playing", kValue, {.value = FuncAnyPlaying}),
    Fn("getedit", kTextOfText, {.textOfText = FuncGetedit}, "element"),
    Fn("getcombo", kTextOfText, {.textOfText = FuncGetcombo}, "element"),
    Fn("getscreen", kTextValue, {.textValue = FuncGetscreen}),
    Fn("getrange", kTextOfText, {.textOfText = FuncGetrange}, "element"),
    Fn("code", kNumberFn, {.ofNumber = FuncCode}),
    Cmd("set condition &condition_codes", CmdSetCondition),
    Cmd("element action &action_commands", CmdElementAction, kPresentation),
    Cmd("update screen", CmdUpdateScreen, kPresentation),
    Cmd("set focus &element", CmdSetFocus, kPresentation),
    Cmd("next focus", CmdNextFocus, kPresentation),
    Cmd("previous focus", CmdPreviousFocus, kPresentation),
    Cmd("reset focus", CmdResetFocus, kPresentation),
    Cmd("load project &project", CmdLoadProject, kProject),
    Cmd("unload screen &screen_name", CmdUnloadScreen, kProject),
    Cmd("preload &filename", CmdPreload),
    Cmd("unload &filename", CmdUnload),
    Cmd("open archive &archive_file", CmdOpenArchive).Outside(),
    Cmd("close archive &archive_file", CmdCloseArchive).Outside(),

    Section("Files and Directories"),
    Cmd("copy &filename to &filename", CmdCopyFile).Outside(),
    Cmd("expand &filename to &filename", CmdExpandFile).Outside(),
    Cmd("unzip &filename to &filename", CmdUnzipFile).Outside(),
    Cmd("delete &filename", CmdDeleteFile).Outside(),
    Cmd("rename &filename to &filename", CmdRenameFile).Outside(),
    Cmd("new directory &directory", CmdNewDirectory).Outside(),
    Cmd("set project directory &directory", CmdSetProjectDirectory).Outside(),
    Cmd("set current directory &directory", CmdSetCurrentDirectory).Outside(),
    Cmd("$@directory = project directory", CmdProjectDirectory),
    Cmd("$@directory = current directory", CmdCurrentDirectory),
    Cmd("$@directory = windows directory", CmdWindowsDirectory),
    Cmd("$@directory = system directory", CmdSystemDirectory),
    Cmd("$@directory = vantora directory", CmdProgramDirectory),
    Cmd("$@filename = vantora install", CmdInstallProgram),
    Cmd("copy directory &directory to &directory", CmdCopyDirectory).Outside(),
    Cmd("$@filename = directory &file_spec loop @counter_variable", CmdDirectoryLoop).Outside(),
    Cmd("delete directory &directory", CmdDeleteDirectory).Outside(),
    Group(),
    Fn("exec_exist", kTextFn, {.ofText = FuncExecExist}, "executable"),
    Fn("file_exist", kTextFn, {.ofText = FuncFileExist}, "filename"),
    Fn("file_length", kTextFn, {.ofText = FuncFileLength}, "filename"),
    Fn("file_date", kTextFn, {.ofText = FuncFileDate}, "filename"),
    Fn("dir_exist", kTextFn, {.ofText = FuncDirExist}, "directory"),
    Fn("disk_space", kTextFn, {.ofText = FuncDiskSpace}, "directory"),
    Fn("frame_pos", kTextFn, {.ofText = FuncFramePos}, "element"),
    Group(),
    Fn("get_path", kTextOfText, {.textOfText = FuncGetPath}, "filename"),
    Fn("get_ext", kTextOfText, {.textOfText = FuncGetExt}, "filename"),
    Fn("remove_path", kTextOfText, {.textOfText = FuncRemovePath}, "filename"),
    Fn("remove_ext", kTextOfText, {.textOfText = FuncRemoveExt}, "filename"),
    Fn("short_name", kTextOfText, {.textOfText = FuncShortName}, "filename"),

    Section("Internet"),
    Fn("SOCKETS", kValue, {.value = ValueSockets}),
    Fn("web_server", kTextFn, {.ofText = FuncWebServer}),  // one handler serves both
    Fn("server_exist", kTextFn, {.ofText = FuncWebServer}),
    Cmd("set timeout #seconds", CmdSetTimeout),
    Group(),
    Cmd("upload &filename to &url", CmdUpload).Outside(),
    Cmd("download &url to &filename", CmdDownload).Outside(),
    Cmd("email from &address to &address message &message", CmdEmail).Outside(),
    Cmd("@server_response = get url &url", CmdGetUrl).Outside(),
    Cmd("@server_response = post url &url message &message", CmdPostUrl).Outside(),
    Cmd("ftp &username; &password", CmdFtp).Outside(),
    Group(),
    Cmd("netcache retain &url", CmdNetcacheRetain).Outside(),
    Cmd("netcache update &url", CmdNetcacheUpdate).Outside(),
    Cmd("netcache remove &url", CmdNetcacheRemove).Outside(),
    Cmd("netcache remove all", CmdNetcacheRemoveAll).Outside(),
    Group(),
    Cmd("netscape url &url", CmdNetscapeUrl).Outside(),
    Cmd("netscape activate", CmdNetscapeActivate).Outside(),
    Cmd("netscape exit", CmdNetscapeExit).Outside(),

    Section("Operating System"),
    Fn("VERSION", kTextValue, {.textValue = ValueVersion}),
    Fn("OPERATING_SYSTEM", kTextValue, {.textValue = ValueOperatingSystem}),
    Group(),
    Cmd("execute document &filename", CmdExecuteDocument).Outside(),
    Cmd("execute &command_line (mode #mode=0)", CmdExecute).Outside(),
    Const("EXEC_ONLY_ONE", 1),
    Const("EXEC_DIALOG", 2),
    Const("EXEC_WAIT", 4),
    Cmd("wait process &application", CmdWaitProcess).Outside(),
    Cmd("activate process &application", CmdActivateProcess).Outside(),
    Cmd("terminate process &application", CmdTerminateProcess).Outside(),
    Group(),
    Cmd("help &filename", CmdHelp).Outside(),
    Cmd("help &filename search", CmdHelp).Outside(),
    Cmd("help &filename link #topic_number", CmdHelp).Outside(),
    Group(),
    Fn("TIMER", kValue, {.value = ValueTimer}),
    Cmd("delay #hundredths", CmdDelay),
    Cmd("set profile string &filename;&section;&item = &", CmdSetProfileString).Outside(),
    Cmd("$@ = profile string &filename;&section;&item", CmdProfileString).Outside(),
    Cmd("restart system", CmdRestartSystem),
    Cmd("randomize #seed", CmdRandomize),
    Cmd("sendkeys &keys", CmdSendKeys),
    Group(),
    Cmd("register &mimetype; &extension; &pathname", CmdRegisterMimeType).Outside(),
    Cmd("register vantora", CmdRegisterVantora).Outside(),
    Cmd("registry &key = &value", CmdRegistrySet).Outside(),
    Cmd("$@value = registry &key", CmdRegistryGet).Outside(),

    Section("Dialogs"),
    Cmd("$@filename = dialog &title load &filename", CmdDialogLoad).Outside(),
    Cmd("$@filename = dialog &title save &filename", CmdDialogSave).Outside(),
    Cmd("$@directory = dialog &title directory &directory", CmdDialogDirectory).Outside(),
    Cmd("@file_array = dialog &title load multiple", CmdDialogLoadMultiple).Outside(),
    Group(),
    Cmd("$@result_string = dialog &title string &", CmdDialogString),
    Cmd("@result_variable = dialog &title yesnocancel &", CmdDialogYesNoCancel),
    Cmd("@result_variable = dialog &title yesno &", CmdDialogYesNo),
    Cmd("@result_variable = dialog &title okcancel &", CmdDialogOkCancel),
    Cmd("dialog &title ok &", CmdDialogOk),

    Section("Connectivity"),
    Cmd("{$@return_string = }MCI &command_string", CmdMci, kWindow).Outside(),
    Group(),
    Cmd("dde &server;&topic execute &", CmdDdeExecute).Outside(),
    Cmd("dde &server;&topic;&item string &", CmdDdePoke).Outside(),
    Cmd("$@return_string = dde &server;&topic;&item", CmdDdeRequest).Outside(),
    Cmd("program manager &command", CmdProgramManager).Outside(),
    Group(),
    Cmd("@dll_handle = new dll &filename", CmdNewDll).Outside(),
    Cmd("{@result_variable = }dll @dll_handle call &function", CmdDllCall).Outside(),
    Cmd("{@result_variable = }dll @dll_handle call &function window", CmdDllCallWindow).Outside(),
    Cmd("{@result_variable = }dll @dll_handle call &function: **", CmdDllCallTyped).Outside(),
    Const("TYPE_FLOAT", 1),
    Const("TYPE_SHORT", 2),
    Const("TYPE_LONG", 3),
    Const("TYPE_PTR", 4),
    Group(),
    Cmd("setup database &driver", CmdSetupDatabase).Outside(),  // one handler serves both
    Cmd("install database &driver", CmdSetupDatabase).Outside(),
    Cmd("@odbc_handle = new database &filename {;&username;&password}", CmdNewDatabase).Outside(),
    Cmd("@odbc_handle = new database dialog", CmdNewDatabaseDialog).Outside(),
    Cmd("{@array_variable = }database @odbc_handle query & (fieldwidth #width=32)", CmdDatabaseQuery).Outside(),

    Section("Fonts"),
    Cmd("install font &font_filename", CmdInstallFont),

    Section("Printer"),
    Fn("PRINTER_XRES", kValue, {.value = ValuePrinterXRes}),
    Fn("PRINTER_YRES", kValue, {.value = ValuePrinterYRes}),
    Cmd("print window", CmdPrintWindow, kWindow),
    Cmd("print window dialog", CmdPrintWindowDialog, kWindow),
    Cmd("@print_handle = new printer", CmdNewPrinter),
    Cmd("@print_handle = new printer dialog", CmdNewPrinterDialog),
    Cmd("printer @print_handle area #xpos_mm,#ypos_mm,#xlen_mm,#ylen_mm", CmdPrinterArea),
    Cmd("printer @print_handle font &face size #height_mm (,#weight=400)(,#italic=0)", CmdPrinterFont),
    Cmd("printer @print_handle bitmap @bitmap_handle", CmdPrinterBitmap),
    Cmd("printer @print_handle print & (mode #mode=0)", CmdPrinterPrint),
    Cmd("printer @print_handle line #x,#y to #x,#y (pen_width #width=0)", CmdPrinterLine),
    Cmd("printer @print_handle frame", CmdPrinterFrame),
    Cmd("printer @print_handle page", CmdPrinterPage),
    Const("PRINT_CENTRE", 1),
    Const("PRINT_RIGHT", 2),
    Const("PRINT_NORMAL", 400),
    Const("PRINT_BOLD", 700),

    Section("Input"),
    Cmd("active input", CmdActiveInput, kPresentation),
    Fn("LAST_KEYPRESS", kValue, {.value = ValueLastKeypress}),
    Fn("LAST_MESSAGE", kValue, {.value = ValueLastMessage}),
    Fn("LAST_WPARAM", kValue, {.value = ValueLastWParam}),
    Fn("LAST_LPARAM", kValue, {.value = ValueLastLParam}),
    Fn("LAST_MOUSE_XPOS", kValue, {.value = ValueLastMouseX}),
    Fn("LAST_MOUSE_YPOS", kValue, {.value = ValueLastMouseY}),
    Group(),
    Cmd("peek message @message,@wparam,@loword,@hiword", CmdPeekMessage, kWindow),
    Cmd("get message @message,@wparam,@loword,@hiword", CmdGetMessage, kWindow),
    Const("WM_CHAR", 258),
    Const("WM_KEYUP", 257),
    Const("WM_KEYDOWN", 256),
    Const("WM_MOUSEMOVE", 512),
    Const("WM_LBUTTONUP", 514),
    Const("WM_RBUTTONUP", 517),
    Const("WM_LBUTTONDOWN", 513),
    Const("WM_RBUTTONDOWN", 516),
    Const("WM_LBUTTONDBLCLK", 515),
    Const("WM_RBUTTONDBLCLK", 518),
    Cmd("clear messages", CmdClearMessages),
    Group(),
    Const("MK_CONTROL", 8),
    Const("MK_LBUTTON", 1),
    Const("MK_RBUTTON", 2),
    Const("MK_SHIFT", 4),
    Group(),
    Const("VK_SPACE", 32),
    Const("VK_RETURN", 13),
    Const("VK_ESCAPE", 27),
    Const("VK_CONTROL", 17),
    Const("VK_LEFT", 37),
    Const("VK_UP", 38),
    Const("VK_RIGHT", 39),
    Const("VK_DOWN", 40),
    Const("VK_PRINT", 42),
    Const("VK_PAUSE", 19),
    Const("VK_F1", 112),
    Const("VK_F2", 113),
    Const("VK_F3", 114),
    Const("VK_F4", 115),
    Const("VK_F5", 116),
    Const("VK_F6", 117),
    Const("VK_F7", 118),
    Const("VK_F8", 119),
    Const("VK_F9", 120),
    Const("VK_F10", 121),
    Const("VK_F11", 122),
    Const("VK_F12", 123),

    Section("Graphics Instructions"),
    Cmd("pixel #x,#y color #r,#g,#b", CmdPixel, kWindow),
    Cmd("pixel #x,#y to #x,#y color #r,#g,#b (width #width=1)", CmdPixelTo, kWindow),
    Cmd("polygon #x,#y <;#x,#y> color #r,#g,#b", CmdPolygonColor, kWindow),
    Cmd("polygon #x,#y ;#x,#y ;#x,#y ;#x,#y bitmap @bitmap", CmdPolygonBitmap, kWindow),

    Section("Conversions"),
    Cmd("@angle,@radius = polar #x,#y", CmdPolar),
    Cmd("@x_angle,@y_angle,@radius = polar #x,#y,#z", CmdPolar3D),
    Cmd("@x,@y = angle #angle radius #r", CmdAngle),
    Cmd("@x,@y,@z = angle #x_angle,#y_angle radius #r", CmdAngle3D),

    Section("3D Instructions"),
    Cmd("shift ~,#", CmdShift, kWindow),
    Cmd("rotate ~,#", CmdRotate, kWindow),
    Cmd("position #x,#y,#z (mode #origin)", CmdPosition, kWindow),
    Cmd("direction #x,#y,#z (mode #origin)", CmdDirection, kWindow),
    Const("POS_ABSOLUTE", 0),
    Const("POS_RELATIVE", 1),
    Cmd("@x,@y,@z = get position", CmdGetPosition, kWindow),
    Cmd("@x,@y,@z = get direction", CmdGetDirection, kWindow),
    Group(),
    Cmd("set camera", CmdSetCamera, kWindow),
    Cmd("camera projection #x,#y,#z", CmdCameraProjection, kWindow),
    Cmd("pixel @x,@y = coordinate @x,@y,@z", CmdPixelCoordinate, kWindow),
    Group(),
    Cmd("ambient light #r,#g,#b", CmdAmbientLight, kWindow),
    Cmd("@light_handle = new light (color #r=255,#g=255,#b=255)(radius #radius)(angle #angle)", CmdNewLight, kWindow),
    Cmd("atmosphere #r,#g,#b radius #start_radius,#end_radius", CmdAtmosphere, kWindow),
    Group(),
    Cmd("@polygon_handle = new polygon #x,#y,#z ;#x,#y,#z ;#x,#y,#z <;#x,#y,#z> material !material_handle",
        CmdNewPolygon, kWindow),
    Cmd("@material_handle = new material (color #r=128,#g=128,#b=128)", CmdNewMaterial, kWindow),
    // The two mesh statements are accepted and evaluate their arguments, and have no effect.
    Cmd("mesh @list_handle: @x,@y = #u1,#v1 to #u2,#v2 (div #du=1,#dv=1)(sub #ddu=1,#ddv=1) material @m", nullptr,
        kWindow),
    Cmd("mesh @list_handle: @x,@y,@z = 0,0,0 to 0,0,0 (div #dx=1,#dy=1,#dz=1)(sub #sx=1,#sy=1,#sz=1) material @m",
        nullptr, kWindow),
    Cmd("machine #state", nullptr, kWindow),  // evaluates its number and changes nothing
    Group(),
    Cmd("texture !polygon_handle bitmap !bitmap_handle", CmdTexturePolygon, kWindow),
    Cmd("texture !list_handle bitmap !bitmap_handle planar ~ (tile #x=1,#y=1)", CmdTexturePlanar, kWindow),
    Cmd("texture !list_handle bitmap !bitmap_handle cylinder ~ (tile #x=1,#y=1)", CmdTextureCylinder, kWindow),
    Cmd("texture !list_handle bitmap !bitmap_handle sphere ~ (tile #x=1,#y=1)", CmdTextureSphere, kWindow),
    Group(),
    Cmd("load &object mesh @list_handle material @m", CmdLoadMesh, kWindow),
    Cmd("position mesh @list_handle (mode #m=0)", CmdPositionMesh, kWindow),
    Cmd("render window 0,0 size 0,0", CmdRenderWindow, kWindow),
    Cmd("render background color #red,#green,#blue", CmdRenderBackground, kWindow),
    Cmd("render {mesh @list_handle} mode 0", CmdRender, kWindow),
    Const("RENDER_BOUND", 0),
    Const("RENDER_WIRE", 1),
    Const("RENDER_QUICK", 2),
    Const("RENDER_PHOTO", 3),
};

constexpr std::size_t kEntries = std::size(kTable);

// A disarmed statement reports, naming itself, and does nothing else. One handler per entry, so that it
// names its own statement even behind "then".
template <std::size_t I>
void DisarmedStatement(Script&) {
  BeginError("Command not available in this version: ");
  AppendAndShow(StatementName(kTable[I].text));
}

template <std::size_t I>
constexpr Handler DisarmedHandler() {
  if constexpr (kTable[I].kind == Kind::kCommand && kTable[I].outside) {
    return &DisarmedStatement<I>;
  } else {
    return nullptr;
  }
}

template <std::size_t... I>
constexpr auto MakeDisarmedHandlers(std::index_sequence<I...>) {
  return std::array<Handler, sizeof...(I)>{DisarmedHandler<I>()...};
}

constexpr auto kDisarmedHandlers = MakeDisarmedHandlers(std::make_index_sequence<kEntries>{});

}  // namespace

std::span<const VocabularyEntry> Vocabulary() { return kTable; }

std::shared_ptr<const LanguageTables> BuildVocabulary(const VocabularySettings& settings) {
  auto tables = std::make_shared<LanguageTables>();
  for (std::size_t i = 0; i < kEntries; ++i) {
    const Entry& entry = kTable[i];
    switch (entry.kind) {
      case Kind::kCommand: {
        const bool disarmed = settings.disarmed && entry.outside;
        tables->RegisterCommand(entry.text, disarmed ? nullptr : entry.compileStep, entry.argumentStep,
                                disarmed ? kDisarmedHandlers[i] : entry.handler, entry.precondition);
        break;
      }
      case Kind::kConstant: {
        float value = entry.value;
        if (entry.device == Device::kMidiOutputs) value = static_cast<float>(settings.midiOutputs);
        if (entry.device == Device::kWaveOutputs) value = static_cast<float>(settings.waveOutputs);
        tables->RegisterConstant(entry.text, value);
        break;
      }
      case Kind::kFunction:
        if (entry.type == kNumberFn) {
          tables->RegisterNumericFunction(entry.text, entry.functions.ofNumber);
        } else {
          tables->RegisterTypedFunction(entry.text, entry.type, entry.functions, entry.word ? entry.word : "");
        }
        break;
      case Kind::kSection:
      case Kind::kGroup:
      case Kind::kListingLine:
        break;
    }
  }
  return tables;
}

}  // namespace vantora
