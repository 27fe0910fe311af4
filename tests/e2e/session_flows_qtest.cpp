// Whole sessions through the real windows: each registration form, each
// questionnaire kind, forward-only and free navigation, ended by the examinee
// or by the time limit; then the protocol file read back field by field.
#include <QRegularExpression>
#include <QTest>
#include <algorithm>

#include <filesystem>
#include "bank_source.h"
#include "examinee.h"
#include "platform/boxes.h"
#include "protocol_reader.h"
#include "shell/master.h"
#include "station_scope.h"

namespace kvizor::e2e {

namespace {

constexpr const char* kStamp = "2005.03.14 09:05:07";  // the fake clock's local time

// One row of WholeSession. The first four values go into the bank and are expected back in the
// protocol; the last two steer the examinee. Free navigation (progress 1) does not imply the jump
// bar, as the form 3 row shows.
struct Flow {
  int formular, question, progress, exchange;
  TestEnd end;
  bool jump_bar;
};

// The window order a flow must produce. Formular 2 with question 2 gives TFM_Choice, TFM_Reg002,
// TFM_Que003, TFM_Leader, TFM_Resume. The "00" prefix suits one-digit form numbers.
std::vector<std::string> ExpectedWindows(const Flow& flow) {
  std::vector<std::string> names = {"TFM_Choice", "TFM_Reg00" + std::to_string(flow.formular)};
  if (flow.question == 1) names.insert(names.end(), {"TFM_Que001", "TFM_Que002"});
  if (flow.question == 2) names.push_back("TFM_Que003");
  names.insert(names.end(), {"TFM_Leader", "TFM_Resume"});
  return names;
}

// Steps whose sections must carry entry and finish stamps. Question 1 gives 0, 11, 21, 22, 31;
// question 2 leaves out 22, and 0 leaves out both. The closing 31 is also the value expected in
// Info/Step.
std::vector<int> EnteredSteps(const Flow& flow) {
  std::vector<int> steps = {0, 11};
  if (flow.question == 1) steps.insert(steps.end(), {21, 22});
  if (flow.question == 2) steps.push_back(21);
  steps.push_back(31);
  return steps;
}

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Lists are compared as one string, so a missing, extra or misplaced entry shows up in a single
// failure message with its neighbours.
QString Joined(const std::vector<std::string>& texts) {
  QStringList all;
  for (const std::string& text : texts) all << Q(text);
  return all.join(" | ");
}

std::string Clip(int k) {
  char name[16];
  std::snprintf(name, sizeof name, "Clip_%03d", k);
  return name;
}

// Shared by the calls of Step(): the next call overwrites the text, so a returned pointer must be
// used or copied first. Eight bytes hold "Step31" and its terminator.
char StepName[8];
const char* Step(int n) {
  std::snprintf(StepName, sizeof StepName, "Step%02d", n);
  return StepName;
}

}  // namespace

// Both tests run a full session first and then judge it by the saved protocol and the examinee's
// own record. The checks sit in helper methods, and a failed QCOMPARE or QVERIFY returns from the
// helper alone, so the test goes on to the next helper and can report several failures.
class SessionFlowsTest : public QObject {
  Q_OBJECT

 private slots:
  void WholeSession_data() {
    QTest::addColumn<int>("formular");
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("exchange");
    QTest::addColumn<bool>("time_limit");
    QTest::addColumn<bool>("jump_bar");
    // Values follow the column order above, with time_limit and jump_bar last. The rows go through
    // forms 0 to 4, and exchange is set in the last one alone.
    QTest::newRow("form 0, no questionnaire, forward only, ended by the examinee")
        << 0 << 0 << 0 << 0 << false << false;
    QTest::newRow("form 1, two-part questionnaire, forward only, time runs out")
        << 1 << 1 << 0 << 0 << true << false;
    QTest::newRow("form 2, single questionnaire, free navigation by the jump bar")
        << 2 << 2 << 1 << 0 << false << true;
    QTest::newRow("form 3, no questionnaire, free navigation, time runs out")
        << 3 << 0 << 1 << 0 << true << false;
    QTest::newRow("form 4, two-part questionnaire, shuffled, free navigation")
        << 4 << 1 << 1 << 1 << false << true;
  }

