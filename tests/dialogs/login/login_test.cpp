/*
 * Exercises the login logic from the list of banks to a started, resumed or refused session, with
 * real files in scratch folders and doubles for the window, clock, boxes, beeper and station. A
 * test writes banks and protocols, makes a LoginLogic, calls Create, fills the fields and clicks;
 * the outcome is read from the view, from the raised message, from the global Master and from the
 * files. Create must come before the typed values, since it fills in proposed numbers. Records
 * reach the folder through the station's background writer, so tests wait for it where they depend
 * on the finished file.
 */
#include "dialogs/login.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bank_file_builder.h"
#include "fake_login_view.h"
#include "kvizor/installation_settings.h"
#include "platform/cp1251.h"
#include "platform/errors.h"
#include "platform/probes_standin.h"
#include "shell/master.h"
#include "storage/bank.h"
#include "storage/digest.h"
#include "storage/masker.h"
#include "storage/session_events.h"
#include "storage/session_guard.h"
#include "storage/station_share.h"
#include "support/file_size_limit.h"
#include "support/raised_message.h"
#include "support/scratch_dir.h"
#include "support/station_process_double.h"
#include "support/test_doubles.h"

namespace kvizor {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::FakeLoginView;

// The highest station found is proposed with the number after its highest participant, whatever
// the order of the names. Names not of the exact form of three digits, dash, three digits are
// passed over, and so are those with a zero part: 004-000 does not beat 003-010, which gives 3 and
// 11. After 999 there is no next number and 0 is proposed, which AcceptClick refuses until another
// is typed.
TEST(ProposeNumbers, FromProtocolFileNames) {
  struct Case {
    std::vector<std::string> names;
    int host, user;
  };
  const std::vector<Case> cases = {
      {{}, 1, 1},
      {{"003-007", "003-010", "004-000"}, 3, 11},
      {{"004-000", "003-010", "003-007"}, 3, 11},
      {{"002-999"}, 2, 0},
      {{"3-7", "003-007x", "abc-def", "003-07"}, 1, 1},
      {{"001-004", "001-002"}, 1, 5},
      {{"999-998", "005-100"}, 999, 999},
      {{"000-005"}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.names));
    const NumberProposal proposal = ProposeNumbers(c.names);
    EXPECT_EQ(proposal.host, c.host);
    EXPECT_EQ(proposal.user, c.user);
  }
}

// A station given its own number proposes it, and the participant after its
// own last one, whatever the other stations of the room have filed.
TEST(ProposeNumbers, ForAStationWithItsOwnNumber) {
  // The second row would give 9 and 21 if the other stations counted; with station 7 only 007-003
  // and 007-012 do, hence 13.
  struct Case {
    std::vector<std::string> names;
    int station, user;
  };
  const std::vector<Case> cases = {
      {{}, 7, 1},
      {{"009-020", "007-003", "007-012", "002-040"}, 7, 13},
      {{"009-020", "002-040"}, 7, 1},
      {{"007-999"}, 7, 0},
      {{"7-5", "007-05"}, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.names));
    const NumberProposal proposal = ProposeNumbers(c.names, c.station);
    EXPECT_EQ(proposal.host, c.station);
    EXPECT_EQ(proposal.user, c.user);
  }
}

class LoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "prog");
    fs::create_directories(root_ / "cur");
    places_ = {(root_ / "prog" / "kvizor").string(), (root_ / "prog").string() + "/",
               (root_ / "cur").string(), (root_ / "station.conf").string()};
    WriteFile(places_.program_path, "program bytes");
    ASSERT_TRUE(AppendTrailer(places_.program_path));
    master_ = std::make_unique<TMaster>(station_);
    // The code under test also reaches the session through this global, so it has to point at a
    // live TMaster before a login starts.
    Master = master_.get();
  }
  // Cleared here because master_ is destroyed with the fixture, after TearDown, and the global
  // would otherwise outlive it.
  void TearDown() override { Master = nullptr; }

  static void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Writes the bank `name`: `tasks` tasks with one variant each, password
  // "abc", then whatever `change` does to it.
  void PutBank(const std::string& name, int tasks = 2,
               const std::function<void(testing::BankFileBuilder&)>& change = {}) {
    testing::BankFileBuilder bank;
    bank.password = "abc";
    bank.instruction = testing::Compressed("instruction");
    auto& h = bank.header;
    h.WriteInteger("Bank", "Subject", 7);
    h.WriteString("Bank", "Comment", "Математика"_cp);
    h.WriteInteger("Bank", "Counter", tasks);
    h.WriteString("Test", "PassWord", "abc");
    h.WriteInteger("Test", "Formular", 1);
    h.WriteInteger("Test", "Question", 2);
    h.WriteInteger("Test", "Progress", 1);
    h.WriteInteger("Test", "MaxiTime", 45);
    h.WriteInteger("Test", "FinScore", 3);
    for (int t = 1; t <= tasks; ++t) {
      char section[16];
      // Three digits at least, so task 2 is Task_002, the section name the tests use when they
      // change a task.
      std::snprintf(section, sizeof section, "Task_%.3d", t);
      h.WriteInteger(section, "Choice", 1);
      h.WriteInteger(section, "Number", 1);
      bank.AddVariantPicture(t, 1, testing::Compressed("picture"));
    }
    // Runs after the defaults and before the bytes are made, so a change can override a header
    // value or leave out the trailer.
    if (change) change(bank);
    WriteFile(root_ / "prog" / (name + ".tst"), bank.Bytes());
  }
  std::string BankPath(const std::string& name) {
    return (root_ / "prog" / (name + ".tst")).string();
  }
  std::string ProtPath(const std::string& name) { return (root_ / "cur" / name).string(); }

  // A created window with the one bank "math" and the given typed values.
  LoginLogic& Typed(const std::string& pass, const std::string& host, const std::string& user) {
    // Built on the global Master and not on master_, so that Recorded can run a login for another
    // TMaster through the same helper.
    logic_ = std::make_unique<LoginLogic>(*Master, view_, places_);
    logic_->Create();
    // Create has already put its proposed numbers into the fields, so the typed ones must follow
    // it.
    view_.SetText(LoginField::kPass, pass);
    view_.SetText(LoginField::kHost, host);
    view_.SetText(LoginField::kUser, user);
    return *logic_;
  }

  // Waits until the station's worker has carried every record to the
  // folder and let go of the guards of sessions that ended.
  void Flush() { ASSERT_TRUE(station_.writer.WaitIdle(std::chrono::seconds(10))); }

  testing::ScratchDir scratch_, state_;
  testing::FakeStationProcess process_;
  // Declared before master_ and logic_: members are destroyed in reverse order, so the station
  // outlives the TMaster that was built on it, and that one outlives the logic.
  StationShare station_{process_, state_.Root().string(), SystemClock()};
  const fs::path root_ = scratch_.Root();
  LoginPlaces places_;
  std::unique_ptr<TMaster> master_;
  FakeLoginView view_;
  std::unique_ptr<LoginLogic> logic_;
  testing::FakeClock clock_;
  testing::CountingBeeper beeper_;
  testing::ScriptedBoxes boxes_;
  StandInProbes probes_;
};

