// appeal reads a session record the station's own clip log wrote: rows by
// position, the score and its working, and with the bank a replay of the
// task order and variant rule from the results the record holds.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <set>

#include "platform/cp1251.h"
#include "station_record.h"
#include "testwindow/task_order.h"
#include "tool_runner.h"

namespace kvizor::testing {
namespace {

// Four adaptive tasks in a shuffled order; each has four variants worth 10,
// 40, 70 and 100, so an examinee's successes so far pick among clearly
// different variants. A variant's key is its own number.
std::string AdaptiveSource() {
  std::string ini = "[Bank]\nSubject=5\nComment=Адаптивный\n[Test]\nPassWord=pw\nExchange=1\n";
  for (int t = 1; t <= 4; ++t) {
    char task[64];
    std::snprintf(task, sizeof task, "[Task_%03d]\nChoice=2\nWeight=2\n", t);
    ini += task;
    for (int v = 1; v <= 4; ++v) {
      char variant[128];
      std::snprintf(
          variant, sizeof variant,
          "[Ques_%03d_%03d]\nSortID=0\nTypeID=4\nAnswer=%d\nParam0=%d\nPicture=block.png\n", t, v,
          v, 90 - 30 * (v - 1));
      ini += variant;
    }
  }
  return ini;
}

// Three tasks in bank order with free navigation; the comment switches on
// conversion table A for subject code 1.
const char kFreeSource[] =
    "[Bank]\nSubject=1\nComment=01 11 кл. (абитур.) проба\n[Test]\nPassWord=pw\nProgress=1\n"
    "RawScore=1\nFinScore=1\nMaxiTime=20\n"
    "[Task_001]\nWeight=1\n[Ques_001_001]\nSortID=2\nAnswer=кот=кошка\nText=a\n"
    "[Task_002]\nWeight=1\n[Ques_002_001]\nSortID=1\nTypeID=2\nAnswer=13\nText=b\n"
    "[Task_003]\nWeight=1\n[Ques_003_001]\nSortID=0\nAnswer=2\nText=c\n";

QJsonObject Json(const ToolRun& run) {
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(run.out));
  EXPECT_TRUE(document.isObject()) << run.out;
  return document.object();
}

// The positions of the record in order, each with exactly the keys asked of it.
QJsonArray Positions(const QJsonObject& json) {
  const QJsonArray positions = json["positions"].toArray();
  const QStringList keys = {"bank_key", "correct", "key",   "marked", "points",  "position",
                            "response", "seconds", "shown", "task",   "variant", "variant_by_rule"};
  for (const auto& position : positions) EXPECT_EQ(position.toObject().keys(), keys);
  return positions;
}

class AdaptiveAppeal : public ::testing::Test {
 protected:
  void SetUp() override {
    bank_path = BuildBank(folder, "adaptive", AdaptiveSource());
    ASSERT_TRUE(bank.Load(bank_path, "pw"));
  }
  ToolRun Appeal(const std::string& record, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"appeal", record, "--bank", bank_path, "--password", "pw"};
    args.insert(args.end(), more.begin(), more.end());
    return RunTool(args);
  }
  // Wrong, right, right, wrong: the variants met then differ from the
  // all-right path that plan shows.
  static void PlayMixed(StationRecord& record) {
    record.Answer(1, "5");
    record.AnswerRight(2);
    record.AnswerRight(3);
    record.Answer(4, "5");
  }

  ScratchDir folder;
  std::string bank_path;
  TBank bank;
};

