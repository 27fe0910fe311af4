// report over the room fixture: every figure below is worked out by hand
// from the table in room_fixture.h.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <optional>

#include "room_fixture.h"
#include "tool_runner.h"

namespace kvizor::testing {
namespace {

using std::sqrt;

// Runs the report command over a folder of protocol files that is written afresh for each test,
// and checks its JSON and HTML forms. The JSON tests go through Json(), which runs the tool and
// parses its output, and compare the numbers with sums done by hand; the HTML tests search the
// page for marks, phrases and embedded pictures. Figures that cannot be computed must come out as
// null, not as zero. The last test needs no folder, as it gives command lines that must be turned
// down.
class Report : public ::testing::Test {
 protected:
  void SetUp() override { WriteRoom(folder_); }

  QJsonObject Json() {
    const ToolRun run = RunTool({"report", folder_.Path(""), "--json"});
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. After a failure the caller gets an empty object and its own checks fail
    // too.
    EXPECT_EQ(run.code, 0) << run.err;
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out;
    return document.object();
  }

  ScratchDir folder_;
};

void ExpectFigure(const QJsonValue& value, std::optional<double> expected, const char* what) {
  if (!expected) {
    EXPECT_TRUE(value.isNull()) << what;
    return;
  }
  ASSERT_TRUE(value.isDouble()) << what;
  EXPECT_NEAR(value.toDouble(), *expected, 1e-6) << what;
}

struct TaskFigures {
  int task, presented;
  double facility, sd;
  std::optional<double> discrimination;
  double mean_time_s;
  // Compared as text, so the keys must be written in sorted order, which is how QJsonObject keeps
  // them.
  const char* responses;  // compact JSON
  const char* variants;
};

TEST_F(Report, FiguresOfEachBankAsWorkedOutByHand) {
  const QJsonObject report = Json();
  const QJsonArray banks = report["banks"].toArray();
  ASSERT_EQ(banks.size(), 2);
  const QJsonObject bank = banks[0].toObject();
  EXPECT_EQ(bank["subject"].toString(), "1");
  EXPECT_EQ(bank["comment"].toString(), "Проба");
  // 003-002 never reached a task.
  EXPECT_EQ(bank["sessions"].toInt(), 5);
  EXPECT_EQ(bank["extra_time_sessions"].toInt(), 1);  // 003-001
  // S = 100 67 33 0 20: mean 44, deviations 56 23 -11 -44 -24.
  ExpectFigure(bank["score"]["mean"], 44, "mean");
  ExpectFigure(bank["score"]["median"], 33, "median");
  // The squares 3136 + 529 + 121 + 1936 + 576 make 6298. It is divided by all 5 sessions, not by
  // 4.
  ExpectFigure(bank["score"]["sd"], sqrt(6298.0 / 5), "sd");
  std::vector<int> histogram;
  for (const QJsonValue& bin : bank["histogram"].toArray()) histogram.push_back(bin.toInt());
  // Ten bins of ten points: 0, 20, 33 and 67 fall into bins 0, 2, 3 and 6. A score of 100 belongs
  // to the last bin, 9, though 100 / 10 is 10.
  EXPECT_EQ(histogram, (std::vector<int>{1, 0, 1, 1, 0, 0, 1, 0, 0, 1}));
  // Four sessions saw every task: X = 3 2 1 0, var 5/4; each task 1/4.
  ExpectFigure(bank["alpha"], 1.5 * (1 - 0.75 / 1.25), "alpha");
  // The standard error is in correct answers, as its key says.
  ExpectFigure(bank["sem_correct_answers"], sqrt(1.25) * sqrt(1 - 0.6), "sem");
  // The old short key must not come back beside the one that names its unit.
  EXPECT_FALSE(bank.contains("sem"));

  // The rest is a session's correct count on the other tasks, and discrimination is the
  // correlation of the two. For task 1 the mean product is 3/5, less 0.6 × 0.8 gives 0.12; the
  // variances are 0.24 and 6/5 − 0.64 = 0.56. Responses to task 2 add up to 7 over 4 sessions
  // because one answer may hold several options.
  const TaskFigures tasks[] = {
      // comp 1 1 0 0 1 against rest 2 1 1 0 0.
      {1, 5, 60, sqrt(0.24), 0.12 / sqrt(0.24 * 0.56), 30, R"({"":1,"1":1,"2":2,"3":1,"4":0})",
       R"([{"facility":100,"presented":2,"variant":1},{"facility":33.333333,"presented":3,"variant":2}])"},
      // comp 1 0 1 0 against rest 2 2 0 0: no relation; 13 counts for 1 and 3.
      {2, 4, 50, 0.5, 0, 5, R"({"":0,"1":3,"2":2,"3":2})",
       R"([{"facility":50,"presented":4,"variant":1}])"},
      // comp 1 1 0 0 against rest 2 1 1 0.
      {3, 4, 50, 0.5, 0.25 / sqrt(0.125), 5, R"({"":1,"Киев":1,"Москва":2})",
       R"([{"facility":50,"presented":4,"variant":1}])"},
  };
  const QJsonArray task_list = bank["tasks"].toArray();
  ASSERT_EQ(task_list.size(), 3);
  for (const TaskFigures& expected : tasks) {
    // Takes the list to be in task order starting from 1; the check of the task number below
    // catches any other order.
    const QJsonObject task = task_list[expected.task - 1].toObject();
    SCOPED_TRACE(expected.task);
    EXPECT_EQ(task["task"].toInt(), expected.task);
    EXPECT_EQ(task["presented"].toInt(), expected.presented);
    ExpectFigure(task["facility"], expected.facility, "facility");
    ExpectFigure(task["sd"], expected.sd, "sd");
    ExpectFigure(task["discrimination"], expected.discrimination, "discrimination");
    ExpectFigure(task["mean_time_s"], expected.mean_time_s, "mean_time_s");
    EXPECT_EQ(QJsonDocument(task["responses"].toObject()).toJson(QJsonDocument::Compact),
              QByteArray(expected.responses));
    EXPECT_EQ(QJsonDocument(task["variants"].toArray()).toJson(QJsonDocument::Compact),
              QByteArray(expected.variants));
  }

  // One session: no discrimination, no alpha.
  const QJsonObject other = banks[1].toObject();
  EXPECT_EQ(other["comment"].toString(), "Другой");
  EXPECT_EQ(other["sessions"].toInt(), 1);
  EXPECT_EQ(other["extra_time_sessions"].toInt(), 0);
  EXPECT_TRUE(other["alpha"].isNull());
  EXPECT_TRUE(other["sem_correct_answers"].isNull());
  EXPECT_TRUE(other["tasks"][0]["discrimination"].isNull());
  // The single session scored at the top of the scale, so it lands in the last bin.
  EXPECT_EQ(other["histogram"][9].toInt(), 1);
}

TEST_F(Report, UnreadableFilesAreSkippedWithTheirReason) {
  // Json() also expects exit code 0, so unreadable files are reported without failing the command.
  const QJsonArray skipped = Json()["skipped"].toArray();
  ASSERT_EQ(skipped.size(), 2);
  EXPECT_EQ(skipped[0]["file"].toString(), "004-002.p");
  EXPECT_EQ(skipped[0]["reason"].toString(),
            "Файл протокола повреждён или записан на другой установке");
  EXPECT_EQ(skipped[1]["file"].toString(), "004-003.p");
}

TEST_F(Report, HtmlMarksTheTasksToLookAtAndNeedsNothingFromOutside) {
  const std::string page_path = folder_.Path("report.html");
  const ToolRun run = RunTool({"report", folder_.Path(""), "--html", page_path});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string page = ReadWholeFile(page_path);
  // The page must open without a network or any file beside it, so scripts, linked styles and web
  // addresses are all ruled out.
  for (const char* outside : {"<script", "http:", "https:", "<link", "@import"})
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  // Bank 1: task 1 (option 4 unchosen), task 2 (discrimination 0); bank 2:
  // task 1 (facility 100).
  std::size_t marked = 0;
  for (std::size_t at = page.find("<tr class=\"look\">"); at != std::string::npos;
       at = page.find("<tr class=\"look\">", at + 1))
    ++marked;
  EXPECT_EQ(marked, 3u);
  for (const char* concern : {"вариант ответа 4 не выбран никем", "слабо различает",
                              "слишком лёгкое", "004-002.p: Файл протокола повреждён",
                              // bank 2's scatter, empty with its one session
                              "различающая способность считается не меньше чем по трём сеансам, "
                              "а их 1.",
                              "Из них с дополнительным временем</td><td>1</td>"})
    EXPECT_NE(page.find(concern), std::string::npos) << concern;
  EXPECT_EQ(page.find("Точек нет"), page.rfind("Точек нет")) << "bank 1 has its dots";
}

// The fixture's bank 1 with a text picture for each task.
const char kProbaBank[] = R"([Bank]
Subject=1
Comment=Проба
[Test]
PassWord=proba
[Task_001]
Weight=1
[Ques_001_001]
TypeID=4
Answer=2
Text=Первое
[Task_002]
Weight=1
[Ques_002_001]
SortID=1
TypeID=2
Answer=13
Text=Второе
[Task_003]
Weight=1
[Ques_003_001]
SortID=2
TypeID=1
Answer=Москва
Text=Третье
)";

TEST_F(Report, HtmlShowsThePicturesOfTheGivenBankOnly) {
  // Subject and Comment are those of the fixture's first bank; the second bank has neither in
  // common with this source's comment.
  folder_.WriteFile("source/bank.ini", kProbaBank);
  const std::string bank = folder_.Path("proba.tst"), page = folder_.Path("report.html");
  ASSERT_EQ(RunTool({"bank-build", folder_.Path("source"), bank}).code, 0);
  const ToolRun run =
      RunTool({"report", folder_.Path(""), "--html", page, "--bank", bank, "--password", "proba"});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string html = ReadWholeFile(page);
  // Three tasks of bank 1; bank 2 has no picture column.
  const std::string picture = "<img class=\"thumb\" alt=\"\" src=\"data:image/png;base64,";
  // Thumbnails are counted by their opening tag with the image data inlined, so a picture kept in
  // a separate file would not count.
  std::size_t pictures = 0;
  for (std::size_t at = html.find(picture); at != std::string::npos;
       at = html.find(picture, at + 1))
    ++pictures;
  EXPECT_EQ(pictures, 3u);

  // A wrong password must stop the command with exit code 1, not give a page without pictures.
  const ToolRun wrong =
      RunTool({"report", folder_.Path(""), "--html", page, "--bank", bank, "--password", "wrong"});
  EXPECT_EQ(wrong.code, 1);
  EXPECT_NE(wrong.err.find("Неправильный пароль."), std::string::npos) << wrong.err;
}

TEST(ReportUsage, OneOutputIsRequired) {
  // No output form, two at once, and --bank beside --json. Exit code 2 marks a wrong command line,
  // apart from the 1 of a run that failed.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"report", "."},
                                               {"report", ".", "--json", "--html", "x.html"},
                                               {"report", ".", "--json", "--bank", "demo.tst"}}) {
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.code, 2) << run.err;
  }
}

}  // namespace
}  // namespace kvizor::testing