// Banks are listed without their extension and in the single-byte encoding of the window. A folder
// named like a bank and a file with another extension are left out. With three banks none is
// selected and the focus stays on the list. The protocol names 004-000 and 3-7 do not count, so
// 003-010 leads to 003 and 011.
TEST_F(LoginTest, CreationListsBanksSortedAndProposesNumbers) {
  for (const char* name : {"физика", "Algebra", "biology"}) PutBank(name);
  fs::create_directories(root_ / "prog" / "dir.tst");
  WriteFile(root_ / "prog" / "notes.txt", "");
  for (const char* name : {"003-007.p", "003-010.p", "004-000.p", "3-7.p"})
    WriteFile(root_ / "cur" / name, "");
  LoginLogic logic(*master_, view_, places_);
  logic.Create();
  EXPECT_EQ(view_.tests, (std::vector<std::string>{"Algebra", "biology", "физика"_cp}));
  EXPECT_EQ(view_.selected, -1);
  EXPECT_EQ(view_.focus, LoginControl::kTest);
  EXPECT_EQ(view_.Text(LoginField::kHost), "003");
  EXPECT_EQ(view_.Text(LoginField::kUser), "011");
}

// The station's own settings file gives the station; the window also
// clears what crashed saves left long ago.
TEST_F(LoginTest, CreationProposesTheConfiguredStationAndTidiesTheFolder) {
  for (const char* name : {"003-007.p", "005-002.p", "005-004.p", "009-001.p"})
    WriteFile(root_ / "cur" / name, "");
  WriteFile(root_ / "cur" / "005-004.p.00aa.tmp", "");
  // The leftover is dated 20 minutes back, since a fresh temporary file could belong to a save
  // still under way.
  fs::last_write_time(root_ / "cur" / "005-004.p.00aa.tmp",
                      fs::file_time_type::clock::now() - std::chrono::minutes(20));
  places_.station_conf = (root_ / "station.conf").string();
  // Station 5 has filed up to 004, so 005 is next; the higher station 009 would win without this
  // setting.
  WriteFile(places_.station_conf, "station=5\n");
  LoginLogic logic(*master_, view_, places_);
  logic.Create();
  EXPECT_EQ(view_.Text(LoginField::kHost), "005");
  EXPECT_EQ(view_.Text(LoginField::kUser), "005");
  EXPECT_FALSE(fs::exists(root_ / "cur" / "005-004.p.00aa.tmp"));
}

// With a single bank there is nothing to choose, so the user can start with the password. An empty
// protocol folder gives the first station and the first participant.
TEST_F(LoginTest, OneBankIsSelectedWithFocusOnPassword) {
  PutBank("math");
  LoginLogic logic(*master_, view_, places_);
  logic.Create();
  EXPECT_EQ(view_.tests, std::vector<std::string>{"math"});
  EXPECT_EQ(view_.selected, 0);
  EXPECT_EQ(view_.focus, LoginControl::kPass);
  EXPECT_EQ(view_.Text(LoginField::kHost), "001");
  EXPECT_EQ(view_.Text(LoginField::kUser), "001");
}

// Latin letters pass this filter although they make no valid number: "a1" is turned down later by
// AcceptClick. A refused key beeps once, and the Cyrillic letters are one byte each here, so the
// count of beeps equals the length of the string.
TEST_F(LoginTest, NumberKeysAdmitDigitsLatinAndEditKeys) {
  LoginLogic logic(*master_, view_, places_);
  const std::string passing = "09azAZ\b\t";
  const std::string refused = " -.;" + "жЁ"_cp;
  for (char c : passing) EXPECT_TRUE(logic.NumberKeyPress(c)) << int(c);
  EXPECT_EQ(beeper_.count, 0);
  for (char c : refused) EXPECT_FALSE(logic.NumberKeyPress(c)) << int(c);
  EXPECT_EQ(beeper_.count, static_cast<int>(refused.size()));
}