TEST_F(AdaptiveAppeal, RecordThatFollowsTheRulePassesAndShowsEveryPosition) {
  StationRecord record(bank, 3, 17);
  PlayMixed(record);
  const std::vector<PlanRow> plan = PlanTest(bank, 3, 17);
  int off_plan = 0;
  for (int clip = 1; clip <= 4; ++clip)
    off_plan +=
        record.store.ReadInteger(StationRecord::Clip(clip), "Ques", 0) != plan[clip - 1].Ques;
  ASSERT_GT(off_plan, 0) << "the session must meet variants the all-right plan does not";

  const ToolRun run = Appeal(record.Save(folder), {"--json"});
  ASSERT_EQ(run.code, 0) << run.err << run.out;
  const QJsonObject json = Json(run);
  const QJsonArray positions = Positions(json);
  ASSERT_EQ(positions.size(), 4);
  for (int i = 0; i < 4; ++i) {
    const QJsonObject row = positions[i].toObject();
    const std::string clip = StationRecord::Clip(i + 1);
    EXPECT_EQ(row["position"].toInt(), i + 1);
    EXPECT_EQ(row["task"].toInt(), plan[i].Task);
    EXPECT_EQ(row["variant"].toInt(), record.store.ReadInteger(clip, "Ques", 0));
    EXPECT_EQ(row["key"].toString(), QString::number(row["variant"].toInt()));
    EXPECT_EQ(row["correct"].toBool(), i == 1 || i == 2);
    EXPECT_EQ(row["seconds"].toDouble(), 5.0);
    EXPECT_EQ(row["variant_by_rule"], QJsonValue(true));
  }
  EXPECT_EQ(json["score"].toInt(), record.store.ReadInteger(StationRecord::Clip(4), "Ball", -1));
  EXPECT_FALSE(json.contains("extra_minutes"));
  EXPECT_EQ(json["scored_otherwise_today"].toArray().size(), 0);
}

