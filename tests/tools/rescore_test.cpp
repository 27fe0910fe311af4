// rescore and results --rescore-bank on sessions the station's clip log and
// scoring recorded on one bank, scored again against an edition of it with
// corrected keys.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <map>

#include "platform/cp1251.h"
#include "station_record.h"
#include "testwindow/task_order.h"
#include "tool_runner.h"

namespace kvizor::testing {
namespace {

// Three tasks in bank order, a point each: one choice among five, several
// choices among five, a typed word.
const char kSource[] =
    "[Bank]\nSubject=7\nComment=Проба\n[Test]\nPassWord=pw\n"
    "[Task_001]\nWeight=1\n[Ques_001_001]\nSortID=0\nTypeID=0\nAnswer=2\nText=a\n"
    "[Task_002]\nWeight=1\n[Ques_002_001]\nSortID=1\nTypeID=0\nAnswer=13\nText=b\n"
    "[Task_003]\nWeight=1\n[Ques_003_001]\nSortID=2\nAnswer=кот\nText=c\n";

// Changes the first occurrence only, so from must be long enough to point at the right place. When
// it is not found the test is marked as failed and the text comes back unchanged; without that
// check a renamed key would leave two equal banks and tests that prove nothing.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The corrected edition: the first two keys were wrong, the third was right.
std::string CorrectedSource() {
  // The line break belongs to the searched text: it keeps "Answer=2" from matching the start of a
  // longer key such as 24.
  return Replaced(Replaced(kSource, "Answer=2\n", "Answer=3\n"), "Answer=13\n", "Answer=24\n");
}

QJsonDocument JsonOf(const ToolRun& run) {
  QJsonParseError error;
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out;
  return document;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// One participant's answers to the three tasks and what the corrected keys
// make of them. Every session keeps task 3's answer as it was scored.
struct Session {
  int user;
  // Indexed from 0, while positions in the record and in the output count from 1.
  const char* responses[3];
  int correct_before, correct_after;
  // Percent of the maximum of 3 points, rounded: 1 correct gives 33, 2 give 67.
  int score_before, score_after;
  std::map<int, bool> changed;  // position -> correct now
};

// User 1 answers 2 and 24. Under the old keys 2 and 13 the first is right, under the new 3 and 24
// the second, so the total stays 2 although two positions changed. User 2 gains both, user 3 loses
// both, and user 4 is wrong under either edition, so nothing changes.
const Session kSessions[] = {
    {1, {"2", "24", "кот"}, 2, 2, 67, 67, {{1, false}, {2, true}}},
    {2, {"3", "24", "кот"}, 1, 3, 33, 100, {{1, true}, {2, true}}},
    {3, {"2", "13", "кот"}, 3, 1, 100, 33, {{1, false}, {2, false}}},
    {4, {"5", "5", "пёс"}, 0, 0, 0, 0, {}},
};

std::string ChangedText(const Session& session) {
  if (session.changed.empty()) return "нет";
  std::string text;
  // The map runs by rising position, the order the tool must list them in. User 1 gives "1 (верно
  // → неверно), 2 (неверно → верно)".
  for (const auto& [position, correct] : session.changed)
    text += (text.empty() ? "" : ", ") + std::to_string(position) +
            (correct ? " (неверно → верно)" : " (верно → неверно)");
  return text;
}

// Each test starts with two banks that differ in two keys and with four sessions recorded on the
// first. The original is loaded, because the sessions are recorded from it; the corrected one is
// kept as a path for the command line. Records must be saved before their bytes are read, as those
// bytes are what ExpectRecordsUntouched compares with later.
class Rescore : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string original_path = BuildBank(folder, "original", kSource);
    ASSERT_TRUE(original.Load(original_path, "pw"));
    corrected_path = BuildBank(folder, "corrected", CorrectedSource());
    for (const Session& session : kSessions) {
      StationRecord record(original, 1, session.user);
      // The comma in the name makes the CSV form quote that cell. The other users have no name,
      // which covers the empty cell.
      if (session.user == 1) record.store.WriteString("Formular", "Fio", "Иванов, Иван"_cp);
      for (int position = 1; position <= 3; ++position)
        record.Answer(position, session.responses[position - 1]);
      records.push_back(record.Save(folder));
      // Mark is a running count, so clip 3 holds the total of the session. This tests the table
      // above against the station's scoring before any rescoring, so that a mistake in the table
      // is not blamed on the tool.
      ASSERT_EQ(record.store.ReadInteger(StationRecord::Clip(3), "Mark", -1),
                session.correct_before)
          << "the station scores user " << session.user << " otherwise than the table says";
    }
    for (const std::string& path : records) bytes.push_back(ReadWholeFile(path));
  }

