// protocol-show and results on protocol files written by the station's own
// SaveProtocol.
#include <gtest/gtest.h>

#include "kvizor/installation_settings.h"
#include "platform/cp1251.h"
#include "storage/manual.h"
#include "storage/masker.h"
#include "support/scratch_dir.h"
#include "tool_runner.h"

namespace kvizor::testing {
namespace {

// A session that reached the test and ended after two scored tasks.
void FillFinishedSession(TManual& store) {
  store.WriteString("Info", "Host", "5");
  store.WriteString("Info", "User", "12");
  store.WriteString("Info", "Step", "31");
  store.WriteString("Info", "Clip", "2");
  // Milliseconds: 185000 is 3 minutes 5 seconds, the same span as Launch to Finish below. The
  // results table shows it as 3 whole minutes.
  store.WriteString("Info", "Time", "185000");
  store.WriteString("Bank", "Subject", "1");
  // The store holds the station's CP1251, so Russian text is converted on the way in. The comma
  // and the quotes are there for the CSV and JSON tests, which must quote or escape them.
  store.WriteString("Bank", "Comment", Cp1251FromUtf8("01 Тест, \"первый\""));
  store.WriteString("Formular", "Fio", Cp1251FromUtf8("Иванова Анна"));
  store.WriteString("Step00", "Launch", "2026.12.15 09:00:00");
  store.WriteString("Step00", "Finish", "2026.12.15 09:03:05");
  store.WriteString("Step31", "Finish", "2026.12.15 09:03:05");
  store.WriteString("Clip_001", "Mark", "1");
  store.WriteString("Clip_001", "Ball", "50");
  // Mark and Ball are running totals, not figures of one task: the results tests expect 2 correct
  // and a score of 100 from this last clip, not the sums 3 and 150.
  store.WriteString("Clip_002", "Mark", "2");
  store.WriteString("Clip_002", "Ball", "100");
  // An equals sign and a line break inside a value: the text form must keep the first as it is and
  // print the second as a backslash and n, so that a value stays on one line.
  store.WriteString("Clip_002", "Resp", "a=b\nc");
}

std::string WriteProtocol(const ScratchDir& folder, const std::string& name,
                          void (*fill)(TManual&)) {
  TManual store;
  fill(store);
  const std::string path = folder.Path(name);
  // Saved with the same passphrase setting the installation uses, which lets the tool open the
  // file without being given one. A failed save is recorded but does not stop the test here.
  EXPECT_TRUE(SaveProtocol(store, path, settings::kProtocolPassphrase));
  return path;
}

TEST(ProtocolShow, PrintsEverySectionInUtf8) {
  ScratchDir folder;
  const std::string path = WriteProtocol(folder, "005-012.p", FillFinishedSession);
  const ToolRun text = RunTool({"protocol-show", path});
  ASSERT_EQ(text.code, 0) << text.err;
  for (const char* fragment :
       {"[Info]\n", "Host=5\n", "[Formular]\nFio=Иванова Анна\n", "Resp=a=b\\nc\n"})
    EXPECT_NE(text.out.find(fragment), std::string::npos) << fragment << "\n" << text.out;

  const ToolRun json = RunTool({"protocol-show", path, "--json"});
  ASSERT_EQ(json.code, 0) << json.err;
  // The same values as JSON strings: quotes and the line break are escaped, Russian letters are
  // not, and numbers stay strings as the store keeps them.
  for (const char* fragment : {"\"Formular\": {\"Fio\": \"Иванова Анна\"}", "\"Resp\": \"a=b\\nc\"",
                               "\"Comment\": \"01 Тест, \\\"первый\\\"\"", "\"Time\": \"185000\""})
    EXPECT_NE(json.out.find(fragment), std::string::npos) << fragment << "\n" << json.out;
}

// Everyone who collects protocol files would learn the bank's password.
TEST(ProtocolShow, HidesTheBankPasswordUnlessAsked) {
  ScratchDir folder;
  const std::string path = WriteProtocol(folder, "005-012.p", [](TManual& store) {
    // A lambda without captures converts to the plain function pointer that WriteProtocol takes;
    // one that captured something would not compile here.
    FillFinishedSession(store);
    store.WriteString("Test", "PassWord", "tajna7");
  });
  struct Case {
    // When the list has --show-password it must come last, since the loop below looks at the last
    // argument alone to decide whether the password may appear.
    std::vector<std::string> args;
    const char* shown;
  };
  const Case cases[] = {
      {{"protocol-show", path}, "PassWord=********\n"},
      {{"protocol-show", path, "--json"}, "\"PassWord\": \"********\""},
      {{"protocol-show", path, "--show-password"}, "PassWord=tajna7\n"},
      {{"protocol-show", path, "--json", "--show-password"}, "\"PassWord\": \"tajna7\""},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunTool(c.args);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find(c.shown), std::string::npos) << c.shown << "\n" << run.out;
    // Finding the asterisks is not enough: the password could still be printed elsewhere in the
    // output.
    if (c.args.back() != "--show-password") {
      EXPECT_EQ(run.out.find("tajna7"), std::string::npos) << run.out;
    }
  }
}

TEST(ProtocolShow, DamagedFilesAreRefused) {
  ScratchDir folder;
  const std::string path = WriteProtocol(folder, "005-012.p", FillFinishedSession);
  std::string bytes = ReadWholeFile(path);
  // Three kinds of damage: the last byte cut off, an empty file, and two bytes overwritten at
  // offsets 2 and 3 with the length kept. Each is made from the intact bytes, so the damages do
  // not add up.
  const std::string cases[] = {bytes.substr(0, bytes.size() - 1), "",
                               bytes.substr(0, 2) + "xx" + bytes.substr(4)};
  for (const std::string& damaged : cases) {
    folder.WriteFile("bad.p", damaged);
    const ToolRun run = RunTool({"protocol-show", folder.Path("bad.p")});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("повреждён"), std::string::npos) << run.err;
    // Nothing may reach stdout, so a script never takes part of a damaged record for a whole one.
    EXPECT_EQ(run.out, "");
  }
}