  void WholeSession() {
    QFETCH(int, formular);
    QFETCH(int, question);
    QFETCH(int, progress);
    QFETCH(int, exchange);
    QFETCH(bool, time_limit);
    QFETCH(bool, jump_bar);
    const Flow flow{
        formular, question, progress, exchange, time_limit ? TestEnd::kTimeLimit : TestEnd::kExit,
        jump_bar};

    BankSource bank;
    // The form number in the name gives each row a bank file of its own.
    bank.name = "e2e-flow-" + std::to_string(formular);
    bank.password = "flow" + std::to_string(formular);
    bank.formular = formular;
    bank.question = question;
    bank.progress = progress;
    bank.exchange = exchange;
    // One minute is passed with a single jump of the fake clock; 20 leaves room for the seconds
    // pumped while answering.
    bank.maxi_time = time_limit ? 1 : 20;
    bank.tasks = MixedTasks();
    // The checks below count on four tasks, so MixedTasks() must bring three. The two variants
    // differ in their answer, which lets CheckAnswers() notice a copy taken from the wrong one.
    bank.tasks.push_back({1, {{0, 1, "1"}, {0, 1, "2"}}});  // two variants
    QVERIFY(!BuildBank(bank).empty());

    StationScope station;
    Plan plan;
    plan.bank = bank.name;
    plan.password = bank.password;
    // Unlike the plan's default of 001, and different from each other, so swapped or ignored
    // numbers would show. They come back as 4 and 17.
    plan.host = "004";
    plan.user = "017";
    plan.end = flow.end;
    plan.tasks_before_time_out = 2;
    plan.use_jump_bar = jump_bar;
    Examinee examinee(plan, station.clock);
    station.RunSession();

    // The session must have let go of its master by now; what follows relies on the file and the
    // examinee's record.
    QVERIFY(Master == nullptr);
    QCOMPARE(Joined(examinee.windows), Joined(ExpectedWindows(flow)));
    // The rules question of the registration, the exit question when the
    // examinee ends the test, the question of the result window.
    std::vector<std::string> questions = {
        "Вы ознакомлены с правилами участия\nв тестировании и принимаете их?"};
    // The time limit ends the test without this question. Otherwise no task is left, and the rows
    // with progress 1 that reach this point use the jump bar, which leaves exactly one mark.
    if (flow.end == TestEnd::kExit)
      questions.push_back(std::string("Осталось заданий 0") +
                          (progress == 1 ? ", пометок 1." : ".") +
                          "\nПрервать сеанс тестирования?");
    questions.push_back("Закончить работу?");
    QCOMPARE(Joined(station.boxes.TextsUtf8()), Joined(questions));
    for (const auto& box : station.boxes.shown) QCOMPARE(box.kind, kQuestionKind);
    CheckResultWindow(examinee, flow);

    Protocol protocol;
    QVERIFY(protocol.Load(station.ProtocolPath(4, 17)));
    CheckSessionRecord(protocol, flow, bank);
    CheckFormular(protocol, examinee);
    CheckQuestionnaire(protocol, examinee, question);
    CheckClips(protocol, examinee, flow, bank);
  }

  // The banks that ship with the station, through the same windows.
  void ShippedBank_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("windows");
    QTest::newRow("demo") << "demo"
                          << "demo"
                          << "TFM_Choice | TFM_Reg000 | TFM_Que001 | TFM_Que002 | TFM_Leader | "
                             "TFM_Resume";
    QTest::newRow("adaptive") << "adaptive"
                              << "adapt"
                              << "TFM_Choice | TFM_Reg001 | TFM_Que003 | TFM_Leader | TFM_Resume";
  }