  // The arguments are taken by value, since the command name is put in front of them and the bank
  // options behind; the caller's list stays as it was.
  ToolRun Run(std::vector<std::string> args, const std::string& bank) const {
    args.insert(args.begin(), "rescore");
    for (const std::string& more :
         {std::string("--bank"), bank, std::string("--password"), std::string("pw")})
      args.push_back(more);
    return RunTool(args);
  }
  ToolRun RunAll(std::vector<std::string> more = {}) const {
    // A copy of the record paths, in the order of kSessions, followed by the options of the single
    // test.
    std::vector<std::string> args = records;
    args.insert(args.end(), more.begin(), more.end());
    return Run(args, corrected_path);
  }
  void ExpectRecordsUntouched() const {
    // Rescoring reports new figures but must never write them into the protocol, so each file is
    // compared byte for byte with its copy from SetUp.
    for (std::size_t i = 0; i < records.size(); ++i)
      EXPECT_EQ(ReadWholeFile(records[i]), bytes[i]) << records[i];
  }

  ScratchDir folder;
  TBank original;
  std::string corrected_path;
  // Parallel lists: bytes[i] is the content of records[i] as it was saved.
  std::vector<std::string> records, bytes;
};

TEST_F(Rescore, EverySessionIsScoredAgainOnItsOwnResponses) {
  const ToolRun run = RunAll({"--json"});
  ASSERT_EQ(run.code, 0) << run.err;
  const QJsonArray sessions = JsonOf(run).array();
  ASSERT_EQ(sessions.size(), std::size(kSessions));
  // The whole set of keys is compared, so an added key fails the test as much as a lost one.
  // QJsonObject returns its keys sorted, which is why the list is in that order.
  const QStringList keys = {"adaptive", "adaptive_note", "after", "before",      "changed",
                            "file",     "maximum",       "name",  "participant", "station"};
  const QStringList position_keys = {"correct", "key_after", "key_before", "position",
                                     "task",    "variant",   "was_correct"};
  for (const Session& expected : kSessions) {
    SCOPED_TRACE("user " + std::to_string(expected.user));
    // Relies on the output keeping the order of the files on the command line, and on the users
    // being numbered from 1 without gaps.
    const QJsonObject session = sessions[expected.user - 1].toObject();
    EXPECT_EQ(session.keys(), keys);
    EXPECT_EQ(session["participant"].toString(),
              QString("%1").arg(expected.user, 3, 10, QChar('0')));
    EXPECT_EQ(session["maximum"].toInt(), 3);
    const QJsonObject before = session["before"].toObject(), after = session["after"].toObject();
    EXPECT_EQ(before["correct"].toInt(), expected.correct_before);
    // Points equal correct answers here because each of the three tasks is worth one point.
    EXPECT_EQ(before["points"].toInt(), expected.correct_before);
    EXPECT_EQ(before["score"].toInt(), expected.score_before);
    EXPECT_EQ(after["correct"].toInt(), expected.correct_after);
    EXPECT_EQ(after["points"].toInt(), expected.correct_after);
    EXPECT_EQ(after["score"].toInt(), expected.score_after);
    std::map<int, bool> changed;
    for (const auto& item : session["changed"].toArray()) {
      const QJsonObject position = item.toObject();
      EXPECT_EQ(position.keys(), position_keys);
      // The list holds only positions whose verdict turned over, so the two flags must be opposite
      // in each item.
      EXPECT_EQ(position["was_correct"].toBool(), !position["correct"].toBool());
      const int at = position["position"].toInt();
      // Only positions 1 and 2 have new keys. An item for position 3 would fail here and again
      // when the maps are compared.
      EXPECT_EQ(position["key_before"].toString(), at == 1 ? "2" : "13");
      EXPECT_EQ(position["key_after"].toString(), at == 1 ? "3" : "24");
      changed[at] = position["correct"].toBool();
    }
    EXPECT_EQ(changed, expected.changed);
    EXPECT_TRUE(session["adaptive"].toArray().isEmpty());
    EXPECT_EQ(session["adaptive_note"].toString(), "");
  }
  EXPECT_EQ(sessions[0].toObject()["name"].toString(), "Иванов, Иван");

  const ToolRun text = RunAll();
  ASSERT_EQ(text.code, 0) << text.err;
  // Two, not three: user 1 has changed positions but the same score of 67, and only users 2 and 3
  // moved, from 33 to 100 and from 100 to 33.
  EXPECT_TRUE(Has(text.out, "сеансов 4, балл изменился у 2.")) << text.out;
  for (const Session& expected : kSessions) {
    const std::size_t at = text.out.find("001-00" + std::to_string(expected.user) + ".p: ");
    ASSERT_NE(at, std::string::npos) << text.out;
    // A session's block runs to the next blank line. If there is none after the last block, find
    // returns npos and the length is large enough to take the rest of the text.
    const std::string block = text.out.substr(at, text.out.find("\n\n", at) - at);
    EXPECT_TRUE(Has(block, "изменились позиции: " + ChangedText(expected) + "\n")) << block;
    const std::string correct = expected.correct_before == expected.correct_after
                                    ? std::to_string(expected.correct_after) + " (без изменений)"
                                    : std::to_string(expected.correct_before) + " → " +
                                          std::to_string(expected.correct_after);
    EXPECT_TRUE(Has(block, "верных ответов: " + correct + "\n")) << block;
  }
  // Beside the verdicts the text names the keys that caused them, so that a reader can check the
  // correction.
  EXPECT_TRUE(Has(text.out, "позиция 2, задание 2, вариант 1: ключ «13» → «24»")) << text.out;
  ExpectRecordsUntouched();
}

TEST_F(Rescore, CsvFollowsTheResultsTablesConventions) {
  const std::string csv_path = folder.Path("rescored.csv");
  const ToolRun run = RunAll({"--csv", csv_path});
  ASSERT_EQ(run.code, 0) << run.err;
  // With the table going to a file, stdout carries just this one line.
  EXPECT_EQ(run.out, "Сеансов: 4, записано в " + csv_path + "\n");
  const std::string csv = ReadWholeFile(csv_path);
  std::vector<std::string> lines;
  // Only lines ended by a carriage return and line feed are taken, so a last row without its
  // ending would be missing from the count of 5: the header and four sessions.
  for (std::size_t from = 0, end; (end = csv.find("\r\n", from)) != std::string::npos;
       from = end + 2)
    lines.push_back(csv.substr(from, end - from));
  ASSERT_EQ(lines.size(), 5u) << csv;
  EXPECT_EQ(lines[0],
            "\xEF\xBB\xBF"
            "Файл,Станция,Участник,ФИО,Верных было,Верных стало,Баллов было,Баллов стало,"
            "Максимум баллов,Балл был,Балл стал,Изменились позиции,Адаптивное");
  // The pairs are before and after: 2 and 2 correct, 2 and 2 points, 67 and 67 for the score, with
  // the maximum of 3 between them. The cell of changed positions holds a comma and must be quoted;
  // the last cell is empty, as the bank has no adaptive task.
  EXPECT_EQ(lines[1],
            "001-001.p,001,001,\"Иванов, Иван\",2,2,2,2,3,67,67,"
            "\"1 (верно → неверно), 2 (неверно → верно)\",");
  EXPECT_EQ(lines[4], "001-004.p,001,004,,0,0,0,0,3,0,0,нет,");
  ExpectRecordsUntouched();
}

// Each edition differs from the session's bank in one thing beside the keys.
struct OtherStructure {
  // Names the case; it goes into the bank's file name and into the test's name.
  const char* what;
  const char* from;
  const char* to;
  // The part of the message that must name the field with its value in the protocol and in the
  // bank.
  const char* difference;
};

// Rescore already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class RescoreRefuses : public Rescore, public ::testing::WithParamInterface<OtherStructure> {};

TEST_P(RescoreRefuses, BankOfAnotherStructureNamingTheFirstDifference) {
  const OtherStructure& c = GetParam();
  // The edit is made on the corrected edition, so the keys differ as well. Other tests show that
  // changed keys alone are accepted, hence the refusal must come from the one edit.
  const std::string bank =
      BuildBank(folder, std::string("other-") + c.what, Replaced(CorrectedSource(), c.from, c.to));
  // One record is enough, since all four were made on the same bank and differ only in answers and
  // user.
  const ToolRun run = Run({records[0]}, bank);
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(Has(run.err, "Банк устроен не так, как тот, на котором шёл сеанс")) << run.err;
  EXPECT_TRUE(Has(run.err, c.difference)) << run.err;
  // The message must also say which file did not fit, on a line of its own, as one command may be
  // given many.
  EXPECT_TRUE(Has(run.err, "\n" + records[0])) << run.err;
  ExpectRecordsUntouched();
}

// The searched texts are chosen to occur where the change is meant: the section name pins the
// weight to task 2, and SortID=1 followed by TypeID=0 is found in task 2 alone. "Text=c" ends the
// source, so what follows it there becomes a new task or a new variant of task 3. The expected 4
// and 2 for Counter and Number are counts the build makes from the sections, as the source does
// not state them.
INSTANTIATE_TEST_SUITE_P(
    Editions, RescoreRefuses,
    ::testing::Values(
        OtherStructure{"subject", "Subject=7", "Subject=8",
                       "предмет (Subject): в протоколе 7, в банке 8"},
        OtherStructure{"order", "PassWord=pw\n", "PassWord=pw\nExchange=1\n",
                       "порядок заданий (Exchange): в протоколе 0, в банке 1"},
        OtherStructure{"marker", "Comment=Проба", "Comment=Проба (ЛУМ-2002)",
                       "пометка «(ЛУМ-2002)» в комментарии: в протоколе нет, в банке есть"},
        OtherStructure{"tasks", "Text=c\n",
                       "Text=c\n[Task_004]\nWeight=1\n[Ques_004_001]\nSortID=2\nAnswer=x\nText=d\n",
                       "число заданий (Counter): в протоколе 3, в банке 4"},
        OtherStructure{"weight", "[Task_002]\nWeight=1", "[Task_002]\nWeight=2",
                       "позиция 2, задание 2: вес (Weight): в протоколе 1, в банке 2"},
        OtherStructure{"variants", "Text=c\n",
                       "Text=c\n[Ques_003_002]\nSortID=2\nAnswer=кот\nText=d\n",
                       "позиция 3, задание 3: число вариантов (Number): в протоколе 1, в банке 2"},
        OtherStructure{"options", "SortID=1\nTypeID=0", "SortID=1\nTypeID=4",
                       "позиция 2, задание 2, вариант 1: варианты ответа (TypeID)"},
        OtherStructure{"kind", "SortID=1\nTypeID=0", "SortID=2\nTypeID=0",
                       "позиция 2, задание 2, вариант 1: вид ответа (SortID): в протоколе 1, в "
                       "банке 2"},
        OtherStructure{"worth", "Answer=кот\n", "Answer=кот\nParam0=20\n",
                       "позиция 3, задание 3, вариант 1: стоимость (Param0): в протоколе 0, в "
                       "банке 20"}),
    [](const ::testing::TestParamInfo<OtherStructure>& edition) {
      // GoogleTest accepts only ASCII letters, digits and underscores in such a name and wants it
      // unique, so the short label serves and the Russian text could not.
      return std::string(edition.param.what);
    });

// The record copies only the tasks shown; a task the session never reached
// still counts in the maximum the record keeps.
TEST_F(Rescore, TaskNeverReachedIsComparedThroughTheMaximum) {
  StationRecord unfinished(original, 1, 5);
  // Right under the original key 2. Positions 2 and 3 stay unanswered, so the record has no clip
  // for task 3, whose weight is changed below.
  unfinished.Answer(1, "2");
  const std::string path = unfinished.Save(folder);
  const std::string bank =
      BuildBank(folder, "heavier",
                Replaced(CorrectedSource(), "[Task_003]\nWeight=1", "[Task_003]\nWeight=2"));
  // The weight of task 3 cannot be compared directly, but the maximum gives it away: 3 was 1 + 1 +
  // 1, and 102 is 1 + 1 + 100, since with Weight=2 the task is worth 100.
  const ToolRun run = Run({path}, bank);
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(Has(run.err,
                  "позиция 1, задание 1: максимум баллов за тест (MaxB): в протоколе 3, в "
                  "банке 102"))
      << run.err;
  // Against the corrected edition the same record rescores: one task, now wrong.
  const ToolRun fits = Run({path, "--json"}, corrected_path);
  ASSERT_EQ(fits.code, 0) << fits.err;
  // The answer 2 no longer matches the key 3, so the only correct answer is lost. The missing
  // tasks do not keep the record from being scored.
  EXPECT_EQ(JsonOf(fits).array()[0].toObject()["after"].toObject()["correct"].toInt(), 0);
}

TEST_F(Rescore, ResultsTableAgreesWithRescore) {
  // A session of another bank in the same folder keeps its figures and says why.
  const std::string other_path =
      BuildBank(folder, "other", Replaced(kSource, "Subject=7", "Subject=9"));
  TBank other;
  ASSERT_TRUE(other.Load(other_path, "pw"));
  // Station 2, participant 1, hence the file 002-001.p that the loop below looks for.
  StationRecord stranger(other, 2, 1);
  stranger.AnswerRight(1);
  // The path is not added to records, so RunAll leaves this session out, while the results
  // command, which reads the whole folder, meets it: 4 sessions there, 5 rows here.
  stranger.Save(folder);

  const ToolRun rescored = RunAll({"--json"});
  ASSERT_EQ(rescored.code, 0) << rescored.err;
  // Sessions are looked up by file name, so the comparison does not depend on the two commands
  // listing them in the same order.
  std::map<QString, QJsonObject> by_file;
  for (const auto& session : JsonOf(rescored).array())
    by_file[session.toObject()["file"].toString()] = session.toObject();

  const ToolRun table = RunTool(
      {"results", folder.Path(""), "--json", "--rescore-bank", corrected_path, "--password", "pw"});
  ASSERT_EQ(table.code, 0) << table.err;
  // The notice goes to stderr, which leaves stdout as plain JSON for a script.
  EXPECT_EQ(table.err, "Верных и балл пересчитаны по банку corrected.tst.\n");
  const QJsonArray rows = JsonOf(table).array();
  ASSERT_EQ(rows.size(), 5);
  for (const auto& item : rows) {
    const QJsonObject row = item.toObject();
    const QString file = row["file"].toString();
    SCOPED_TRACE(file.toStdString());
    // The stranger must not fail the whole table. Its row keeps the recorded count, gives the
    // reason, and leaves the "before" figure null and the bank's name empty, so it cannot be taken
    // for a rescored one.
    if (file == "002-001.p") {
      EXPECT_TRUE(row["reason"].toString().startsWith("не пересчитан: Банк устроен не так"));
      EXPECT_TRUE(row["reason"].toString().contains("предмет (Subject): в протоколе 9, в банке 7"));
      EXPECT_EQ(row["rescored_by"].toString(), "");
      EXPECT_TRUE(row["correct_before"].isNull());
      EXPECT_EQ(row["correct"].toInt(), 1);  // as recorded
      continue;
    }
    // Checked first, because operator[] on a map adds an empty entry for an unknown file, and the
    // figures would then be compared with zeros.
    ASSERT_EQ(by_file.count(file), 1u);
    const QJsonObject session = by_file[file];
    EXPECT_EQ(row["correct"].toInt(), session["after"].toObject()["correct"].toInt());
    EXPECT_EQ(row["score"].toInt(), session["after"].toObject()["score"].toInt());
    // The usual columns now hold the new figures, and the recorded ones move to the "before"
    // columns; both must equal what rescore itself reports.
    EXPECT_EQ(row["correct_before"].toInt(), session["before"].toObject()["correct"].toInt());
    EXPECT_EQ(row["score_before"].toInt(), session["before"].toObject()["score"].toInt());
    EXPECT_EQ(row["rescored_by"].toString(), "corrected.tst");
    EXPECT_EQ(row["reason"].toString(), "");
  }
  // The first row is 001-001.p, the session whose total stays the same while two positions change.
  EXPECT_EQ(rows[0].toObject()["changed_positions"].toString(),
            "1 (верно → неверно), 2 (неверно → верно)");

  // The table's first columns stay where a script finds them; the new ones follow.
  const std::string csv_path = folder.Path("results.csv");
  ASSERT_EQ(RunTool({"results", folder.Path(""), "--csv", csv_path}).code, 0);
  // Read before the next run, which writes to the same path.
  const std::string plain_header =
      ReadWholeFile(csv_path).substr(0, ReadWholeFile(csv_path).find("\r\n"));
  ASSERT_EQ(RunTool({"results", folder.Path(""), "--csv", csv_path, "--rescore-bank",
                     corrected_path, "--password", "pw"})
                .code,
            0);
  const std::string csv = ReadWholeFile(csv_path);
  // The rescoring columns may only be added at the end: the header must be the plain one,
  // unchanged, followed by these five.
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
            plain_header +
                ",Верных до пересчёта,Балл до пересчёта,Изменились позиции,Адаптивное,"
                "Пересчитано по банку");
  ExpectRecordsUntouched();
}