void FillUnfinishedRegistration(TManual& store) {
  store.WriteString("Info", "Host", "5");
  store.WriteString("Info", "User", "13");
  // Stopped at registration: there is no clip, bank or name, and the table must show zeros for the
  // figures and empty cells for the rest.
  store.WriteString("Info", "Step", "11");
  store.WriteString("Step00", "Launch", "2026.12.15 10:00:00");
}

// A task on screen whose answer was never scored does not count.
void FillUnscoredNewestClip(TManual& store) {
  FillFinishedSession(store);
  store.WriteString("Info", "User", "14");
  // Step stays 31 as in the finished session; it is the empty Finish that turns the stage from
  // "результат" into "тест".
  store.WriteString("Step31", "Finish", "");  // still in the test
  store.WriteString("Info", "Clip", "3");
  // Clip 3 has a Mark but no Ball, so the totals must still come from clip 2: 2 tasks, 2 correct,
  // score 100. A reader that trusted Info/Clip would report 9 correct.
  store.WriteString("Clip_003", "Mark", "9");
  store.WriteString("Info", "ExtraTime", "750000");  // half of 25 minutes again
}

class Results : public ::testing::Test {
 protected:
  // One finished session, one stopped at registration, one still in the test, one unreadable .p
  // file, which must get a row of its own, and a text file, which must not.
  void SetUp() override {
    WriteProtocol(folder_, "005-012.p", FillFinishedSession);
    WriteProtocol(folder_, "005-013.p", FillUnfinishedRegistration);
    WriteProtocol(folder_, "005-014.p", FillUnscoredNewestClip);
    folder_.WriteFile("005-015.p", "not a protocol");
    folder_.WriteFile("readme.txt", "not a protocol either and not listed");
  }
  ScratchDir folder_;
};

