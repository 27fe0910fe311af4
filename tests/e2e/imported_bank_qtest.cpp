// Questions brought from GIFT and XML exports, imported and built by
// kvizor-tool, then taken by the station through the real windows: every
// imported task answered right in one session and wrong in the other, and
// the protocol scores each answer as given.
#include <QTest>

#include "bank_source.h"
#include "examinee.h"
#include "protocol_reader.h"
#include "run_program.h"
#include "shell/master.h"
#include "station_scope.h"
#include "support/scratch_dir.h"

namespace kvizor::e2e {

namespace {

constexpr const char* kPassword = "import1";

std::string Clip(int k) {
  char name[16];
  std::snprintf(name, sizeof name, "Clip_%03d", k);
  return name;
}

// Imports the fixture and builds it beside the station; "" when a tool fails.
std::string ImportedBank(const std::string& fixture, const std::string& name) {
  const testing::ScratchDir scratch;
  const std::string source = (scratch.Root() / "src").string();
  const ProgramRun imported =
      RunProgram({KVIZOR_TOOL, "import",
                  std::string(KVIZOR_SOURCE_DIR) + "/tests/tools/import/" + fixture, source});
  // 3: the fixtures also hold every kind the import leaves out.
  if (imported.exit_code != 3) {
    std::fprintf(stderr, "import: %s\n", imported.output.c_str());
    return "";
  }
  const ProgramRun built =
      RunProgram({KVIZOR_TOOL, "bank-build", source, (StationDir() / (name + ".tst")).string(),
                  "--password", kPassword});
  if (built.exit_code != 0) {
    std::fprintf(stderr, "bank-build: %s\n", built.output.c_str());
    return "";
  }
  return name;
}

}  // namespace

class ImportedBankTest : public QObject {
  Q_OBJECT

 private slots:
  void EveryKindScoredAsAnswered_data() {
    QTest::addColumn<QString>("fixture");
    QTest::newRow("GIFT") << "questions.gift";
    QTest::newRow("XML export") << "questions.xml";
  }

  void EveryKindScoredAsAnswered() {
    QFETCH(QString, fixture);
    const std::string bank = ImportedBank(
        fixture.toStdString(),
        "e2e-imported-" +
            QString(QTest::currentDataTag()).replace(' ', '-').toLower().toStdString());
    QVERIFY(!bank.empty());
    for (const bool right_on_odd : {true, false}) {
      StationScope station;
      Plan plan;
      plan.bank = bank;
      plan.password = kPassword;
      plan.right_on_odd = right_on_odd;
      Examinee examinee(plan, station.clock);
      station.RunSession();
      QVERIFY(Master == nullptr);

      Protocol protocol;
      QVERIFY(protocol.Load(station.ProtocolPath(1, 1)));
      const int clips = protocol.Int("Info", "Clip");
      QCOMPARE(clips, protocol.Int("Bank", "Counter"));
      QVERIFY(clips >= 2);
      for (int k = 1; k <= clips; ++k) {
        const std::string section = Clip(k);
        const int task = protocol.Int(section, "Task");
        QVERIFY2(examinee.given.count(task), section.c_str());
        const Given& given = examinee.given.at(task);
        const std::string what = section + " resp " + given.resp + " key " +
                                 protocol.Text(section, "Answer") + " kind " +
                                 std::to_string(protocol.Int(section, "SortID"));
        QCOMPARE(protocol.Text(section, "Resp"), given.resp);
        QVERIFY2(protocol.Int(section, "Comp", -1) == (given.right ? 1 : 0), what.c_str());
      }
    }
  }
};

}  // namespace kvizor::e2e

int main(int argc, char** argv) {
  kvizor::e2e::ImportedBankTest tests;
  return kvizor::e2e::RunStationTests(tests, argc, argv);
}

#include "imported_bank_qtest.moc"