// In the test above one stranger among fitting sessions is passed over with a reason. Here no
// session fits, so the command itself fails with an empty stdout; the message gives the first file
// and its first difference as the example.
TEST_F(Rescore, ResultsRefusesABankThatFitsNoSession) {
  const std::string other_path =
      BuildBank(folder, "other", Replaced(CorrectedSource(), "Subject=7", "Subject=9"));
  const ToolRun run = RunTool(
      {"results", folder.Path(""), "--json", "--rescore-bank", other_path, "--password", "pw"});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(Has(run.err, "Банк не подходит ни к одному сеансу папки; 001-001.p")) << run.err;
  EXPECT_TRUE(Has(run.err, "предмет (Subject): в протоколе 7, в банке 9")) << run.err;
}

// Two adaptive tasks of four variants worth 10, 40, 70 and 100, each keyed
// by its own number; the corrected edition shifts every key of task 1, so
// that a right first answer turns wrong and the rule, told of one success
// fewer, may have chosen another second variant.
std::string AdaptiveSource(bool corrected) {
  // Choice=2 together with Weight=2 is what makes these tasks adaptive, unlike the tasks of
  // kSource, which have a Weight of 1 and no Choice.
  std::string ini = "[Bank]\nSubject=5\nComment=Адаптивный\n[Test]\nPassWord=pw\n";
  for (int t = 1; t <= 2; ++t) {
    char task[64];
    std::snprintf(task, sizeof task, "[Task_%03d]\nChoice=2\nWeight=2\n", t);
    ini += task;
    for (int v = 1; v <= 4; ++v) {
      // The shift goes round within the four options: keys 1, 2, 3, 4 become 2, 3, 4, 1. No
      // variant keeps its key, so whichever one the session was shown, its right answer turns
      // wrong. Task 2 keeps its keys in both editions.
      const int key = corrected && t == 1 ? v % 4 + 1 : v;
      char variant[128];
      std::snprintf(variant, sizeof variant,
                    "[Ques_%03d_%03d]\nSortID=0\nTypeID=4\nAnswer=%d\nParam0=%d\nText=v\n", t, v,
                    key, 90 - 30 * (v - 1));
      ini += variant;
    }
  }
  return ini;
}