TEST_F(AdaptiveAppeal, VariantOtherThanTheRulesIsMarkedAndExitsThree) {
  StationRecord record(bank, 3, 17);
  PlayMixed(record);
  const std::string third = StationRecord::Clip(3);
  const int shown = record.store.ReadInteger(third, "Ques", 0);
  const int other = shown % 4 + 1;
  record.store.WriteInteger(third, "Ques", other);
  const std::string path = record.Save(folder);

  // Position 3 also keeps a key other than the bank's; the variant off the
  // rule decides the exit status.
  const ToolRun json_run = Appeal(path, {"--json"});
  EXPECT_EQ(json_run.code, 3) << json_run.err;
  EXPECT_EQ(json_run.err, "Вариант не тот, что даёт правило станции, на позициях: 3.\n");
  const QJsonArray positions = Positions(Json(json_run));
  ASSERT_EQ(positions.size(), 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(positions[i].toObject()["variant_by_rule"], QJsonValue(i != 2)) << i + 1;

  const ToolRun text = Appeal(path);
  EXPECT_EQ(text.code, 3);
  for (const char* notice : {"ВНИМАНИЕ: Вариант не тот, что даёт правило станции, на позициях: 3.",
                             "ВНИМАНИЕ: Ключ в протоколе не тот, что в банке, на позициях: 3."})
    EXPECT_NE(text.out.find(notice), std::string::npos) << notice << "\n" << text.out;
  const std::string note = "Позиция 3: по правилу здесь вариант " + std::to_string(shown) +
                           ", а показан " + std::to_string(other);
  EXPECT_NE(text.out.find(note), std::string::npos) << text.out;
  // The record keeps the key of the variant really shown; the bank's key of
  // the claimed one differs, on that position alone.
  const std::string key_note = "Позиция 3: в банке у этого варианта ключ «" +
                               std::to_string(other) + "», а в протоколе «" +
                               std::to_string(shown) + "»";
  EXPECT_NE(text.out.find(key_note), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("в банке у этого"), text.out.rfind("в банке у этого")) << text.out;
  // The rule's column says НЕТ on that one row only.
  EXPECT_NE(text.out.find("НЕТ"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("НЕТ"), text.out.rfind("НЕТ")) << text.out;

  // Without the bank nothing is replayed: the rule's column is null.
  const ToolRun plain = RunTool({"appeal", path, "--json"});
  EXPECT_EQ(plain.code, 0) << plain.err;
  for (const auto& row : Positions(Json(plain)))
    EXPECT_TRUE(row.toObject()["variant_by_rule"].isNull());
}

// A record scored by an older rule replays as it ran: the adaptive variants
// that followed were chosen from the correct answers it recorded, and only
// the scoring of that position is flagged.
TEST_F(AdaptiveAppeal, ReplayFollowsRecordedResultsNotTodaysScoring) {
  StationRecord record(bank, 3, 17);
  const int first = record.Answer(1, "5");
  record.store.WriteInteger(StationRecord::Clip(first), "Comp", 1);
  record.store.WriteInteger(StationRecord::Clip(first), "Mark", 1);
  record.AnswerRight(2);
  const TaskOrder order(bank, 3, 17);
  const int second_task = record.store.ReadInteger(StationRecord::Clip(2), "Task", 0);
  ASSERT_NE(order.AdaptiveVariant(second_task, 2, 0), order.AdaptiveVariant(second_task, 2, 1))
      << "one success more or less must change the second variant";

  const ToolRun run = Appeal(record.Save(folder), {"--json"});
  EXPECT_EQ(run.code, 0) << run.err << run.out;
  const QJsonObject json = Json(run);
  EXPECT_EQ(json["scored_otherwise_today"].toArray(), QJsonArray({1}));
  EXPECT_EQ(Positions(json)[0].toObject()["correct"].toBool(), true);

  const ToolRun text = Appeal(folder.Path("003-017.p"));
  EXPECT_NE(text.out.find("Позиция 1: по нынешнему правилу оценки ответ был бы неверным, а "
                          "записан верным"),
            std::string::npos)
      << text.out;
}

class FreeAppeal : public ::testing::Test {
 protected:
  void SetUp() override {
    bank_path = BuildBank(folder, "free", kFreeSource);
    ASSERT_TRUE(bank.Load(bank_path, "pw"));
  }

  ScratchDir folder;
  std::string bank_path;
  TBank bank;
};

TEST_F(FreeAppeal, RevisitsKeepPositionOrderAndTheScoreIsWorkedOut) {
  StationRecord record(bank, 12, 345);
  record.Answer(1, "пёс", 4000);
  record.Mark(record.Answer(2, "13", 6000));
  record.Answer(3, "1", 2500);
  record.Answer(1, "КОШКА", 1500);  // back to the first task: its clip moves to the end
  record.store.WriteInteger("Info", "ExtraTime", 750000);  // 12.5 minutes
  record.store.WriteString("Formular", "Fio", "Петрова Анна"_cp);
  const std::string path = record.Save(folder);
  ASSERT_EQ(record.store.ReadInteger(StationRecord::Clip(3), "Link", 0), 1);

  const ToolRun run = RunTool({"appeal", path, "--json"});
  ASSERT_EQ(run.code, 0) << run.err;
  const QJsonObject json = Json(run);
  const QJsonArray positions = Positions(json);
  ASSERT_EQ(positions.size(), 3);
  const struct {
    int task;
    const char* response;
    bool correct, marked;
    double seconds;
    int points, shown;
  } expected[] = {{1, "КОШКА", true, false, 5.5, 1, 2},
                  {2, "13", true, true, 6, 1, 1},
                  {3, "1", false, false, 2.5, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    const QJsonObject row = positions[i].toObject();
    EXPECT_EQ(row["position"].toInt(), i + 1);
    EXPECT_EQ(row["task"].toInt(), expected[i].task);
    EXPECT_EQ(row["response"].toString().toStdString(), expected[i].response);
    EXPECT_EQ(row["correct"].toBool(), expected[i].correct) << i + 1;
    EXPECT_EQ(row["marked"].toBool(), expected[i].marked) << i + 1;
    EXPECT_EQ(row["seconds"].toDouble(), expected[i].seconds) << i + 1;
    EXPECT_EQ(row["points"].toInt(), expected[i].points) << i + 1;
    EXPECT_EQ(row["shown"].toInt(), expected[i].shown) << i + 1;
    EXPECT_TRUE(row["bank_key"].isNull()) << "no bank given";
  }
  EXPECT_EQ(positions[0].toObject()["key"].toString().toStdString(), "кот=кошка");
  const int ball = record.store.ReadInteger(StationRecord::Clip(3), "Ball", -1);
  // Enough for a script to check the score: who, where, points of the
  // maximum, and the times the window showed.
  const struct {
    const char* field;
    QJsonValue value;
  } fields[] = {
      {"station", 12},         {"participant", 345}, {"name", "Петрова Анна"},
      {"subject", 1},          {"presented", 3},     {"tasks", 3},
      {"correct", 2},          {"points", 2},        {"maximum", 3},
      {"score", ball},         {"used_seconds", 14}, {"limit_seconds", 20 * 60 + 750},
      {"extra_minutes", 12.5},
  };
  for (const auto& f : fields) EXPECT_EQ(json[f.field], f.value) << f.field << "\n" << run.out;

  const ToolRun text = RunTool({"appeal", path});
  ASSERT_EQ(text.code, 0) << text.err;
  // Position 1 was seen last, so it stands in clip 3; rows stay by position.
  for (const char* row : {"\n1        3     1  ", "\n2        1     2  ", "\n3        2     3  "})
    EXPECT_NE(text.out.find(row), std::string::npos) << row << "\n" << text.out;
  for (const char* fragment :
       {"Сеанс 012-345", "Участник: Петрова Анна", "Дополнительное время: 12 мин. 30 с.\n",
        "Кол-во представленных заданий   003 из 003  ( 100% )",
        // the limit as the window showed it, in its whole minutes: 20 and 12.5
        "Кол-во использованных минут     000 из 032",
        "Количество правильных ответов   002 из 003  ( 067% )",
        "Перевод по таблице А для кода предмета 1 при доле верных ответов 67%",
        "Расчёт по правилам станции даёт то же", "столько же «да» в столбце «Верно»",
        "номер клипа не совпадает с позицией"})
    EXPECT_NE(text.out.find(fragment), std::string::npos) << fragment << "\n" << text.out;

  // Totals that do not follow from the rows are pointed out.
  record.store.WriteInteger(StationRecord::Clip(3), "Ball", ball + 1);
  record.store.WriteInteger(StationRecord::Clip(1), "Comp", 0);
  const ToolRun tampered = RunTool({"appeal", record.Save(folder)});
  for (const std::string& fragment :
       {"Расчёт по правилам станции даёт " + std::to_string(ball) + " — НЕ СХОДИТСЯ",
        std::string("«да» в столбце «Верно» 1 — НЕ СХОДИТСЯ")})
    EXPECT_NE(tampered.out.find(fragment), std::string::npos) << fragment << "\n" << tampered.out;
}

// A stored key the bank gives otherwise, every variant by the rule: exit 4,
// and every form names the positions. The altered keys still score the
// recorded responses as before, so nothing else is flagged.
TEST_F(FreeAppeal, StoredKeyOtherThanTheBanksExitsFourNamingPositions) {
  StationRecord record(bank, 3, 8);
  record.Answer(1, "кот");
  record.Answer(2, "13");
  record.Answer(3, "1");
  record.store.WriteString(StationRecord::Clip(1), "Answer", "кот=кошка=пёс"_cp);
  record.store.WriteString(StationRecord::Clip(3), "Answer", "2=4");
  const std::string path = record.Save(folder);
  const std::vector<std::string> with_bank = {"--bank", bank_path, "--password", "pw"};
  const auto appeal = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"appeal", path});
    return RunTool(args);
  };
  const std::string notice = "Ключ в протоколе не тот, что в банке, на позициях: 1, 3.";

  std::vector<std::string> args = with_bank;
  args.push_back("--json");
  const ToolRun json = appeal(args);
  EXPECT_EQ(json.code, 4) << json.err;
  EXPECT_EQ(json.err, notice + "\n");
  const QJsonArray positions = Positions(Json(json));
  ASSERT_EQ(positions.size(), 3);
  const QJsonValue bank_keys[] = {"кот=кошка", QJsonValue::Null, "2"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(positions[i].toObject()["bank_key"], bank_keys[i]) << i + 1;
    EXPECT_EQ(positions[i].toObject()["variant_by_rule"], QJsonValue(true)) << i + 1;
  }
  EXPECT_EQ(Json(json)["scored_otherwise_today"].toArray().size(), 0);

  const ToolRun text = appeal(with_bank);
  EXPECT_EQ(text.code, 4);
  EXPECT_NE(text.out.find("ВНИМАНИЕ: " + notice), std::string::npos) << text.out;

  args = with_bank;
  args.insert(args.end(), {"--html", folder.Path("appeal.html")});
  EXPECT_EQ(appeal(args).code, 4);
  EXPECT_NE(folder.ReadFile("appeal.html").find("<div class=\"alert\">" + notice + "</div>"),
            std::string::npos);

  // Without the bank there is nothing to compare the keys with.
  EXPECT_EQ(appeal({"--json"}).code, 0);
}