  void ShippedBank() {
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, windows);
    const auto shipped =
        std::filesystem::path(KVIZOR_BINARY_DIR) / "bin" / (name + ".tst").toStdString();
    QVERIFY2(std::filesystem::exists(shipped), shipped.c_str());
    const std::string copy = "e2e-shipped-" + name.toStdString();
    // The session runs on a renamed copy in the station's folder; overwriting lets the test run
    // again over a copy left from before.
    std::filesystem::copy_file(shipped, StationDir() / (copy + ".tst"),
                               std::filesystem::copy_options::overwrite_existing);
    StationScope station;
    Plan plan;
    plan.bank = copy;
    plan.password = password.toStdString();
    Examinee examinee(plan, station.clock);
    station.RunSession();
    QCOMPARE(Joined(examinee.windows), windows);
    for (const auto& box : station.boxes.shown) QCOMPARE(box.kind, kQuestionKind);
    Protocol protocol;
    // The plan keeps its default host and user, 001 and 001, hence the path for 1 and 1.
    QVERIFY(protocol.Load(station.ProtocolPath(1, 1)));
    QCOMPARE(protocol.Int("Info", "Clip"), protocol.Int("Bank", "Counter"));
    QCOMPARE(protocol.Int("ShowRes", "Counter"), 1);
    // There is no source description for a shipped bank, so the comparison with task weights,
    // variants and keys is left out.
    CheckAnswers(protocol, examinee, nullptr);
  }

 private:
  // The memos align numbers with tabs in place of padding zeros; compare
  // them with blanks and padding taken out.
  static QString Plain(QString text) {
    // Removes zeros that start a number and are followed by another digit: "007" becomes "7",
    // while "100" and a lone "0" stay whole. Blanks are removed first, so numbers parted by
    // nothing else would run together.
    static const QRegularExpression padding(QStringLiteral("(?<!\\d)0+(?=\\d)"));
    return text.remove(QRegularExpression(QStringLiteral("\\s"))).remove(padding);
  }

  void CheckResultWindow(const Examinee& examinee, const Flow& flow) {
    QCOMPARE(examinee.result_caption, flow.end == TestEnd::kExit
                                          ? QStringLiteral("Результат - Сеанс тестирования прерван")
                                          : QStringLiteral("Результат - Истекло отведённое время"));
    QVERIFY(examinee.result_memos.count("MO_Clip"));
    // Counts tasks answered, not answered right: the forward-only exit flow gets positions 2 and 4
    // wrong and still expects 4 of 4. The time limit strikes after two answers, hence 2 of 4.
    QCOMPARE(Plain(examinee.result_memos.at("MO_Clip")), flow.end == TestEnd::kExit
                                                             ? QStringLiteral("4из4(100%)")
                                                             : QStringLiteral("2из4(50%)"));
  }

  void CheckSessionRecord(const Protocol& p, const Flow& flow, const BankSource& bank) {
    QCOMPARE(p.Int("Info", "Step"), 31);
    QCOMPARE(p.Int("Info", "Host"), 4);
    QCOMPARE(p.Int("Info", "User"), 17);
    QCOMPARE(p.Int("Info", "Jump"), flow.progress);
    // These are checked for presence alone; no value is compared.
    for (const char* key :
         {"Version", "Windows", "MemSize", "InpMode", "Desktop", "TestDev", "ProtDev"})
      QVERIFY2(p.Has("Info", key), key);
    for (int step : EnteredSteps(flow)) {
      QCOMPARE(p.Int(Step(step), "Access"), 1);
      // Both stamps equal the same fixed time, so advancing the fake clock's ticks must not move
      // its local time.
      QCOMPARE(Q(p.Text(Step(step), "Launch")), Q(kStamp));
      QCOMPARE(Q(p.Text(Step(step), "Finish")), Q(kStamp));
    }
    for (int never : {21, 22}) {
      // Skips the steps this flow did enter: question 1 entered both, question 2 entered 21, so
      // there just 22 must be absent. Without a questionnaire neither may appear.
      if (flow.question == 1 || (flow.question == 2 && never == 21)) continue;
      QVERIFY(!p.Has(Step(never), "Access"));
    }
    QCOMPARE(p.Int("Bank", "Subject"), bank.subject);
    QCOMPARE(Q(p.Text("Bank", "Comment")), Q(bank.comment));
    QCOMPARE(p.Int("Bank", "Counter"), 4);
    QCOMPARE(Q(p.Text("Test", "PassWord")), Q(bank.password));
    QCOMPARE(p.Int("Test", "Formular"), bank.formular);
    QCOMPARE(p.Int("Test", "Question"), bank.question);
    QCOMPARE(p.Int("Test", "Exchange"), bank.exchange);
    QCOMPARE(p.Int("Test", "Progress"), bank.progress);
    QCOMPARE(p.Int("Test", "MaxiTime"), bank.maxi_time);
    QVERIFY(p.Int("Test", "Director") > 0);
    QCOMPARE(p.Int("ShowRes", "Counter"), flow.end == TestEnd::kExit ? 1 : 0);
  }

  void CheckFormular(const Protocol& p, const Examinee& examinee) {
    // An empty record would let the loop below pass without comparing a thing.
    QVERIFY(!examinee.formular.empty());
    for (const auto& [key, value] : examinee.formular)
      QCOMPARE(Q(key + "=" + p.Text("Formular", key)), Q(key + "=" + value));
  }

  void CheckQuestionnaire(const Protocol& p, const Examinee& examinee, int question) {
    // The two windows of question 1 add up to 18 items. In the loop, the fallback of -1 keeps a
    // missing key from passing as answer index 0.
    const std::size_t items = question == 1 ? 18 : question == 2 ? 9 : 0;
    QCOMPARE(examinee.question.size(), items);
    for (const auto& [key, index] : examinee.question) QCOMPARE(p.Int("Question", key, -1), index);
  }

  void CheckClips(const Protocol& p, const Examinee& examinee, const Flow& flow,
                  const BankSource& bank) {
    const int clips = p.Int("Info", "Clip");
    QCOMPARE(clips, flow.end == TestEnd::kExit ? 4 : 2);
    CheckAnswers(p, examinee, &bank);
    // The recorded time is in milliseconds, so a limit of 1 minute must give more than 60000.
    if (flow.end == TestEnd::kTimeLimit) QVERIFY(p.Int("Info", "Time") > bank.maxi_time * 60000);
    if (flow.progress == 0) {  // forward only: positions in clip order
      for (int k = 1; k <= clips; ++k) QCOMPARE(p.Int(Clip(k), "Link"), k);
    }
  }

  // Every clip against what the examinee entered; with the bank's source at
  // hand also the copies of the task and its variant.
  void CheckAnswers(const Protocol& p, const Examinee& examinee, const BankSource* bank) {
    const int clips = p.Int("Info", "Clip");
    const int counter = p.Int("Bank", "Counter");
    QCOMPARE(p.Int("Clip_000", "Access"), 1);
    int mark = 0, seconds = 0;
    // Tasks count from 1, so slot 0 stays unused.
    std::vector<bool> seen(counter + 1, false);
    for (int k = 1; k <= clips; ++k) {
      const std::string section = Clip(k);
      const int task = p.Int(section, "Task");
      // The range test comes first and guards the lookup in seen; the last part rejects a task
      // that turns up in two clips.
      QVERIFY2(task >= 1 && task <= counter && !seen[task], section.c_str());
      seen[task] = true;
      QVERIFY2(examinee.given.count(task), section.c_str());
      const Given& given = examinee.given.at(task);
      QCOMPARE(Q(p.Text(section, "Resp")), Q(given.resp));
      // With -1 as fallback, a missing score is not mistaken for a wrong answer.
      QCOMPARE(p.Int(section, "Comp", -1), given.right ? 1 : 0);
      mark += given.right ? 1 : 0;
      // Mark is a running total in clip order: right, wrong, right must read 1, 1, 2.
      QCOMPARE(p.Int(section, "Mark", -1), mark);
      QVERIFY(p.Has(section, "Ball") && p.Has(section, "TopB") && p.Has(section, "OurB"));
      QCOMPARE(p.Int(section, "Link"), given.position);
      // The examinee goes back to a task just to mark it, so a marked clip has been opened twice
      // and the others once.
      const bool marked =
          std::count(examinee.marked_tasks.begin(), examinee.marked_tasks.end(), task) > 0;
      QCOMPARE(p.Int(section, "Mode"), marked ? 2 : 1);
      QCOMPARE(p.Int(section, "Access"), marked ? 2 : 1);
      // Adds the file's raw values, which share the unit of Info/Time, for the comparison after
      // the loop.
      seconds += p.Int(section, "Time");
      if (bank == nullptr) continue;
      // Task numbers start at 1 and the source list at 0. The range check above makes the index
      // valid, given that the bank was built with as many tasks as Counter says.
      const TaskSource& source = bank->tasks[task - 1];
      QCOMPARE(p.Int(section, "OurB", -1), mark);  // every task weighs one point
      QCOMPARE(p.Int(section, "MaxB"), counter);
      QCOMPARE(p.Int(section, "Weight"), source.weight);
      QCOMPARE(p.Int(section, "Number"), static_cast<int>(source.variants.size()));
      // The number of the variant that was drawn, again from 1; it is checked against the list
      // before it is used as an index.
      const int ques = p.Int(section, "Ques");
      QVERIFY(ques >= 1 && ques <= static_cast<int>(source.variants.size()));
      const VariantSource& variant = source.variants[ques - 1];
      QCOMPARE(p.Int(section, "SortID", -1), variant.sort);
      QCOMPARE(p.Int(section, "TypeID", -1), variant.type);
      QCOMPARE(Q(p.Text(section, "Answer")), Q(variant.answer));
    }
    // The test clock runs only while a task is on screen; the time of every
    // tick is spent on some clip.
    QCOMPARE(p.Int("Info", "Time"), seconds);
  }
};

}  // namespace kvizor::e2e

int main(int argc, char** argv) {
  kvizor::e2e::SessionFlowsTest tests;
  return kvizor::e2e::RunStationTests(tests, argc, argv);
}

#include "session_flows_qtest.moc"