// Variants of an adaptive task depend on earlier successes, so new keys can mean that the rule
// would have shown something else. The answer given still belongs to the variant on screen, and
// that is the one scored; the other is merely reported. The test takes one record through the
// JSON, text and CSV forms.
TEST(RescoreAdaptive, ScoredOnTheVariantsShownAndFlaggedInEveryForm) {
  ScratchDir folder;
  TBank bank;
  ASSERT_TRUE(bank.Load(BuildBank(folder, "adaptive", AdaptiveSource(false)), "pw"));
  const std::string corrected = BuildBank(folder, "fixed", AdaptiveSource(true));
  // Station 4 and participant 9 feed the choice of variants, so the same pair must go to TaskOrder
  // below.
  StationRecord record(bank, 4, 9);
  record.AnswerRight(1);
  record.AnswerRight(2);
  const std::string path = record.Save(folder);
  const std::string bytes = ReadWholeFile(path);
  const int second_shown = record.store.ReadInteger(StationRecord::Clip(2), "Ques", 0);
  const int second_task = record.store.ReadInteger(StationRecord::Clip(2), "Task", 0);
  // Asks the station's own rule for position 2 with 0 successes, as the first answer is wrong
  // under the new keys; the session itself went on with 1. The rule counts variants from 0 and the
  // record from 1, hence the + 1.
  const int second_by_rule = TaskOrder(bank, 4, 9).AdaptiveVariant(second_task, 2, 0) + 1;
  // Without a difference there would be nothing for the note to report. Should the rule change so
  // that the two agree, another station or participant number is needed.
  ASSERT_NE(second_by_rule, second_shown)
      << "one success fewer must lead the rule to another second variant";
  const std::vector<std::string> base = {"rescore", path, "--bank", corrected, "--password", "pw"};

  std::vector<std::string> json_args = base;
  json_args.push_back("--json");
  const ToolRun json = RunTool(json_args);
  ASSERT_EQ(json.code, 0) << json.err;
  const QJsonObject session = JsonOf(json).array()[0].toObject();
  const QJsonArray adaptive = session["adaptive"].toArray();
  ASSERT_EQ(adaptive.size(), 2);
  // Item 1 of the list is position 2: scored on the variant that was shown, with the rule's
  // present choice beside it.
  EXPECT_EQ(adaptive[1].toObject()["variant"].toInt(), second_shown);
  EXPECT_EQ(adaptive[1].toObject()["rule_variant"].toInt(), second_by_rule);
  const QString note = session["adaptive_note"].toString();
  EXPECT_TRUE(note.startsWith("адаптивное: позиции 1, 2 оценены на показанных вариантах"))
      << note.toStdString();
  // The note must end with the position, the rule's variant and the one shown, built from the
  // numbers found above so that no fixed variant is assumed.
  const std::string moved = "; с пересчитанными ответами правило дало бы на позиции 2 вариант " +
                            std::to_string(second_by_rule) + ", а показан " +
                            std::to_string(second_shown);
  EXPECT_TRUE(note.endsWith(QString::fromStdString(moved))) << note.toStdString();
  // Position 1 turns wrong and position 2 stays right, because the keys of task 2 did not move.
  // That leaves one change and one correct answer.
  EXPECT_EQ(session["changed"].toArray().size(), 1);
  EXPECT_EQ(session["after"].toObject()["correct"].toInt(), 1);

  const ToolRun text = RunTool(base);
  EXPECT_TRUE(Has(text.out, "  " + note.toStdString() + "\n")) << text.out;
  std::vector<std::string> csv_args = base;
  csv_args.insert(csv_args.end(), {"--csv", folder.Path("a.csv")});
  ASSERT_EQ(RunTool(csv_args).code, 0);
  // The adaptive note is the last column and contains commas, so it must stand in quotes right
  // before the line ending.
  EXPECT_TRUE(Has(ReadWholeFile(folder.Path("a.csv")), ",\"" + note.toStdString() + "\"\r\n"));
  // As with the other sessions, the record must come out of all three runs unchanged.
  EXPECT_EQ(ReadWholeFile(path), bytes);
}

}  // namespace
}  // namespace kvizor::testing