// The record's log of the session stands under the rows in every form, as
// it was written; a record without one gets no empty heading.
TEST_F(FreeAppeal, SessionEventsFollowTheRowsOnlyWhereTheRecordKeepsThem) {
  StationRecord record(bank, 2, 5);
  record.Answer(1, "кот");
  const auto forms = [&](const std::string& path) {
    struct {
      std::string text;
      ToolRun json;
      std::string html;
    } out;
    out.text = RunTool({"appeal", path}).out;
    out.json = RunTool({"appeal", path, "--json"});
    const ToolRun html = RunTool({"appeal", path, "--html", folder.Path("appeal.html")});
    EXPECT_EQ(html.code, 0) << html.err;
    out.html = folder.ReadFile("appeal.html");
    return out;
  };

  const auto plain = forms(record.Save(folder));
  EXPECT_EQ(plain.text.find("События"), std::string::npos) << plain.text;
  EXPECT_EQ(plain.html.find("События"), std::string::npos);
  EXPECT_FALSE(Json(plain.json).contains("events")) << plain.json.out;

  const std::vector<std::string> events = {
      "2026.12.18 09:14:03 class-pc-07: Сеанс начат",
      "2026.12.18 09:20:41 class-pc-07: Папка протоколов недоступна, записи ждут на этой станции",
      "2026.12.18 09:22:10 lab<2>&b: Сеанс перенят у станции class-pc-07"};
  for (std::size_t i = 0; i < events.size(); ++i)
    record.store.WriteString("Events", std::to_string(i + 1), Cp1251FromUtf8(events[i]));
  const auto logged = forms(record.Save(folder));

  const std::size_t text_at = logged.text.find("\nСобытия сеанса:\n  " + events[0] + "\n  " +
                                               events[1] + "\n  " + events[2] + "\n");
  ASSERT_NE(text_at, std::string::npos) << logged.text;
  EXPECT_GT(text_at, logged.text.find("\n1  ")) << "under the rows";
  EXPECT_LT(text_at, logged.text.find("Окно результата показало")) << logged.text;

  const QJsonArray json = Json(logged.json)["events"].toArray();
  ASSERT_EQ(json.size(), 3) << logged.json.out;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(json[i].toString().toStdString(), events[i]);

  const std::size_t html_at = logged.html.find(
      "<h2>События сеанса</h2><ul class=\"events\"><li>" + events[0] + "</li><li>" + events[1] +
      "</li><li>2026.12.18 09:22:10 lab&lt;2&gt;&amp;b: Сеанс перенят у станции "
      "class-pc-07</li></ul>");
  ASSERT_NE(html_at, std::string::npos) << logged.html;
  EXPECT_GT(html_at, logged.html.find("<table class=\"rows\">"));
  EXPECT_LT(html_at, logged.html.find("Результат, как его показало"));
}

TEST_F(FreeAppeal, RefusesWhatItCannotRead) {
  const std::string other_bank = BuildBank(folder, "adaptive", AdaptiveSource());
  StationRecord record(bank, 1, 1);
  record.Answer(1, "кот");
  const std::string path = record.Save(folder);
  const struct {
    std::vector<std::string> args;
    int code;
    const char* message;
  } cases[] = {
      {{"appeal", path, "--bank", other_bank, "--password", "pw"}, 1, "Сеанс шёл не на этом банке"},
      {{"appeal", path, "--bank", bank_path, "--password", "nope"}, 1, "Неправильный пароль"},
      {{"appeal", folder.Path("nothing.p")}, 1, "Не могу открыть файл"},
      {{"appeal", path, "--bank", bank_path}, 2, "--password"},
      {{"appeal", path, "--password", "pw"}, 2, "--bank"},
      {{"appeal", path, "--json", "--html", folder.Path("a.html")}, 2, "вместе"},
  };
  for (const auto& c : cases) {
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.code, c.code) << c.message << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace kvizor::testing