// The checks run password, station, participant, and the first failure ends the click. The last
// row has all three wrong and gets the password message. A failure moves the focus to the field at
// fault and selects its text, so that typing replaces it.
TEST_F(LoginTest, AcceptChecksInOrderWithMessageAndFocus) {
  struct Case {
    const char* what;
    std::string pass, host, user;
    std::string message;
    LoginControl focus;
    std::optional<LoginField> selected_all;
  };
  const std::string range = "Недопустимое значение.\nУкажите целое число от 1 до 999.";
  const std::vector<Case> cases = {
      {"wrong password", "abd", "001", "002", "Неправильный пароль.", LoginControl::kPass,
       LoginField::kPass},
      {"station 000", "abc", "000", "002", range, LoginControl::kHost, LoginField::kHost},
      {"station empty", "abc", "", "002", range, LoginControl::kHost, LoginField::kHost},
      {"station letters", "abc", "a1", "002", range, LoginControl::kHost, LoginField::kHost},
      {"participant 000", "abc", "001", "000", range, LoginControl::kUser, LoginField::kUser},
      {"wrong password before numbers", "x", "000", "000", "Неправильный пароль.",
       LoginControl::kPass, LoginField::kPass},
  };
  PutBank("math");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh view, so that focus and selection from the previous row cannot satisfy this one.
    view_ = FakeLoginView();
    LoginLogic& logic = Typed(c.pass, c.host, c.user);
    EXPECT_EQ(testing::RaisedMessage([&] { logic.AcceptClick(); }), c.message);
    EXPECT_EQ(view_.focus, c.focus);
    EXPECT_EQ(view_.selected_all, c.selected_all);
    EXPECT_FALSE(view_.closed.has_value());
    EXPECT_EQ(Master->Stage, 0);
  }
  // The refusals come before any file is made: no protocol and no guard is left in the folder.
  EXPECT_TRUE(fs::is_empty(root_ / "cur"));
}

TEST_F(LoginTest, NoTestSelectedOrUnreadableBank) {
  // No bank at all: both buttons ask for a test.
  LoginLogic& empty = Typed("abc", "001", "001");
  EXPECT_EQ(testing::RaisedMessage([&] { empty.AcceptClick(); }), "Необходимо выбрать тест.");
  // Moved away from the list first, otherwise the check below would pass without the click doing
  // anything.
  view_.focus = LoginControl::kUser;
  EXPECT_EQ(testing::RaisedMessage([&] { empty.ReportClick(); }), "Необходимо выбрать тест.");
  EXPECT_EQ(view_.focus, LoginControl::kTest);

  // The file has a bank's name but not its contents. It is still listed and selected by Create,
  // and the damage shows only when AcceptClick opens it.
  WriteFile(BankPath("math"), "no bank");
  view_ = FakeLoginView();
  LoginLogic& broken = Typed("abc", "001", "001");
  view_.focus = LoginControl::kUser;
  EXPECT_EQ(testing::RaisedMessage([&] { broken.AcceptClick(); }),
            "Не могу открыть тест\n" + BankPath("math"));
  EXPECT_EQ(view_.focus, LoginControl::kTest);
}

