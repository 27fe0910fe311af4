// The exam-room session (packaging/exam/kvizor-session) on a bare X server
// that resets when its last client leaves, as a display manager starts it:
// the station is the only thing an examinee can reach, a station that dies
// comes back, and whatever keeps an exam from being safe ends the session
// with a message to the organiser instead.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "exam_session_fixture.h"
#include "kvizor/installation_settings.h"
#include "platform/cp1251.h"
#include "storage/manual.h"
#include "storage/masker.h"
#include "support/scratch_dir.h"

namespace kvizor::x11 {
namespace {

namespace fs = std::filesystem;

// True when the program's output holds the pattern (grep -E).
bool Shows(const std::string& command, const std::string& pattern, const std::string& display) {
  return RunToEnd({"sh", "-c", command + " | grep -Eq '" + pattern + "'"}, display) == 0;
}

TEST_F(ExamSession, TheStationIsAllThereIs) {
  StationOnDisplay station(*server_, kRoomPassword, Launch::kExamSession);
  XDesktop& desktop = station.Desktop();
  const WindowId launcher = station.Launcher();
  ASSERT_NE(launcher, 0u);
  ASSERT_TRUE(desktop.Activate(launcher));
  EXPECT_EQ(desktop.ShownWindowCount(), 1) << "another client is on screen";
  // Set after the server's last reset, so they are still there.
  const std::string& display = server_->Display();
  EXPECT_TRUE(Shows("setxkbmap -query", "^layout: +us,ru$", display)) << "no Cyrillic layout";
  EXPECT_TRUE(Shows("setxkbmap -query", "^options: +srvrkeys:none$", display));
  EXPECT_TRUE(Shows("xset q", "timeout: +0 ", display)) << "the screen saver is on";

  const int mapped = desktop.MappedOnRootCount();
  struct Attempt {
    const char* what;
    std::function<void()> act;
  };
  const Attempt attempts[] = {
      {"right click on the root window", [&] { desktop.Keys("mousemove 5 5 click 3", ""); }},
      {"middle click on the root window", [&] { desktop.Keys("mousemove 5 5 click 2", ""); }},
      {"Alt+Tab", [&] { desktop.Keys("alt+Tab"); }},
      {"Alt+F2", [&] { desktop.Keys("alt+F2"); }},
      {"Ctrl+Alt+T", [&] { desktop.Keys("ctrl+alt+t"); }},
  };
  for (const Attempt& attempt : attempts) {
    SCOPED_TRACE(attempt.what);
    attempt.act();
    ASSERT_TRUE(desktop.SyncWithWindowManager());
    EXPECT_EQ(desktop.MappedOnRootCount(), mapped) << "something opened";
    EXPECT_EQ(desktop.ActiveWindow(), launcher) << "the station lost the keyboard";
    desktop.Keys("Escape");  // closes whatever did open, for the next attempt
  }
}

// Alt+Space (the window menu) opens nothing; dragging the title bar or the
// window with Alt held (the left button moves, the right one resizes) and a
// double click on the title bar leave a window where and as it was. The
// login window has the keyboard in a field, where Alt+Space means nothing.
TEST_F(ExamSession, NoWindowMenuAndNoWindowMovesOrChangesSize) {
  StationOnDisplay station(*server_, kRoomPassword, Launch::kExamSession);
  XDesktop& desktop = station.Desktop();
  const WindowId login = station.PressStart();
  ASSERT_NE(login, 0u);
  const Origin origin = desktop.ClientOrigin(login);
  const Size size = desktop.ClientSize(login);
  const int title_y = origin.y - desktop.TitleBarHeight(login) / 2;
  const auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
  const std::string on_title = at(origin.x + 60, title_y);
  const std::string inside = at(origin.x + size.width / 2, origin.y + size.height / 2);
  // A window manager starts a move or resize once the pointer has gone a
  // few pixels with the button down, and follows it from there: each step
  // waits until the window manager has handled the one before.
  const auto drag = [](const std::string& from, int button) {
    const std::string b = std::to_string(button);
    return std::vector<std::string>{"mousemove " + from + " mousedown " + b,
                                    "mousemove_relative 20 20", "mousemove_relative 300 300",
                                    "mouseup " + b};
  };
  const auto with_alt = [](std::vector<std::string> steps) {
    steps.front() = "keydown alt " + steps.front();
    steps.back() += " keyup alt";
    return steps;
  };
  struct Attempt {
    const char* what;
    std::vector<std::string> steps;  // xdotool command chains
  };
  const Attempt attempts[] = {
      {"Alt+Space", {"key alt+space"}},
      {"title-bar drag", drag(on_title, 1)},
      {"Alt+drag", with_alt(drag(inside, 1))},
      {"Alt+right drag", with_alt(drag(inside, 3))},
      {"title-bar double click", {"mousemove " + on_title + " click --repeat 2 --delay 50 1"}},
  };
  ASSERT_GT(desktop.TitleBarHeight(login), 0);
  const int mapped = desktop.MappedOnRootCount();
  for (const Attempt& attempt : attempts) {
    SCOPED_TRACE(attempt.what);
    for (const std::string& step : attempt.steps) {
      desktop.Keys(step, "");
      ASSERT_TRUE(desktop.SyncWithWindowManager());
    }
    EXPECT_EQ(desktop.MappedOnRootCount(), mapped) << "something opened";
    EXPECT_EQ(desktop.ActiveWindow(), login) << "the login lost the keyboard";
    EXPECT_EQ(desktop.ClientOrigin(login).x, origin.x);
    EXPECT_EQ(desktop.ClientOrigin(login).y, origin.y);
    EXPECT_EQ(desktop.ClientSize(login).width, size.width);
    EXPECT_EQ(desktop.ClientSize(login).height, size.height);
  }
}

TEST_F(ExamSession, SessionWindowsHaveNoButtonsAndSurviveAltF4) {
  StationOnDisplay station(*server_, kRoomPassword, Launch::kExamSession);
  XDesktop& desktop = station.Desktop();
  const WindowId login = station.PressStart();
  ASSERT_NE(login, 0u);
  EXPECT_EQ(desktop.ColoursAtTitleBarEnd(login), 1) << "a button is drawn on the title bar";
  desktop.Keys("alt+F4");
  ASSERT_TRUE(desktop.SyncWithWindowManager());
  desktop.Keys("Return");  // "Далее" with nothing filled in: a box
  const WindowId box = desktop.WaitForWindow(kBox);
  ASSERT_NE(box, 0u) << "the login no longer takes keys";
  EXPECT_TRUE(desktop.WaitUntilShown(login, 0));
}

TEST_F(ExamSession, TheExitPasswordEndsTheSessionAndLeavesNothingBehind) {
  StationOnDisplay station(*server_, kRoomPassword, Launch::kExamSession);
  XDesktop& desktop = station.Desktop();
  ASSERT_NE(station.Launcher(), 0u);
  ASSERT_TRUE(desktop.WindowManagerRunning());
  ASSERT_TRUE(station.TypeExitPassword(kRoomPassword));
  EXPECT_EQ(station.WaitForExit(), 0);
  EXPECT_FALSE(desktop.WindowManagerRunning()) << "the window manager outlived the session";
  EXPECT_EQ(desktop.MappedOnRootCount(), 0);
}

// The compiled-in password is the same on every station, whether it is in
// force for want of a kvizor.ini or written into one.
TEST_F(ExamSession, TheDefaultExitPasswordRunsNoExam) {
  for (const std::string& password : {std::string(), std::string(settings::kDefaultExitPassword)}) {
    SCOPED_TRACE(password.empty() ? "no kvizor.ini" : "the default in kvizor.ini");
    StationOnDisplay station(*server_, password, Launch::kExamSession);
    ExpectRefusal(station);
  }
}

TEST_F(ExamSession, AMissingWindowManagerConfigurationRunsNoExam) {
  StationOnDisplay station(*server_, kRoomPassword, Launch::kExamSession, {.openbox_rc = false});
  EXPECT_FALSE(station.Desktop().WindowManagerRunning()) << "a stock window manager runs";
  ExpectRefusal(station);
}

// The room's kvizor.ini lies in the station's folder: the launcher comes
// only when the configuration led the station there.
TEST_F(ExamSession, TheProtocolFolderIsReadStrictly) {
  struct Case {
    const char* what;
    std::function<std::string(const fs::path&)> conf;
    bool runs;
  };
  const Case cases[] = {
      {"blanks and a CR around the folder",
       [](const fs::path& folder) {
         return "# room 12\r\n\tfolder =  " + folder.string() + " \r\n";
       },
       true},
      {"a folder under the home",
       [](const fs::path& folder) {
         fs::create_directories(folder / "home" / "room");
         fs::copy_file(folder / "kvizor.ini", folder / "home" / "room" / "kvizor.ini");
         return std::string("folder=~/room\n");
       },
       true},
      {"an unknown key",
       [](const fs::path& folder) { return "folder=" + folder.string() + "\nfolders=/tmp\n"; },
       false},
      {"a line without a key",
       [](const fs::path& folder) { return "folder=" + folder.string() + "\n/tmp\n"; }, false},
      {"a folder that does not exist",
       [](const fs::path& folder) { return "folder=" + (folder / "missing").string() + "\n"; },
       false},
      {"a relative folder", [](const fs::path&) { return std::string("folder=room\n"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StationOnDisplay station(*server_, kRoomPassword, Launch::kExamSession, {.conf = c.conf});
    if (c.runs) {
      EXPECT_NE(station.Launcher(), 0u);
    } else {
      ExpectRefusal(station);
      EXPECT_FALSE(fs::exists(station.Folder() / "missing")) << "a stray folder was made";
    }
  }
}

// A station that dies is back at the launcher at once, and the examinee
// resumes; one that keeps dying ends the session with a message.
TEST_F(ExamSession, AStationThatDiesComesBack) {
  StationOnDisplay station(*server_, kRoomPassword, Launch::kExamSession);
  ASSERT_NE(station.PressStart(), 0u);
  ASSERT_NE(station.LogIn("001", "003"), 0u);
  ASSERT_NE(station.Register(), 0u);
  for (int crash = 1; crash <= 5; ++crash) {
    SCOPED_TRACE(crash);
    const pid_t dying = station.StationProcess();
    ASSERT_NE(dying, 0);
    ASSERT_EQ(kill(dying, SIGKILL), 0);
    ASSERT_TRUE(station.Desktop().WaitUntilNothingShown()) << "the killed station's windows";
    ASSERT_NE(station.Launcher(), 0u) << "the station did not come back";
    EXPECT_NE(station.StationProcess(), dying);
    EXPECT_TRUE(station.Running()) << "the session ended with the station";
    if (crash == 1) {
      ASSERT_NE(station.PressStart(), 0u);
      EXPECT_NE(station.Resume("001", "003", kInstruction), 0u) << "the session did not resume";
    }
  }
  ASSERT_EQ(kill(station.StationProcess(), SIGKILL), 0);
  ASSERT_TRUE(station.Desktop().WaitUntilNothingShown());
  ExpectRefusal(station);
}

TEST_F(ExamSession, TheDisplayManagerEndsTheSessionAndTheStation) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    StationOnDisplay station(*server_, kRoomPassword, Launch::kExamSession);
    ASSERT_NE(station.Launcher(), 0u);
    const pid_t program = station.StationProcess();
    ASSERT_NE(program, 0);
    ASSERT_EQ(kill(station.Pid(), signal), 0);
    EXPECT_EQ(station.WaitForExit(), 0);
    EXPECT_TRUE(station.Desktop().WaitUntilNothingShown());
    EXPECT_TRUE(station.Desktop().WaitUntilNoWindowManager());
    EXPECT_NE(kill(program, 0), 0) << "the station outlived the session";
  }
}

// Text copied in the registration form and pasted into the full name, with
// Shift+Insert or the middle button, keeps only what the full name admits:
// the digits of "Физ12" are dropped.
TEST_F(ExamSession, PastedTextPassesTheFieldsFilter) {
  struct Way {
    const char* what;
    std::function<void(XDesktop&, WindowId)> paste;
  };
  const Way ways[] = {
      {"Shift+Insert", [](XDesktop& d, WindowId) { d.Keys("shift+Insert"); }},
      {"middle button",
       [](XDesktop& d, WindowId w) { d.Click(w, kFullNameField.x + 120, kFullNameField.y, 2); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    StationOnDisplay station(*server_, kRoomPassword, Launch::kExamSession);
    XDesktop& desktop = station.Desktop();
    ASSERT_NE(station.PressStart(), 0u);
    const WindowId registration = station.LogIn("001", "001");
    ASSERT_NE(registration, 0u);
    ASSERT_TRUE(desktop.Activate(registration));
    station.Fill(registration, kFacultyField, "Физ12");
    desktop.Keys("ctrl+a ctrl+c");  // both the clipboard and the selection
    station.Fill(registration, kGroupField, "12");
    station.Fill(registration, kFullNameField, "Иванов ");
    way.paste(desktop, registration);
    desktop.Keys("Return");
    station.AnswerYes();
    ASSERT_NE(desktop.WaitForWindow(kInstruction), 0u) << "the full name was refused";
    TManual record;
    ASSERT_TRUE(LoadProtocol(record, (station.Folder() / "001-001.p").string(),
                             settings::kProtocolPassphrase));
    EXPECT_EQ(record.ReadString("Formular", "Fio", ""), "Иванов Физ"_cp);
  }
}

// The window manager's configuration is checked against the checksum taken
// when the package was built: Openbox given a broken file falls back to its
// stock bindings (Alt+F4, menus).
TEST_F(ExamSession, ADamagedWindowManagerConfigurationRunsNoExam) {
  struct Case {
    const char* what;
    double kept;  // the share of the file left
  };
  for (const Case& c : {Case{"empty", 0}, Case{"cut short", 0.5}}) {
    SCOPED_TRACE(c.what);
    const auto cut = [&c](const fs::path&, const fs::path& rc) {
      fs::resize_file(rc, static_cast<std::uintmax_t>(fs::file_size(rc) * c.kept));
    };
    StationOnDisplay station(*server_, kRoomPassword, Launch::kExamSession, {.spoil = cut});
    EXPECT_FALSE(station.Desktop().WindowManagerRunning()) << "a stock window manager runs";
    ExpectRefusal(station);
  }
}

// A session.conf that is there but cannot be read is refused, not taken
// for a missing one (which would send the protocols to ~/kvizor-protocols).
TEST_F(ExamSession, AnUnreadableSessionConfRunsNoExam) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> spoil;
  };
  const Case cases[] = {
      {"a folder", [](const fs::path& conf) { fs::remove(conf), fs::create_directory(conf); }},
      {"a pipe", [](const fs::path& conf) { fs::remove(conf), mkfifo(conf.c_str(), 0644); }},
      {"a link to nowhere",
       [](const fs::path& conf) { fs::remove(conf), fs::create_symlink("nowhere.conf", conf); }},
      {"no read permission", [](const fs::path& conf) { fs::permissions(conf, fs::perms::none); }},
  };
  for (const Case& c : cases) {
    // Root reads a file whatever its permissions say.
    if (geteuid() == 0 && c.what == std::string("no read permission")) continue;
    SCOPED_TRACE(c.what);
    const auto spoil = [&c](const fs::path& conf, const fs::path&) { c.spoil(conf); };
    StationOnDisplay station(*server_, kRoomPassword, Launch::kExamSession, {.spoil = spoil});
    ExpectRefusal(station);
    EXPECT_FALSE(fs::exists(station.Folder() / "home" / "kvizor-protocols"))
        << "the protocols went to the home folder";
  }
}

// True once `holds` does, within 20 seconds.
bool Eventually(const std::function<bool()>& holds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!holds()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

bool ServerSetForExam(const std::string& display) {
  return Shows("setxkbmap -query", "^layout: +us,ru$", display) &&
         Shows("setxkbmap -query", "^options: +srvrkeys:none$", display) &&
         Shows("xset q", "timeout: +0 ", display);
}

// Undoes the session's settings, as a reset of the server does.
void UndoServerSettings(const std::string& display) {
  ASSERT_EQ(RunToEnd({"setxkbmap", "-layout", "us", "-option", ""}, display), 0);
  ASSERT_EQ(RunToEnd({"xset", "s", "600"}, display), 0);
  ASSERT_FALSE(ServerSetForExam(display));
}

// A window manager that dies is started again and the server's settings
// with it; so are both when the window manager and the station die
// together and the server resets as their connections close.
TEST_F(ExamSession, AWindowManagerThatDiesComesBackWithTheServerSettings) {
  StationOnDisplay station(*server_, kRoomPassword, Launch::kExamSession);
  ASSERT_NE(station.Launcher(), 0u);
  const std::string& display = server_->Display();
  const auto comes_back = [&](pid_t dead) {
    return Eventually([&] {
      const pid_t wm = station.WindowManagerProcess();
      return wm != 0 && wm != dead && station.Desktop().WindowManagerRunning();
    });
  };

  UndoServerSettings(display);
  const pid_t wm = station.WindowManagerProcess();
  ASSERT_NE(wm, 0);
  ASSERT_EQ(kill(wm, SIGKILL), 0);
  EXPECT_TRUE(comes_back(wm)) << "no window manager after it died";
  EXPECT_TRUE(Eventually([&] { return ServerSetForExam(display); })) << "settings not set anew";

  UndoServerSettings(display);
  const pid_t both[] = {station.WindowManagerProcess(), station.StationProcess()};
  ASSERT_NE(both[0], 0);
  ASSERT_NE(both[1], 0);
  EXPECT_TRUE(station.Unwatched([&] {
    for (const pid_t pid : both) kill(pid, SIGKILL);
  })) << "the station did not come back";
  EXPECT_TRUE(comes_back(both[0])) << "no window manager after both died";
  EXPECT_NE(station.StationProcess(), both[1]);
  EXPECT_TRUE(Eventually([&] { return ServerSetForExam(display); })) << "settings not set anew";
  EXPECT_TRUE(station.Running());
  // The window manager back is the locked one: Alt+F4 leaves the launcher.
  station.Desktop().Keys("alt+F4");
  ASSERT_TRUE(station.Desktop().SyncWithWindowManager());
  EXPECT_TRUE(station.Running()) << "Alt+F4 ended the session";
}

// The NAME=VALUE entries of a process's environment.
std::vector<std::string> EnvironmentOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/environ");
  std::vector<std::string> entries;
  for (std::string entry; std::getline(in, entry, '\0');) entries.push_back(entry);
  return entries;
}

// Nothing the account's environment says reaches the window manager or the
// station but the display, its key, the language and the account's own
// runtime folder.
TEST_F(ExamSession, TheSessionTakesNothingFromTheEnvironment) {
  testing::ScratchDir scratch;
  // A window manager earlier on the path, which would run its stock
  // configuration.
  const fs::path fake = scratch.Root() / "bin" / "openbox";
  const fs::path ran = scratch.Root() / "fake-openbox-ran";
  scratch.WriteFile("bin/openbox",
                    "#!/bin/sh\ntouch " + ran.string() + "\nexec /usr/bin/openbox\n");
  fs::permissions(fake, fs::perms::owner_all);
  const fs::path own_runtime = scratch.Root() / "runtime";
  fs::create_directory(own_runtime);
  fs::permissions(own_runtime, fs::perms::owner_all);
  const fs::path open_runtime = scratch.Root() / "open-runtime";
  fs::create_directory(open_runtime);
  fs::permissions(open_runtime, fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
  const std::string fallback_runtime = "/run/user/" + std::to_string(geteuid());
  struct Case {
    const char* what;
    fs::path runtime;
    std::string runtime_seen;
  };
  const Case cases[] = {
      {"the account's own runtime folder", own_runtime, own_runtime.string()},
      {"a runtime folder open to others", open_runtime, fallback_runtime},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> env = {
        "PATH=" + fake.parent_path().string() + ":/usr/bin:/bin",
        "QT_SCALE_FACTOR=2.5",
        "QT_QPA_PLATFORMTHEME=gtk3",
        "XDG_STATE_HOME=" + scratch.Path("state"),
        "XDG_CONFIG_HOME=" + scratch.Path("config"),
        "LD_LIBRARY_PATH=" + scratch.Path("lib"),
        "HOME=" + scratch.Path("elsewhere"),
        "LANG=ru_RU.UTF-8",
        "XAUTHORITY=" + scratch.Path("Xauthority"),
        "XDG_RUNTIME_DIR=" + c.runtime.string(),
    };
    StationOnDisplay station(*server_, kRoomPassword, Launch::kExamSession, {.env = env});
    ASSERT_NE(station.Launcher(), 0u);
    EXPECT_FALSE(fs::exists(ran)) << "the window manager was taken from PATH";
    std::error_code error;
    EXPECT_EQ(
        fs::read_symlink("/proc/" + std::to_string(station.WindowManagerProcess()) + "/exe", error),
        "/usr/bin/openbox");
    // The shell's own notes: the command it ran and how deep it is.
    std::vector<std::string> seen = EnvironmentOf(station.StationProcess());
    std::erase_if(seen, [](const std::string& entry) {
      return entry.starts_with("_=") || entry.starts_with("SHLVL=");
    });
    std::sort(seen.begin(), seen.end());
    const std::vector<std::string> expected = {
        "DISPLAY=" + server_->Display(),
        "HOME=" + (station.Folder() / "home").string(),
        "LANG=ru_RU.UTF-8",
        "PATH=/usr/bin:/bin",
        "QT_QPA_PLATFORM=xcb",
        "XAUTHORITY=" + scratch.Path("Xauthority"),
        "XDG_RUNTIME_DIR=" + c.runtime_seen,
    };
    EXPECT_EQ(seen, expected);
  }
}

}  // namespace
}  // namespace kvizor::x11