TEST_F(Results, CsvHasOneQuotedRowPerFileAndReasonsForBadOnes) {
  const std::string csv_path = folder_.Path("results.csv");
  const ToolRun run = RunTool({"results", folder_.Path(""), "--csv", csv_path});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string csv = ReadWholeFile(csv_path);
  // rfind with position 0 can match only at the very start, so the mark must be the first bytes of
  // the file.
  EXPECT_EQ(csv.rfind("\xEF\xBB\xBF", 0), 0u) << "spreadsheets read UTF-8 by its mark";
  // The row of 005-014.p is checked up to its extra time: 750000 ms / 60000 = 12.5 minutes. The
  // unreadable file still gets its station and participant, which can come only from its name.
  const std::string lines[] = {
      "\xEF\xBB\xBFФайл,Станция,Участник,ФИО,Предмет,Комментарий,Этап,Этап "
      "словами,Заданий,Верных,Балл,Минут,"
      "\"Доп. время, мин\",Начало,Конец,Прочитан,Причина\r\n",
      "005-012.p,005,012,Иванова Анна,1,\"01 Тест, \"\"первый\"\"\",31,результат,2,2,100,3,0,"
      "2026.12.15 09:00:00,2026.12.15 09:03:05,да,\r\n",
      "005-013.p,005,013,,,,11,регистрация,0,0,0,0,0,2026.12.15 10:00:00,,да,\r\n",
      "005-014.p,005,014,Иванова Анна,1,\"01 Тест, \"\"первый\"\"\",31,тест,2,2,100,3,12.5,",
      "005-015.p,005,015,,,,,,,,,,,,,нет,Файл протокола повреждён или записан на другой "
      "установке\r\n"};
  std::size_t from = 0;
  for (const std::string& line : lines) {
    const std::size_t at = csv.find(line, from);
    EXPECT_NE(at, std::string::npos) << line << "\n" << csv;
    // Each search starts after the previous match, which also checks that the rows follow the
    // order of the file names. After a miss the position stays, so the later rows are still looked
    // for.
    if (at != std::string::npos) from = at + line.size();
  }
  EXPECT_EQ(csv.find("readme"), std::string::npos);
}

TEST_F(Results, JsonMarksUnreadableFiles) {
  const ToolRun run = RunTool({"results", folder_.Path(""), "--json"});
  ASSERT_EQ(run.code, 0) << run.err;
  // Zero and null differ on purpose: 0 is a session without extra time, null a file whose figures
  // are unknown.
  for (const char* fragment :
       {"{\"readable\": true, \"file\": \"005-012.p\", \"station\": \"005\", "
        "\"participant\": \"012\"",
        "\"name\": \"Иванова Анна\"",
        "\"tasks\": 2, \"correct\": 2, \"score\": 100, \"minutes\": 3,",
        "{\"readable\": false, \"file\": \"005-015.p\"",
        "\"tasks\": null, \"correct\": null, \"score\": null, \"minutes\": null,",
        // Extra time as a number, exact; none for a file that could not be read.
        "\"extra_minutes\": 12.5,", "\"extra_minutes\": 0,", "\"extra_minutes\": null,"})
    EXPECT_NE(run.out.find(fragment), std::string::npos) << fragment << "\n" << run.out;
}

TEST(ResultsEmpty, AFolderWithoutProtocolsGivesTheHeaderOnly) {
  ScratchDir folder;
  const ToolRun run = RunTool({"results", folder.Path("")});
  ASSERT_EQ(run.code, 0) << run.err;
  // The first line break must also be the last two characters, so there is exactly one line. Empty
  // output fails as well, since npos differs from the wrapped 0 - 2.
  EXPECT_EQ(run.out.find("\r\n"), run.out.size() - 2) << run.out;
}

}  // namespace
}  // namespace kvizor::testing