// Both rows have a valid trailer and the right password, so the refusal comes from the task data:
// either a task has no variant to draw, or there is one task more than kMaxBankTasks. The login
// stops before anything is written to the protocol folder.
TEST_F(LoginTest, BankTheTaskOrderCannotServeIsRefused) {
  struct Case {
    const char* what;
    int tasks;
    int number_of_task_one;
  };
  const std::vector<Case> cases = {
      {"a task without variants", 2, 0},
      {"more tasks than the order serves", kMaxBankTasks + 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutBank("math", c.tasks, [&](testing::BankFileBuilder& bank) {
      // Overrides the value 1 that PutBank has just written for the first task.
      bank.header.WriteInteger("Task_001", "Number", c.number_of_task_one);
    });
    view_ = FakeLoginView();
    LoginLogic& logic = Typed("abc", "001", "001");
    EXPECT_EQ(testing::RaisedMessage([&] { logic.AcceptClick(); }),
              "Тест повреждён и не может быть проведён.\n" + BankPath("math"));
    EXPECT_EQ(view_.focus, LoginControl::kTest);
    EXPECT_TRUE(fs::is_empty(root_ / "cur"));
  }
}

// Damage anywhere in the bank, even in a picture the header does not cover,
// stops the session before it starts.
TEST_F(LoginTest, BankWhoseTrailerFailsIsRefused) {
  struct Case {
    const char* what;
    std::function<void(testing::BankFileBuilder&)> change;
    bool flip_a_picture_byte;
  };
  const Case cases[] = {
      {"a byte of the instruction picture flipped", {}, true},
      {"no trailer", [](testing::BankFileBuilder& bank) { bank.with_trailer = false; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutBank("math", 2, c.change);
    if (c.flip_a_picture_byte) {
      std::fstream file(BankPath("math"), std::ios::in | std::ios::out | std::ios::binary);
      file.seekg(-65, std::ios::end);
      const char byte = static_cast<char>(file.get() ^ 0x01);
      // Reading moved the shared file position on by one, and a file stream needs a seek between
      // reading and writing anyway, so the position is set again to put the byte back in its
      // place.
      file.seekp(-65, std::ios::end);
      file.put(byte);
    }
    view_ = FakeLoginView();
    LoginLogic& logic = Typed("abc", "001", "001");
    EXPECT_EQ(testing::RaisedMessage([&] { logic.AcceptClick(); }),
              "Тест повреждён и не может быть проведён.\n" + BankPath("math"));
    EXPECT_EQ(view_.focus, LoginControl::kTest);
    EXPECT_TRUE(fs::is_empty(root_ / "cur"));
  }
}

TEST_F(LoginTest, NewSessionFillsTheRecordAndEntersRegistration) {
  PutBank("math");
  // The drive kinds are set by full path, so the record shows whether the bank and the protocol
  // were each probed by their own: 2 for the removable drive under TestDev, 4 for the remote one
  // under ProtDev.
  probes_.drives[BankPath("math")] = kDriveRemovable;
  probes_.drives[ProtPath("005-012.p")] = kDriveRemote;
  // The station is typed without leading zeros; the number is parsed and the file name padded
  // again, giving 005-012.p.
  LoginLogic& logic = Typed("abc", "5", "012");
  logic.AcceptClick();

  EXPECT_EQ(view_.closed, true);
  EXPECT_EQ(view_.clipboard_emptied, 1);
  EXPECT_EQ(Master->Stage, 11);
  EXPECT_EQ(Master->Host, 5);
  EXPECT_EQ(Master->User, 12);
  EXPECT_EQ(Master->Jump, 1);
  EXPECT_EQ(Master->TestFile, BankPath("math"));
  EXPECT_EQ(Master->ProtFile, ProtPath("005-012.p"));
  // The record is carried to the folder by the station's worker, so the file may not be complete
  // before this.
  Flush();

  // Loaded into a second TMaster, so the values below come from storage and not from the memory of
  // the session that wrote them.
  TMaster saved(station_);
  ASSERT_TRUE(saved.LoadProtocol(ProtPath("005-012.p"), settings::kProtocolPassphrase));
  struct Key {
    const char *section, *key;
    std::string value;
  };
  const std::vector<Key> keys = {
      {"Info", "Version", "77"},
      {"Info", "Windows", std::to_string(probes_.version)},
      {"Info", "MemSize", std::to_string(probes_.memory)},
      {"Info", "InpMode", "0"},
      {"Info", "Desktop", "0"},
      {"Info", "TestDev", "2"},
      {"Info", "ProtDev", "4"},
      {"Info", "Host", "5"},
      {"Info", "User", "12"},
      {"Info", "Jump", "1"},
      {"Info", "Step", "11"},
      {"Bank", "Subject", "7"},
      {"Bank", "Comment", "Математика"_cp},
      {"Bank", "Counter", "2"},
      {"Test", "PassWord", "abc"},
      {"Test", "Formular", "1"},
      {"Test", "Question", "2"},
      {"Test", "Director", std::to_string(testing::Compressed("instruction").size())},
      {"Test", "MaxiTime", "45"},
      {"Test", "FinScore", "3"},
      {"Step00", "Access", "1"},
      {"Step11", "Access", "1"},
  };
  for (const Key& k : keys)
    EXPECT_EQ(saved.Manual.ReadString(k.section, k.key, "-"), k.value) << k.section << "." << k.key;
}

// The applicants' text in the comment sets FinScore to 1 in place of the bank's 3, and the match
// is case-sensitive, as the second row shows. One task with Choice 2 is enough to turn Jump from 1
// to 0. The record and Master must agree on Jump.
TEST_F(LoginTest, NewSessionBankRules) {
  struct Case {
    const char* what;
    std::string comment;
    int choice_of_task_two;
    std::string fin_score, jump;
  };
  const std::vector<Case> cases = {
      {"applicant comment", "Физика, 11 кл. (абитур.)"_cp, 1, "1", "1"},
      {"applicant text in other case", "11 КЛ. (абитур.)"_cp, 1, "3", "1"},
      {"a task of Choice 2", "Физика"_cp, 2, "3", "0"},
  };
  int user = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutBank("math", 2, [&](testing::BankFileBuilder& bank) {
      bank.header.WriteString("Bank", "Comment", c.comment);
      bank.header.WriteInteger("Task_002", "Choice", c.choice_of_task_two);
    });
    view_ = FakeLoginView();
    // A new participant per row; with the same number the second row would find the first one's
    // protocol and ask about resuming.
    Typed("abc", "001", std::to_string(user++)).AcceptClick();
    EXPECT_EQ(Master->Manual.ReadString("Test", "FinScore", "-"), c.fin_score);
    EXPECT_EQ(Master->Manual.ReadString("Info", "Jump", "-"), c.jump);
    EXPECT_EQ(Master->Jump, std::stoi(c.jump));
  }
}

class ResumeTest : public LoginTest {
 protected:
  // Leaves a protocol 002-003.p as a session that reached `step`.
  void Recorded(int step, const std::string& fio) {
    PutBank("math");
    TMaster earlier(station_);
    // The earlier session runs as its own TMaster, so that nothing but the files and the station's
    // own copy connects it with the login under test.
    Master = &earlier;
    Typed("abc", "002", "003").AcceptClick();
    if (!fio.empty()) earlier.Manual.WriteString("Formular", "Fio", fio);
    // The bank would give Jump 1. The 0 lets a test see that a resumed session takes the value
    // from the record.
    earlier.Manual.WriteInteger("Info", "Jump", 0);
    earlier.ChangeStage(11, step);
    // Gives up the guard; together with Flush this leaves the protocol free, as after a session
    // that has ended.
    earlier.Storage.Release();
    Flush();
    // logic_ still belongs to `earlier`, which ends with this function, so a test goes through
    // Typed again before it clicks.
    Master = master_.get();
    view_ = FakeLoginView();
  }
};

// With a name in the record the question carries it between an empty line and the last line;
// without one both are dropped. "No" leaves the window usable: the second click asks the same
// question again, and neither the stage nor the clipboard is touched.
TEST_F(ResumeTest, QuestionNamesTheExamineeAndNoKeepsTheWindowOpen) {
  struct Case {
    std::string fio, question;
  };
  const std::string head = "Обнаружен одноимённый файл\n" + ProtPath("002-003.p") + "\n";
  const std::vector<Case> cases = {
      {"Иванов Иван"_cp, head + "\nИванов Иван\nПродолжить сеанс тестирования?"},
      {"", head + "Продолжить сеанс тестирования?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    // Removing the previous row's protocol lets the login inside Recorded start a new session
    // without asking a question.
    fs::remove_all(ProtPath("002-003.p"));
    Recorded(31, c.fio);
    boxes_.shown.clear();
    boxes_.Answer({kResultNo, kResultNo});
    LoginLogic& logic = Typed("abc", "002", "003");
    logic.AcceptClick();
    logic.AcceptClick();
    EXPECT_EQ(boxes_.TextsUtf8(), (std::vector<std::string>{c.question, c.question}));
    EXPECT_EQ(boxes_.shown[0].kind, kQuestionKind);
    EXPECT_FALSE(view_.closed.has_value());
    EXPECT_EQ(Master->Stage, 0);
    EXPECT_EQ(view_.clipboard_emptied, 0);
  }
}

TEST_F(ResumeTest, YesReentersTheRecordedStage) {
  clock_.now = {2005, 3, 14, 9, 0, 0};
  Recorded(31, "");
  clock_.now = {2005, 3, 14, 10, 0, 0};
  boxes_.Answer({kResultYes});
  Typed("abc", "002", "003").AcceptClick();
  EXPECT_EQ(view_.closed, true);
  EXPECT_EQ(Master->Stage, 31);
  EXPECT_EQ(Master->Jump, 0);
  TManual& store = Master->Manual;
  // Recorded made the first entry into both steps and the resume makes the second. The launch time
  // keeps the first login's 09:00 although the clock now says 10:00.
  EXPECT_EQ(store.ReadInteger("Step00", "Access", 0), 2);
  EXPECT_EQ(store.ReadInteger("Step31", "Access", 0), 2);
  EXPECT_EQ(store.ReadString("Step00", "Launch", ""), "2005.03.14 09:00:00");
  EXPECT_EQ(view_.clipboard_emptied, 1);
}

// One value at a time is changed in an otherwise good record, so each refusal can be traced to its
// own check. The comment row differs just in the case of its first letter, which is enough to be
// refused.
TEST_F(ResumeTest, RecordOfAnotherSessionIsRefused) {
  struct Case {
    const char *section, *key;
    std::string value, message;
  };
  const std::vector<Case> cases = {
      {"Bank", "Subject", "8", "с другим кодом предмета."},
      {"Bank", "Comment", "математика"_cp, "с другим комментарием к банку."},
      {"Info", "Host", "4", "с другим пунктом тестирования."},
      {"Info", "User", "5", "с другим номером участника."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    fs::remove_all(ProtPath("002-003.p"));
    Recorded(11, "");
    // The record is loaded and saved again with the real passphrase, so it opens normally and
    // fails on its contents, not on reading.
    TMaster forged(station_);
    ASSERT_TRUE(forged.LoadProtocol(ProtPath("002-003.p"), settings::kProtocolPassphrase));
    forged.Manual.WriteString(c.section, c.key, c.value);
    ASSERT_EQ(forged.SaveProtocol(ProtPath("002-003.p"), settings::kProtocolPassphrase),
              SaveOutcome::kSaved);
    Flush();
    EXPECT_EQ(testing::RaisedMessage([&] { Typed("abc", "002", "003").AcceptClick(); }),
              "Обнаружен одноимённый файл\n" + ProtPath("002-003.p") + "\n" + c.message);
    EXPECT_FALSE(view_.closed.has_value());
  }
}

// Two stations set up with the same numbers: the second one's login is
// refused while the first runs the session, and names the first.
TEST_F(ResumeTest, ASessionRunningElsewhereIsRefused) {
  Recorded(31, "");
  const std::string guard = GuardPathOf(ProtPath("002-003.p"));
  const std::string other =
      GuardText({{"station-b", "boot-b", "pid:[1]", 4242, "1"}, "", "0123456789abcdef", ""});
  // Written after Recorded, whose own guard is already gone. The file is fresh, so its holder
  // counts as active; the same guard dated a minute back gives the longer message tested further
  // down.
  WriteFile(guard, other);
  const std::string error =
      testing::RaisedMessage([&] { Typed("abc", "002", "003").AcceptClick(); });
  EXPECT_EQ(error, "Сеанс 002-003 уже идёт на другой станции (station-b).");
  EXPECT_TRUE(boxes_.shown.empty()) << "no resume question";
  EXPECT_EQ(Master->Stage, 0);
  EXPECT_EQ(ReadBytes(guard), other) << "the other station's guard stays";
}

// Only a session that goes on keeps its guard.
TEST_F(ResumeTest, TheGuardStaysOnlyWithASessionThatGoesOn) {
  const std::string guard = GuardPathOf(ProtPath("002-003.p"));
  Recorded(11, "");
  EXPECT_FALSE(fs::exists(guard)) << "the earlier session's guard went with it";
  boxes_.Answer({kResultNo});
  Typed("abc", "002", "003").AcceptClick();
  EXPECT_FALSE(fs::exists(guard)) << "after \"Нет\"";

  view_.SetText(LoginField::kUser, "004");
  // The copy is named for participant 4 but its record still says 3, so the resume is refused. By
  // then the login has dealt with the guard for 002-004, which must not stay behind.
  WriteFile(ProtPath("002-004.p"), ReadBytes(ProtPath("002-003.p")));
  EXPECT_NE(testing::RaisedMessage([&] { logic_->AcceptClick(); }), "");
  EXPECT_FALSE(fs::exists(GuardPathOf(ProtPath("002-004.p")))) << "after a refused resume";

  view_.SetText(LoginField::kUser, "003");
  boxes_.Answer({kResultYes});
  // Goes on with the same window after a "No" and an error, which shows that neither leaves the
  // logic unable to log in.
  logic_->AcceptClick();
  EXPECT_EQ(view_.closed, true);
  EXPECT_EQ(Master->Storage.State(), GuardState::kHeld);
  EXPECT_TRUE(fs::exists(guard));
}

// A folder that cannot take the guard runs its sessions without one; the
// organiser is told at the first such login of the station's run only.
TEST_F(LoginTest, AFolderWithoutGuardsIsToldOncePerRun) {
  PutBank("math");
  for (const char* user : {"003", "004"}) {
    // A folder standing under the guard's name keeps the guard file from being created there,
    // while the protocol beside it can still be written.
    fs::create_directories(GuardPathOf(ProtPath("002-"s + user + ".p")));
    Typed("abc", "002", user).AcceptClick();
    EXPECT_EQ(view_.closed, true);
    EXPECT_EQ(Master->Stage, 11);
    // Back to the state before a login, so that the second participant can log in with the same
    // master; the single box below covers both logins.
    Master->Stage = 0;
    view_ = FakeLoginView();
  }
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.TextsUtf8()[0],
            "Папка протоколов не даёт защитить сеанс от второй станции\nс теми же номерами:\n" +
                places_.current_dir + "\nСеансы на этой станции идут без такой защиты.");
}

// A station stopped while the share was away saved on in its shadow copy;
// it resumes from there, not from the older record on the share. A shadow
// of another session under the same numbers is no part of this one.
TEST_F(ResumeTest, TheFurtherShadowOfTheSameSessionIsResumed) {
  clock_.now = {2005, 3, 14, 9, 0, 0};
  Recorded(11, "");
  const std::string shadow = Master->Storage.ShadowOf(ProtPath("002-003.p"));
  TManual ahead;
  // Saved directly and not through a TMaster, so that the shadow moves to step 31 while the record
  // on the share stays at step 11.
  ASSERT_TRUE(LoadProtocol(ahead, shadow, settings::kProtocolPassphrase));
  ahead.WriteInteger("Info", "Step", 31);
  ahead.WriteInteger("Info", "Clip", 2);
  ASSERT_TRUE(SaveProtocol(ahead, shadow, settings::kProtocolPassphrase));
  boxes_.Answer({kResultYes});
  Typed("abc", "002", "003").AcceptClick();
  EXPECT_EQ(Master->Stage, 31);
  EXPECT_EQ(Master->Manual.ReadInteger("Info", "Clip", 0), 2);

  Master->Stage = 0;
  view_ = FakeLoginView();
  // Kept before it is overwritten, because the shadow gets this id back below.
  const std::string id = ahead.ReadString("Info", "Session", "");
  ahead.WriteString("Info", "Session", "0000000000000000000000000000abcd");
  ahead.WriteInteger("Info", "Step", 11);
  // The share now holds step 11 under a foreign id and the shadow step 31 under the old one. The
  // shadow is further on, but the ids differ, so the login must stay with step 11.
  ASSERT_TRUE(SaveProtocol(ahead, ProtPath("002-003.p"), settings::kProtocolPassphrase));
  ahead.WriteString("Info", "Session", id);
  ahead.WriteInteger("Info", "Step", 31);
  ASSERT_TRUE(SaveProtocol(ahead, shadow, settings::kProtocolPassphrase));
  boxes_.Answer({kResultYes});
  Typed("abc", "002", "003").AcceptClick();
  EXPECT_EQ(Master->Stage, 11) << "another session's shadow is not taken";
}

// This station has not run the session and so has no shadow to fall back on; the login reports the
// file and stops.
TEST_F(ResumeTest, UnreadableProtocolIsReported) {
  PutBank("math");
  WriteFile(ProtPath("002-003.p"), "damaged");
  EXPECT_EQ(testing::RaisedMessage([&] { Typed("abc", "002", "003").AcceptClick(); }),
            "Не могу открыть файл\n" + ProtPath("002-003.p"));
}

// A full share took the empty protocol file but no save: the whole session
// is in this station's shadow copy. The login offers to resume from it, as
// it does for a record that does not load; a file that is missing brings
// nothing back.
TEST_F(ResumeTest, AnEmptyOrUnreadableRecordOnTheShareResumesFromTheShadow) {
  for (const std::string share_file : {"", "damaged"}) {
    SCOPED_TRACE(share_file.empty() ? "empty" : "damaged");
    fs::remove_all(ProtPath("002-003.p"));
    Recorded(31, "");
    // Recorded has left a shadow at step 31, and just the file on the share is spoiled.
    WriteFile(ProtPath("002-003.p"), share_file);
    boxes_.Answer({kResultYes});
    Typed("abc", "002", "003").AcceptClick();
    EXPECT_EQ(boxes_.shown.size(), 1u) << "the usual resume question";
    EXPECT_EQ(Master->Stage, 31);
    const std::vector<std::string> events = [&] {
      std::vector<std::string> texts;
      for (const std::string& event : EventsOf(Master->Manual))
        texts.push_back(Utf8FromCp1251(event));
      return texts;
    }();
    ASSERT_FALSE(events.empty());
    // The record's log must say that the session went on from this station's copy; the entry is
    // the newest, so it is looked for at the end.
    EXPECT_NE(events.back().find("Сеанс продолжен по копии на этой станции"), std::string::npos)
        << events.back();
    // The next round removes the file and logs in under the same numbers, so this session's guard
    // has to be gone and its pending writes finished.
    Master->Storage.Release();
    Flush();
    Master->Stage = 0;
    boxes_.shown.clear();
    view_ = FakeLoginView();
  }
  // The shadow of the last round still exists, yet with no file on the share the login starts at
  // stage 11 and not at 31.
  fs::remove(ProtPath("002-003.p"));
  Typed("abc", "002", "003").AcceptClick();
  EXPECT_TRUE(boxes_.shown.empty()) << "a missing record starts afresh, no question";
  EXPECT_EQ(Master->Stage, 11);
}

// Each session gets an id of its own, carried in its record and its
// guard; the record's log says how it came to run here.
TEST_F(LoginTest, ANewSessionHasAnIdInItsRecordAndGuardAndLogsItsStart) {
  PutBank("math");
  Typed("abc", "002", "003").AcceptClick();
  const std::string id = Master->Manual.ReadString("Info", "Session", "");
  EXPECT_EQ(id.size(), 32u);
  // Read straight after the click without Flush: the guard is already in place when the login
  // returns.
  EXPECT_EQ(ParseGuardText(ReadBytes(GuardPathOf(ProtPath("002-003.p")))).session, id);
  const std::vector<std::string> events = EventsOf(Master->Manual);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(Utf8FromCp1251(events[0]), "2005.03.14 09:05:07 station-a: Сеанс начат");
}

// The organiser at a station refused for a session whose station went
// silent reads when it opens here.
TEST_F(ResumeTest, TheRefusalForASilentHolderSaysWhenTheSessionOpens) {
  Recorded(31, "");
  const std::string guard = GuardPathOf(ProtPath("002-003.p"));
  WriteFile(guard, GuardText({{"station-b", "boot-b", "pid:[1]", 4242, "1"}, "", "00ff", ""}));
  // A minute without renewal makes the holder count as silent.
  fs::last_write_time(guard, fs::file_time_type::clock::now() - std::chrono::seconds(60));
  const std::string error =
      testing::RaisedMessage([&] { Typed("abc", "002", "003").AcceptClick(); });
  EXPECT_TRUE(
      error.starts_with("Сеанс 002-003 уже идёт на другой станции (station-b).\nТа "
                        "станция молчит: если она выключена, сеанс можно будет\n"
                        "продолжить здесь через "))
      << error;
  EXPECT_TRUE(error.ends_with(" с.")) << error;
}

// The first save of a new session failing must not leave an empty protocol
// file behind that would block every later login with the same numbers.
TEST_F(LoginTest, FailedFirstSaveLeavesNoEmptyProtocol) {
  PutBank("math");
  LoginLogic& logic = Typed("abc", "002", "003");
  std::string error;
  {
    // Files may grow only to 16 bytes, as on a full disk: the empty
    // protocol file is made, the record does not fit.
    const testing::FileSizeLimit full_disk(16);
    error = testing::RaisedMessage([&] { logic.AcceptClick(); });
  }
  // Checked after the block, when the size limit is gone; within it the files that later steps
  // write would be cut off too.
  EXPECT_EQ(error, "Не могу сохранить файл\n" + ProtPath("002-003.p"));
  EXPECT_FALSE(fs::exists(ProtPath("002-003.p")));
  EXPECT_EQ(Master->Stage, 0);
  EXPECT_FALSE(view_.closed.has_value());

  // The same window logs in once there is room again. Had an empty protocol been left, this click
  // would not begin from a clean folder.
  logic.AcceptClick();
  EXPECT_EQ(view_.closed, true);
  EXPECT_EQ(Master->Stage, 11);
  EXPECT_TRUE(boxes_.shown.empty()) << "a fresh start, no resume question";
}

// A station killed between creating the protocol file and its first save
// leaves an empty file; it holds no session, so the next login starts anew.
TEST_F(LoginTest, EmptyProtocolOfACutOffLoginStartsANewSession) {
  PutBank("math");
  WriteFile(ProtPath("002-003.p"), "");
  LoginLogic& logic = Typed("abc", "002", "003");
  logic.AcceptClick();
  EXPECT_EQ(view_.closed, true);
  EXPECT_EQ(Master->Stage, 11);
  EXPECT_TRUE(boxes_.shown.empty()) << "no resume question, no error";
  // The worker has to finish before the size tells anything; until then the file may still be the
  // empty one.
  Flush();
  EXPECT_GT(fs::file_size(ProtPath("002-003.p")), 0u);
}

// A report covers the program file first and the chosen bank second, in one box: an information
// box when both pass, an error box when one fails. The wait cursor goes on and off again within a
// click, also after a failure, and the window stays open with no session begun.
TEST_F(LoginTest, ReportChecksBothTrailers) {
  PutBank("math");
  PutBank("plain", 2, [](testing::BankFileBuilder& bank) { bank.with_trailer = false; });
  LoginLogic logic(*master_, view_, places_);
  logic.Create();
  const std::string program = "\n" + places_.program_path + "\n\n";

  // The list is sorted, so index 0 is "math" and index 1 is "plain".
  view_.SelectTest(0);  // math
  logic.ReportClick();
  view_.SelectTest(1);  // plain
  logic.ReportClick();
  EXPECT_EQ(
      boxes_.TextsUtf8(),
      (std::vector<std::string>{
          "Удалось проверить файл" + program + "Удалось проверить файл\n" + BankPath("math"),
          "Удалось проверить файл" + program + "Не могу прочитать файл\n" + BankPath("plain")}));
  EXPECT_EQ(boxes_.shown[0].kind, kInfoKind);
  EXPECT_EQ(boxes_.shown[1].kind, kErrorKind);
  EXPECT_EQ(view_.cursor_changes, (std::vector<bool>{true, false, true, false}));
  EXPECT_FALSE(view_.closed.has_value());
}

TEST_F(LoginTest, CancelClosesWithoutSession) {
  LoginLogic logic(*master_, view_, places_);
  logic.CancelClick();
  // The comparison fails for an unset value as well, so it proves that the window was closed and
  // not accepted.
  EXPECT_EQ(view_.closed, false);
  EXPECT_EQ(Master->Stage, 0);
}

// The organiser's list of entitled participants beside the protocol files.
class ExtraTimeLoginTest : public ResumeTest {
 protected:
  void ListExtraTime(const std::string& lines) {
    WriteFile(root_ / "cur" / "kvizor.ini", "[passwd]\npassword=x\n[ExtraTime]\n" + lines);
  }
  std::string SavedExtraTime(const std::string& protocol) {
    TMaster saved(station_);
    EXPECT_TRUE(saved.LoadProtocol(ProtPath(protocol), settings::kProtocolPassphrase));
    // The dash tells a missing key from a stored value, even an empty one.
    return saved.Manual.ReadString("Info", "ExtraTime", "-");
  }
};

TEST_F(ExtraTimeLoginTest, ANewSessionRecordsAndShowsItsExtraTime) {
  struct Case {
    const char* user;
    std::string recorded;  // "-": no key
    std::vector<std::string> boxes;
  };
  // The bank's limit is 45 minutes; half of it is not whole minutes.
  const Case cases[] = {
      {"012", "1350000", {"Участнику назначено дополнительное время:\n22 мин. 30 с."}},
      {"013", "1800000", {"Участнику назначено дополнительное время:\n30 мин."}},
      {"015", "60000", {"Участнику назначено дополнительное время:\n1 мин."}},
      {"016", "-", {}},
  };
  PutBank("math");
  // Half of 45 minutes is 22.5 minutes or 1350000 ms. Participant 015 falls in the range with +30
  // and also has a line of its own with +1, and gets the 1 minute. Participant 016 is just past
  // the range: no key is written and no box appears.
  ListExtraTime("002-012=50%\n002-013..002-015=+30\n002-015=+1\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    view_ = FakeLoginView();
    boxes_.shown.clear();
    Typed("abc", "002", c.user).AcceptClick();
    EXPECT_EQ(view_.closed, true);
    EXPECT_EQ(SavedExtraTime("002-" + std::string(c.user) + ".p"), c.recorded);
    EXPECT_EQ(boxes_.TextsUtf8(), c.boxes);
  }
}

TEST_F(ExtraTimeLoginTest, AResumedSessionKeepsWhatItRecordedWhateverTheListSaysNow) {
  ListExtraTime("002-003=+10\n");
  Recorded(31, "");
  // The list is changed between the two logins; the record must keep the 10 minutes, 600000 ms,
  // and not take the new 90.
  ListExtraTime("002-003=+90\n");
  boxes_.shown.clear();
  boxes_.Answer({kResultYes});
  Typed("abc", "002", "003").AcceptClick();
  EXPECT_EQ(Master->Stage, 31);
  EXPECT_EQ(Master->Manual.ReadString("Info", "ExtraTime", ""), "600000");
  // First the resume question, then the notice of the extra time.
  ASSERT_EQ(boxes_.TextsUtf8().size(), 2u);
  EXPECT_EQ(boxes_.TextsUtf8()[1], "Участнику назначено дополнительное время:\n10 мин.");

  // Taken off the list, the participant still has the time the session
  // started with; a session that started without any gets none.
  ListExtraTime("002-004=+90\n");
  boxes_.Answer({kResultYes});
  Typed("abc", "002", "003").AcceptClick();
  EXPECT_EQ(SavedExtraTime("002-003.p"), "600000");
  // With the file removed, Recorded begins a new session; the list names just participant 004 at
  // this point, so 003 starts without extra time.
  fs::remove(ProtPath("002-003.p"));
  Recorded(31, "");
  ListExtraTime("002-003=+90\n");
  boxes_.shown.clear();
  boxes_.Answer({kResultYes});
  Typed("abc", "002", "003").AcceptClick();
  EXPECT_EQ(SavedExtraTime("002-003.p"), "-");
  EXPECT_EQ(boxes_.TextsUtf8().size(), 1u) << "the resume question alone";
}

// The faulty line belongs to participant 013, yet it stops the login of 012, whose own line is
// correct. The message quotes the line with its number in the file, 5, and the check comes before
// the protocol is created.
TEST_F(ExtraTimeLoginTest, AMalformedLineStopsTheLoginBeforeAnyRecord) {
  PutBank("math");
  ListExtraTime("002-012=50%\n002-013=30\n");
  LoginLogic& logic = Typed("abc", "002", "012");
  EXPECT_EQ(testing::RaisedMessage([&] { logic.AcceptClick(); }),
            "Ошибки в разделе [ExtraTime] файла kvizor.ini:\n"
            "строка 5: 002-013=30 - время не вида 50% (от 1 до 400 процентов) или +30 (от 1 до "
            "999 минут)\n"
            "Исправьте файл и повторите вход.");
  EXPECT_FALSE(fs::exists(ProtPath("002-012.p")));
  EXPECT_FALSE(view_.closed.has_value());

  // Mended while the window stays open, the next "Далее" goes on.
  ListExtraTime("002-012=50%\n002-013=+30\n");
  // The same logic object is clicked again, so the list is read anew at each of these clicks and
  // not kept from the failed one.
  logic.AcceptClick();
  EXPECT_EQ(view_.closed, true);
  EXPECT_EQ(SavedExtraTime("002-012.p"), "1350000");
}

}  // namespace
}  // namespace kvizor
