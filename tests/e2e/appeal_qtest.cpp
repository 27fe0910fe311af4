// Sessions taken through the real windows, then read by kvizor-tool appeal
// with their bank: an adaptive session's variants are the rule's for the
// answers given, and after a revisit the rows still follow the positions;
// the session's log the login began is shown with them.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "bank_source.h"
#include "examinee.h"
#include "run_program.h"
#include "station_scope.h"

namespace kvizor::e2e {

class AppealTest : public QObject {
  Q_OBJECT

 private slots:
  // The shipped adaptive bank: the examinee errs on some tasks, so the
  // variants met are not those of the all-right plan.
  void AdaptiveSessionFollowsTheRule() {
    const auto shipped = std::filesystem::path(KVIZOR_BINARY_DIR) / "bin" / "adaptive.tst";
    QVERIFY2(std::filesystem::exists(shipped), shipped.c_str());
    const auto bank = StationDir() / "e2e-appeal-adaptive.tst";
    std::filesystem::copy_file(shipped, bank, std::filesystem::copy_options::overwrite_existing);
    StationScope station;
    Plan plan;
    plan.bank = "e2e-appeal-adaptive";
    plan.password = "adapt";
    Examinee examinee(plan, station.clock);
    station.RunSession();
    QVERIFY(std::any_of(examinee.given.begin(), examinee.given.end(),
                        [](const auto& given) { return !given.second.right; }));
    CheckAppeal(station.ProtocolPath(1, 1), bank, "adapt", examinee);
  }

  // Free navigation: the examinee comes back to the second position,
  // answers it anew and marks it, so its clip moves to the end.
  void RevisitKeepsPositions() {
    BankSource source;
    source.name = "e2e-appeal-free";
    source.password = "free";
    source.progress = 1;
    source.exchange = 1;
    source.tasks = MixedTasks();
    const std::filesystem::path bank = BuildBank(source);
    QVERIFY(!bank.empty());
    StationScope station;
    Plan plan;
    plan.bank = source.name;
    plan.password = source.password;
    plan.use_jump_bar = true;
    Examinee examinee(plan, station.clock);
    station.RunSession();
    QVERIFY(!examinee.marked_tasks.empty());
    CheckAppeal(station.ProtocolPath(1, 1), bank, source.password, examinee);
  }

 private:
  // Every position the examinee answered, in position order, with the
  // response they left and its mark; every variant by the rule.
  void CheckAppeal(const std::filesystem::path& record, const std::filesystem::path& bank,
                   const std::string& password, const Examinee& examinee) {
    const ProgramRun run = RunProgram({KVIZOR_TOOL, "appeal", record.string(), "--bank",
                                       bank.string(), "--password", password, "--json"});
    QCOMPARE(run.exit_code, 0);
    const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(run.output));
    // The login logged the session's start, stamped with this station's host.
    const QJsonArray events = json["events"].toArray();
    QVERIFY2(!events.isEmpty(), run.output.c_str());
    QVERIFY2(events.first().toString().endsWith(QString::fromUtf8(": Сеанс начат")),
             qPrintable(events.first().toString()));
    const QJsonArray positions = json["positions"].toArray();
    QCOMPARE(positions.size(), static_cast<qsizetype>(examinee.given.size()));
    int previous = 0;
    for (const auto& value : positions) {
      const QJsonObject row = value.toObject();
      const int task = row["task"].toInt();
      QVERIFY(examinee.given.count(task));
      const Given& given = examinee.given.at(task);
      QVERIFY(row["position"].toInt() > previous);
      previous = row["position"].toInt();
      QCOMPARE(row["position"].toInt(), given.position);
      QCOMPARE(row["response"].toString(), QString::fromStdString(given.resp));
      QCOMPARE(row["correct"].toBool(), given.right);
      const bool marked =
          std::count(examinee.marked_tasks.begin(), examinee.marked_tasks.end(), task) > 0;
      QCOMPARE(row["marked"].toBool(), marked);
      QCOMPARE(row["variant_by_rule"], QJsonValue(true));
    }
  }
};

}  // namespace kvizor::e2e

int main(int argc, char** argv) {
  kvizor::e2e::AppealTest tests;
  return kvizor::e2e::RunStationTests(tests, argc, argv);
}

#include "appeal_qtest.moc"
