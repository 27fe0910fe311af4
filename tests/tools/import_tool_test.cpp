// kvizor-tool import run as a user would: its report and exit status, and
// the imported bank built by bank-build and taken by the station's own
// presentation and scoring.
#include <gtest/gtest.h>

#include <filesystem>

#include "station_record.h"
#include "storage/bank.h"
#include "support/scratch_dir.h"
#include "tool_runner.h"

namespace kvizor::testing {
namespace {

std::string Fixture(const std::string& name) {
  return std::string(KVIZOR_SOURCE_DIR) + "/tests/tools/import/" + name;
}

// A line is returned without its newline, and a last line that lacks one still counts. With text
// "ab\nac" and start "a", the first line ends at 2 and the next begins at 3. The second ends at 5,
// the size of the text, so the position becomes 6 and the loop stops.
std::vector<std::string> LinesStarting(const std::string& text, const std::string& start) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    // find gives npos when no newline is left; taking the smaller of that and the size keeps end +
    // 1 from wrapping round to 0 and looping for ever.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    if (text.compare(at, start.size(), start) == 0) lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The expected lines carry the line and question numbers of the fixtures, so a line inserted into
// questions.gift or questions.xml shifts every number after it. Left out and imported add up to
// the total in the summary: 8 + 8 = 16 for GIFT, 11 + 5 = 16 for XML.
TEST(ImportTool, ReportsEachLeftOutQuestionAndExitsThree) {
  struct Case {
    const char* file;
    // An entry that stops after the colon pins only which question was left out and where, and
    // leaves the wording of the reason free.
    std::vector<std::string> left_out;  // the start of each report line
    const char* summary;
  };
  const Case cases[] = {
      {"questions.gift",
       {"Пропущен: «Пи» (строка 23): числовой ответ с допуском",
        "Пропущен: «Диапазон» (строка 25): ",
        "Пропущен: «Пары» (строка 27): вопрос на сопоставление",
        "Пропущен: «Эссе» (строка 29): эссе", "Пропущен: «Пояснение» (строка 31): описание",
        "Пропущен: «Почти» (строка 33): вариант 2 верен частично",
        "Пропущен: «Буквы» (строка 35): вариантов ответа 6",
        "Пропущен: «Пи буквой» (строка 37): в ответе есть символы, которых нет в кодировке CP1251"},
       "Импортировано вопросов 8 из 16: заданий 8"},
      {"questions.xml",
       {"Пропущен: «Формула воды» (вопрос 5, строка 41): ",
        "Пропущен: «Плотность» (вопрос 7, строка 56): ",
        "Пропущен: «Единица силы» (вопрос 8, строка 61): ",
        "Пропущен: «Один ответ» (вопрос 9, строка 69): ",
        "Пропущен: «Приборы» (вопрос 10, строка 75): ", "Пропущен: «Опыт» (вопрос 11, строка 80): ",
        "Пропущен: «Пропуски» (вопрос 12, строка 84): ",
        "Пропущен: «Путь» (вопрос 13, строка 88): ",
        "Пропущен: «Перетащите» (вопрос 14, строка 92): ",
        "Пропущен: «Вступление» (вопрос 15, строка 96): ",
        "Пропущен: «Внешний рисунок» (вопрос 16, строка 100): "},
       "Импортировано вопросов 5 из 16: заданий 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A new directory for each case: both import into "src", and import refuses a target that
    // already has a bank.ini.
    ScratchDir dir;
    const ToolRun run = RunTool({"import", Fixture(c.file), dir.Path("src")});
    EXPECT_EQ(run.code, 3) << run.err;
    // The left-out lines are looked for on stderr, the summary on stdout.
    const auto lines = LinesStarting(run.err, "Пропущен: ");
    // The loop below indexes left_out by the number of reported lines, so a differing count has to
    // end the test here.
    ASSERT_EQ(lines.size(), c.left_out.size()) << run.err;
    for (std::size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(lines[i].substr(0, c.left_out[i].size()), c.left_out[i]);
    EXPECT_NE(run.out.find(c.summary), std::string::npos) << run.out;
    // Status 3 does not mean that nothing was written: the questions that could be imported still
    // make a bank.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path("src/bank.ini")));
  }
}

TEST(ImportTool, ExitStatusAndRefusals) {
  ScratchDir dir;
  const std::string good =
      dir.WriteFile("good.gift", "::Один::Два плюс два? {=4 ~5}\n\n::Два::{T}\n");
  const std::string none = dir.WriteFile("none.gift", "::Эссе::Опишите. {}\n");
  const std::string broken = dir.WriteFile("broken.xml", "<quiz>\n<question type=\"essay\">\n");
  // The byte E9 would open a three-byte UTF-8 sequence, but a colon follows it, so the file is not
  // valid UTF-8.
  const std::string latin1 = dir.WriteFile("latin1.gift", "::\xE9::{T}\n");
  std::string many;
  // One question more than the 1024 tasks a bank may hold, under two categories in turn: 513 fall
  // to c0 and 512 to c1. As single tasks they are refused, while grouped as variants by category
  // they fit.
  for (int i = 0; i < 1025; ++i) many += "$CATEGORY: c" + std::to_string(i % 2) + "\n{T}\n\n";
  const std::string too_many = dir.WriteFile("many.gift", many);
  struct Case {
    std::vector<std::string> args;
    // 0 is a complete import, 1 a refused input or target, 2 a wrong command line and 3 an import
    // that left questions out.
    int code;
    const char* err;  // a fragment of stderr, "" for none at all
  };
  // The order of the rows matters. The first fills "all" so that the second finds a bank.ini
  // there. The two runs into "many" also share a directory: the refused one must leave no bank.ini
  // behind, or the one by category would fail as well.
  const Case cases[] = {
      {{"import", good, dir.Path("all")}, 0, ""},
      {{"import", good, dir.Path("all")}, 1, "уже есть bank.ini"},
      {{"import", none, dir.Path("none")}, 3, "Ни один вопрос из 1 не импортирован"},
      {{"import", broken, dir.Path("broken")}, 1, "broken.xml: строка 3: XML не читается"},
      {{"import", latin1, dir.Path("latin1")}, 1, "не в кодировке UTF-8"},
      {{"import", dir.Path("missing.gift"), dir.Path("m")}, 1, "Не могу открыть файл"},
      {{"import", too_many, dir.Path("many")},
       1,
       "Заданий вышло 1025, а в банке их не больше 1024"},
      {{"import", too_many, dir.Path("many"), "--variants-by-category"}, 0, ""},
      {{"import", good}, 2, "не хватает аргументов"},
      {{"import", good, dir.Path("x"), "--by-category"}, 2, "неизвестный параметр"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.code, c.code) << run.err;
    // An empty fragment is the stricter check: the run must print nothing at all to stderr.
    if (*c.err) {
      EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    } else {
      EXPECT_EQ(run.err, "");
    }
  }
  // When no question can be imported the status is 3, as for a partial import, but the target
  // directory is not even created.
  EXPECT_FALSE(std::filesystem::exists(dir.Path("none")));
}

// A right and a wrong response to each imported task, in bank order.
struct Answers {
  const char* right;
  const char* wrong;
};

// Two records over the same bank take the right and the wrong responses. Response i goes to
// position i + 1 in both, so this works only for a bank that presents its tasks in bank order.
void ExpectRightAndWrong(const std::string& path, const std::vector<Answers>& tasks) {
  SCOPED_TRACE(path);
  TBank bank;
  ASSERT_TRUE(bank.Load(path, "abc1"));
  // The loop pairs tasks with responses by index, so a bank of another size stops the check here.
  ASSERT_EQ(bank.Counter, static_cast<int>(tasks.size()));
  StationRecord right(bank, 1, 1), wrong(bank, 1, 2);
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    SCOPED_TRACE(tasks[i].right);
    const int position = static_cast<int>(i) + 1;
    const int good = right.Answer(position, tasks[i].right);
    const int bad = wrong.Answer(position, tasks[i].wrong);
    // The default of -1 is neither score, so a missing "Comp" fails both this check and the next
    // instead of passing for a wrong answer.
    EXPECT_EQ(right.store.ReadInteger(StationRecord::Clip(good), "Comp", -1), 1);
    EXPECT_EQ(wrong.store.ReadInteger(StationRecord::Clip(bad), "Comp", -1), 0);
  }
}

// Imported, built, and built again from what bank-unpack gives back, which
// is how an author edits the wording afterwards.
void ExpectScoredByTheStation(const std::string& file, const std::vector<Answers>& tasks) {
  SCOPED_TRACE(file);
  ScratchDir dir;
  const ToolRun imported = RunTool({"import", Fixture(file), dir.Path("src")});
  // Both fixtures hold questions that cannot be imported, so 3 is the expected status here and 0
  // would be a failure.
  ASSERT_EQ(imported.code, 3) << imported.err;
  // Each step reads what the one before it wrote: src gives b.tst, that gives unpacked, and that
  // gives again.tst. A failed step therefore ends the test.
  const std::vector<std::string> steps[] = {
      {"bank-build", dir.Path("src"), dir.Path("b.tst"), "--password", "abc1"},
      {"bank-unpack", dir.Path("b.tst"), "--password", "abc1", dir.Path("unpacked")},
      {"bank-build", dir.Path("unpacked"), dir.Path("again.tst"), "--password", "abc1"}};
  for (const auto& step : steps) {
    const ToolRun run = RunTool(step);
    ASSERT_EQ(run.code, 0) << step[0] << ": " << run.err;
  }
  // Scoring alone would not notice changed wording, so the first question's page is compared byte
  // for byte with the imported one.
  EXPECT_EQ(dir.ReadFile("unpacked/q001.html"), dir.ReadFile("src/q001.html"));
  ExpectRightAndWrong(dir.Path("b.tst"), tasks);
  ExpectRightAndWrong(dir.Path("again.tst"), tasks);
}

TEST(ImportTool, ImportedBanksAreScoredByTheStation) {
  // A response of several digits names several options, and leaving one out scores 0: "12" is
  // right, "1" is not. Text is accepted in another letter case, and a number with a decimal comma.
  ExpectScoredByTheStation("questions.gift", {{"1", "2"},
                                              {"12", "1"},
                                              {"1", "2"},
                                              {"2", "1"},
                                              {"тихий океан", "Атлантический"},
                                              {"3,5", "3.6"},
                                              {"2", "3"},
                                              {"1=1", "1"}});
  // "134" needs all three options, so "13" scores 0. The wrong word differs from the right one in
  // its ending, not just in letter case.
  ExpectScoredByTheStation(
      "questions.xml",
      {{"2", "1"}, {"134", "13"}, {"2", "1"}, {"МИТОХОНДРИЯ", "митохондрии"}, {"2.5", "2,6"}});
}

}  // namespace
}  // namespace kvizor::testing
