// The shared system services: date and time texts, callbacks, quiet library loads and MCI command strings.
#include "core/system_utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <vector>

#include "core/status_log.h"
#include "file_access_fixture.h"
#include "support/status_capture.h"

namespace vantora {
namespace {

TEST(SystemUtils, ProjectsAreToldTheyRunOnWindows95) { EXPECT_EQ(static_cast<int>(GetWindowsKind()), 3); }

TEST(SystemUtils, DateAndTimeTexts) {
  struct Case {
    host::LocalDateTime moment;
    const char* date;
    const char* time;
  };
  // The day comes first, and day, month, hour and minute are padded to two digits, but the year is
  // not: 1905 gives "5" and 2001 gives "101". Seconds are dropped without rounding, so 9:05:59 is
  // still "09:05".
  const Case cases[] = {
      {{2001, 1, 5, 9, 5, 59, 5}, "05/01/101", "09:05"},
      {{1997, 3, 7, 0, 0, 0, 5}, "07/03/97", "00:00"},
      {{2000, 10, 10, 10, 10, 0, 2}, "10/10/100", "10:10"},
      // The year stays years since 1900, which scripts add themselves.
      {{2025, 12, 31, 23, 59, 59, 3}, "31/12/125", "23:59"},
      {{1905, 9, 30, 12, 0, 0, 6}, "30/09/5", "12:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateText(c.moment), c.date);
    EXPECT_EQ(TimeText(c.moment), c.time);
  }
  // The current moment can't be known beforehand, so only the shape is checked. The year part 1
  // and two digits fits 2000 to 2099.
  EXPECT_TRUE(std::regex_match(GetDateText().Std(), std::regex(R"(\d\d/\d\d/1\d\d)"))) << GetDateText().Std();
  EXPECT_TRUE(std::regex_match(GetTimeText().Std(), std::regex(R"(\d\d:\d\d)"))) << GetTimeText().Std();
}

// Records how each callback was called.
struct Calls {
  // Holds the arguments in the order received, with the context last as 1 for a pointer and 0 for
  // null.
  std::vector<std::int32_t> arguments;
  int count = 0;
};
// The callbacks are plain functions that capture nothing, so they find their record here. It must
// be set before a callback runs, as they use it unchecked.
Calls* seen = nullptr;

// The two callbacks without an argument add to the list, while the others replace it, so calls
// made one after the other can be compared together.
std::int16_t Short0(void* context) {
  ++seen->count;
  seen->arguments.push_back(context ? 1 : 0);
  return -2;
}
std::int32_t Long0(void* context) {
  ++seen->count;
  seen->arguments.push_back(context ? 1 : 0);
  // Too large for 16 bits, so the result would change if the long form passed it through the short
  // type.
  return 70000;
}
std::int16_t Short1(std::int32_t argument, void* context) {
  ++seen->count;
  seen->arguments = {argument, context ? 1 : 0};
  return 12;
}
std::int32_t Long1(std::int32_t argument, void* context) {
  ++seen->count;
  seen->arguments = {argument, context ? 1 : 0};
  return argument * 2;
}
std::int32_t Long2(std::int32_t first, std::int32_t second, void* context) {
  ++seen->count;
  seen->arguments = {first, second, context ? 1 : 0};
  return first - second;
}

TEST(SystemUtils, CallbacksGetTheirArgumentsThenTheContext) {
  Calls calls;
  seen = &calls;
  int object = 0;

  EXPECT_EQ(InvokeCallback(&object, Short0), -2);
  EXPECT_EQ(InvokeCallbackLong(nullptr, Long0), 70000);
  EXPECT_EQ(calls.arguments, (std::vector<std::int32_t>{1, 0}));

  EXPECT_EQ(InvokeCallback1(&object, Short1, -5), 12);
  EXPECT_EQ(calls.arguments, (std::vector<std::int32_t>{-5, 1}));
  EXPECT_EQ(InvokeCallback1Long(nullptr, Long1, 40000), 80000);
  EXPECT_EQ(calls.arguments, (std::vector<std::int32_t>{40000, 0}));
  // Subtraction shows the order of the arguments: swapped, they would give -5.
  EXPECT_EQ(InvokeCallback2Long(&object, Long2, 9, 4), 5);
  EXPECT_EQ(calls.arguments, (std::vector<std::int32_t>{9, 4, 1}));
  EXPECT_EQ(calls.count, 5);

  // A null function is never called, with or without a context.
  EXPECT_EQ(InvokeCallback(&object, nullptr), 0);
  EXPECT_EQ(InvokeCallbackLong(nullptr, nullptr), 0);
  EXPECT_EQ(InvokeCallback1(&object, nullptr, 1), 0);
  EXPECT_EQ(InvokeCallback1Long(nullptr, nullptr, 1), 0);
  EXPECT_EQ(InvokeCallback2Long(&object, nullptr, 1, 2), 0);
  // Still the five calls from above, so none of the null functions led to a call.
  EXPECT_EQ(calls.count, 5);
  seen = nullptr;
}

TEST(SystemUtils, LoadingALibraryQuietlyReportsNothing) {
  testing::StatusCapture status;
  EXPECT_FALSE(LoadLibraryQuiet("libvantora-missing.so").has_value());
  EXPECT_FALSE(LoadLibraryQuiet("Z:\\no\\such\\dir\\LIBRARY.DLL").has_value());
  EXPECT_FALSE(LoadLibraryQuiet("Q:\\LIBRARY.DLL").has_value());  // a drive that does not exist
  EXPECT_TRUE(status.boxes.empty());
  EXPECT_EQ(GetStatusLog().ErrorCount(), 0);
  // A failed load must also leave no begun message, as its text would turn up in the next error.
  EXPECT_TRUE(GetStatusLog().PendingMessage().empty());

  // A bare name goes through the system's search, a drive-form name through the drives.
  const auto maths = LoadLibraryQuiet("libm.so.6");
  ASSERT_TRUE(maths.has_value());
  // The library exports this function in lower case, so a find here shows that the lookup ignores
  // case.
  EXPECT_NE(maths->SymbolIgnoringCase("COS"), nullptr);
  // The macro is a string literal, joined at compile time with the drive in front of it.
  const auto timing = LoadLibraryQuiet("Z:" VANTSYNC_PATH);
  ASSERT_TRUE(timing.has_value());
  EXPECT_NE(timing->SymbolIgnoringCase("GetSyncTime"), nullptr);
}

// Library names are DOS-form file names like any other, found whatever their case.
class LibraryNames : public testing::FileAccessTest {};

TEST_F(LibraryNames, ARelativeNameIsTakenFromTheWorkingDirectory) {
  std::filesystem::create_directories(temp_.Path() / "Sub");
  std::filesystem::copy_file(VANTSYNC_PATH, temp_.Path() / "Sub" / "LibVant.so");
  // Must come before the loads, since the names below are relative and are looked up from here.
  // They differ from the copied file in case, in the kind of slash, or in a leading ".\".
  ASSERT_TRUE(ChangeDirectory(Project()));
  for (const char* name : {"sub\\libvant.so", "SUB/LIBVANT.SO", ".\\Sub\\LibVant.so"}) {
    const auto library = LoadLibraryQuiet(name);
    ASSERT_TRUE(library.has_value()) << name;
    EXPECT_NE(library->SymbolIgnoringCase("GetSyncTime"), nullptr) << name;
  }
  EXPECT_FALSE(LoadLibraryQuiet("sub\\missing.so").has_value());
  EXPECT_TRUE(Boxes().empty());
}

// Knows one device, "cdaudio", and answers the commands it is sent.
class FakeMci : public MciHost {
 public:
  // A command without "cdaudio" gets a nonzero error and leaves the reply untouched; 0 means
  // success.
  std::uint32_t SendString(std::string_view command, std::string& reply) override {
    commands.emplace_back(command);
    if (command.find("cdaudio") == std::string_view::npos) return 263;
    reply = "playing";
    return 0;
  }
  std::string ErrorText(std::uint32_t error) override { return "Unknown device " + std::to_string(error); }
  std::vector<std::string> commands;
};

TEST(SystemUtils, MciStringsAnswerTheReplyOrReportTheError) {
  testing::StatusCapture status;
  FakeMci mci;
  // The layer is kept as a pointer to this local object, so it has to be taken out again before
  // the test ends.
  SetMciHost(&mci);

  String result = "old";
  EXPECT_TRUE(SendMciString("status cdaudio mode", &result, true));
  EXPECT_EQ(result, "playing");
  // With a result, a failure still answers true and leaves the error text there, unreported.
  EXPECT_TRUE(SendMciString("status nodevice mode", &result, true));
  EXPECT_EQ(result, "Unknown device 263");
  EXPECT_TRUE(status.boxes.empty());

  EXPECT_TRUE(SendMciString("play cdaudio", nullptr, true));
  // With false as the last argument the failure is told by the return value alone: no box and no
  // count.
  EXPECT_FALSE(SendMciString("play nodevice", nullptr, false));
  EXPECT_TRUE(status.boxes.empty());
  EXPECT_EQ(GetStatusLog().ErrorCount(), 0);

  EXPECT_FALSE(SendMciString("play nodevice", nullptr, true));
  // The report holds the error text first and then the command that failed.
  EXPECT_EQ(status.boxes, (std::vector<std::string>{"Error: MCI: Unknown device 263: play nodevice\r\n"}));
  EXPECT_EQ(GetStatusLog().ErrorCount(), 1);
  // Each of the five calls above reached the layer once, so a failed command is not sent again.
  EXPECT_EQ(mci.commands.size(), 5u);

  // Without a media layer no device is known.
  SetMciHost(nullptr);
  EXPECT_TRUE(SendMciString("play cdaudio", &result, true));
  // Only checks that some error text took the place of the old result, and leaves its wording
  // open.
  EXPECT_FALSE(result.Empty());
  EXPECT_NE(result, "playing");
  EXPECT_FALSE(SendMciString("play cdaudio", nullptr, false));
}

}  // namespace
}  // namespace vantora
