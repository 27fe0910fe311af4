// In the exam session only the exit password ends the station: close
// requests are ignored, the brake on guessing it outlives a killed station,
// and no field, memo or scroll bar offers a context menu (whose paste or
// English items would be a way around the windows' own rules).
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "exam_session_fixture.h"

namespace kvizor::x11 {
namespace {

namespace fs = std::filesystem;

TEST_F(ExamSession, CloseRequestsToTheLauncherAreIgnored) {
  StationOnDisplay station(*server_, kRoomPassword, Launch::kExamSession);
  XDesktop& desktop = station.Desktop();
  const WindowId launcher = station.Launcher();
  ASSERT_NE(launcher, 0u);
  const pid_t program = station.StationProcess();
  struct Request {
    const char* what;
    std::function<bool()> send;  // true once the station has it
  };
  const Request requests[] = {
      {"_NET_CLOSE_WINDOW through the window manager",
       [&] {
         desktop.RequestClose(launcher);
         return desktop.SyncWithWindowManager();
       }},
      {"WM_DELETE_WINDOW from a client",
       [&] {
         desktop.SendDeleteWindow(launcher);
         return true;
       }},
  };
  for (const Request& request : requests) {
    SCOPED_TRACE(request.what);
    ASSERT_TRUE(request.send());
    // The station handles the request before the click that follows it.
    ASSERT_TRUE(station.TypeExitPassword("wrong")) << "the launcher did not open its exit dialog";
    EXPECT_TRUE(station.Running()) << "the session ended";
    EXPECT_EQ(station.StationProcess(), program) << "the station ended and was started again";
  }
  ASSERT_TRUE(station.TypeExitPassword(kRoomPassword));
  EXPECT_EQ(station.WaitForExit(), 0);
}

// Three wrong passwords shut the exit for 30 seconds; the station the
// session starts after a SIGKILL keeps it shut: "Выход" opens no dialog, and
// the launcher, which a modal dialog would block, still starts a session.
TEST_F(ExamSession, TheExitBrakeOutlivesAKilledStation) {
  StationOnDisplay station(*server_, kRoomPassword, Launch::kExamSession);
  XDesktop& desktop = station.Desktop();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(station.TypeExitPassword("wrong"));
  const pid_t killed = station.StationProcess();
  ASSERT_NE(killed, 0);
  ASSERT_EQ(kill(killed, SIGKILL), 0);
  ASSERT_TRUE(desktop.WaitUntilNothingShown()) << "the killed station's windows";
  ASSERT_NE(station.Launcher(), 0u) << "the station did not come back";
  ASSERT_NE(station.StationProcess(), killed);
  ASSERT_TRUE(station.PressExit());
  ASSERT_NE(station.PressStart(), 0u) << "the exit dialog opened and holds the launcher";
  EXPECT_EQ(desktop.WaitForWindow(kExitDialog, 0), 0u);
}

// A one-bit bitmap of this size, all white: larger than the test window's
// task area both ways.
std::string WideBitmap(int width, int height) {
  const int row = (width + 31) / 32 * 4;
  const std::uint32_t pixels = static_cast<std::uint32_t>(row * height);
  const std::uint32_t offset = 14 + 40 + 8;
  std::ostringstream out;
  const auto put = [&out](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  out << "BM";
  put(offset + pixels, 4);
  put(0, 4);
  put(offset, 4);
  put(40, 4);
  put(static_cast<std::uint32_t>(width), 4);
  put(static_cast<std::uint32_t>(height), 4);
  put(1, 2);  // planes
  put(1, 2);  // bits per pixel
  put(0, 4);  // no compression
  put(pixels, 4);
  put(2835, 4);
  put(2835, 4);
  put(2, 4);
  put(2, 4);
  put(0x00FFFFFF, 4);  // white
  put(0x00000000, 4);  // black
  out << std::string(pixels, '\0');
  return out.str();
}

// The bank's instruction page becomes that bitmap, so that the task area
// shows both scroll bars.
void GiveTheInstructionScrollBars(const fs::path& source) {
  std::ofstream(source / "wide.bmp", std::ios::binary) << WideBitmap(1200, 900);
  std::ifstream in(source / "bank.ini");
  std::ostringstream ini;
  for (std::string line; std::getline(in, line);)
    ini << (line.starts_with("Text=Инструкция") ? "Instruction=wide.bmp" : line) << "\n";
  in.close();
  std::ofstream(source / "bank.ini") << ini.str();
}

struct Target {
  const char* what;
  Place at;  // in the window's client area
};

// A right click on every field, memo and scroll bar of every window opens
// nothing. After each click Alt+Insert or Alt+Delete switches the keyboard
// layout: once the switch is seen, the station has handled the click before
// it, and a menu it opened has been mapped (though Alt closes it again).
TEST_F(ExamSession, ARightClickOpensNoMenuAnywhere) {
  StationOnDisplay station(*server_, kRoomPassword, Launch::kExamSession);
  XDesktop& desktop = station.Desktop();
  ASSERT_TRUE(station.RebuildBank(GiveTheInstructionScrollBars));
  int group = -1;
  const auto expect_no_menu = [&](WindowId window, const std::vector<Target>& targets) {
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(desktop.Activate(window));
    if (group < 0) group = desktop.KeyboardGroup();
    for (const Target& target : targets) {
      SCOPED_TRACE(target.what);
      desktop.TakeMapsOnRoot();
      desktop.Click(window, target.at.x, target.at.y, 3);
      // Openbox holds the press until it has focused the window: keys sent
      // before that could overtake the click or go astray.
      ASSERT_TRUE(desktop.SyncWithWindowManager());
      group = 1 - group;
      desktop.Keys(
          group == 1 ? "keydown alt key Insert keyup alt" : "keydown alt key Delete keyup alt", "");
      ASSERT_TRUE(desktop.WaitForKeyboardGroup(group)) << "the station took no key after the click";
      EXPECT_EQ(desktop.TakeMapsOnRoot(), 0) << "a menu opened";
    }
  };
  // The subject and the comment, read-only, in the same place in both.
  const Target subject{"subject", {135, 30}}, comment{"comment", {265, 59}};

  const WindowId login = station.PressStart();
  expect_no_menu(login, {{"bank password", kBankPasswordField},
                         {"station", kHostField},
                         {"participant", kUserField}});
  expect_no_menu(station.LogIn("001", "001"), {subject,
                                               comment,
                                               {"faculty", kFacultyField},
                                               {"group", kGroupField},
                                               {"full name", kFullNameField}});

  const WindowId test = station.Register();
  ASSERT_NE(test, 0u);
  const Size size = desktop.ClientSize(test);
  // Below the 36-pixel button bar and above the 17-pixel bar of task
  // numbers.
  const int area_top = 36, area_bottom = size.height - 17;
  expect_no_menu(test, {{"picture", {size.width / 3, (area_top + area_bottom) / 2}},
                        {"vertical scroll bar", {size.width - 4, (area_top + area_bottom) / 2}},
                        {"horizontal scroll bar", {size.width / 2, area_bottom - 4}}});
  // The second task is answered in a text field.
  const WindowId last = station.PressMoveUntil(station.PressMoveUntil(test, kFirstTask), kLastTask);
  expect_no_menu(last, {{"answer field", {356, 17}}});
  station.ClickExit(last);
  station.AnswerYes();
  const WindowId result = desktop.WaitForWindow(kResult);
  expect_no_menu(result, {subject,
                          comment,
                          {"tasks presented", {321, 112}},
                          {"minutes used", {321, 141}},
                          {"right answers", {321, 182}},
                          {"score", {321, 211}}});
  ASSERT_NE(station.LeaveWithEscape(result, kLauncher), 0u);

  // Outside a session no key shows that the click was handled; the exit
  // password typed after it does: a menu would take the keys.
  ASSERT_TRUE(station.PressExit());
  const WindowId dialog = desktop.WaitForWindow(kExitDialog);
  ASSERT_NE(dialog, 0u);
  ASSERT_TRUE(desktop.Activate(dialog));
  desktop.Click(dialog, 116, 37, 3);
  ASSERT_TRUE(desktop.SyncWithWindowManager());
  desktop.Type(kRoomPassword);
  desktop.Keys("Return");
  EXPECT_TRUE(desktop.WaitUntilGone(kExitDialog)) << "a menu took the password";
  EXPECT_EQ(station.WaitForExit(), 0);
}

}  // namespace
}  // namespace kvizor::x11
