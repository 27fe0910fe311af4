// Bad input run end to end: each case gives its message, RunSession returns
// and the next session at the same station runs to its result.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QTest>
#include <algorithm>
#include <fstream>

#include "bank_source.h"
#include "examinee.h"
#include "kvizor/installation_settings.h"
#include "platform/boxes.h"
#include "platform/cp1251.h"
#include "protocol_reader.h"
#include "shell/master.h"
#include "station_scope.h"
#include "storage/bank.h"
#include "storage/masker.h"
#include "storage/shadow_copy.h"

namespace kvizor::e2e {

namespace fs = std::filesystem;

namespace {

// Each value is one row of BadInput_data, passed as an int and cast back in BadInput, whose switch
// prepares the bad input. A new value needs both a row and a case there; without the case,
// expected stays empty and the checks demand that no error box appears.
enum class Fault {
  kBankCutShort,
  kDamagedHeader,
  kWrongPassword,
  kOtherSubject,
  kOtherComment,
  kOtherParticipant,
  kUnreadableProtocol,
  kUnwritableFolder,
  kFolderLostDuringTest,
  kMissingPicture,
};

// Checks further down rest on these two tasks with one variant each: the second session's record
// must end at Clip 2, and CheckCaughtUp reads Clip_002. A change in the number of tasks has to be
// carried over to them.
BankSource GoodBank() {
  BankSource bank;
  bank.name = "e2e-bad-good";
  bank.password = "good1";
  bank.tasks = {{1, {{0, 4, "3"}}}, {1, {{2, 4, "12"}}}};
  return bank;
}

// QCOMPARE prints QString values when they differ, so a failed comparison shows both Cyrillic
// texts.
QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

std::string BankPath(const std::string& name) {
  return (StationDir() / (name + ".tst")).string();
}

// A record saved under the good bank's numbers but with one value changed.
void PutRecord(const fs::path& path, int subject, const std::string& comment, int user) {
  // The comment goes into the store as CP1251 bytes. Left in UTF-8, its Cyrillic letters would be
  // different bytes, and the record would differ in more than the one value a case changes.
  TManual store;
  store.WriteInteger("Bank", "Subject", subject);
  store.WriteString("Bank", "Comment", Cp1251FromUtf8(comment));
  store.WriteInteger("Info", "Host", 1);
  store.WriteInteger("Info", "User", user);
  store.WriteInteger("Info", "Step", 11);
  QVERIFY(SaveProtocol(store, path.string(), settings::kProtocolPassphrase));
}

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
// just as an empty file does, so the caller checks first that it exists.
std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Makes a folder refuse new files, also for the superuser (immutable flag).
bool SetUnwritable(const fs::path& dir, bool on) {
  // Permission bits stop ordinary users but not the superuser. Without the owner's write bit the
  // files can still be read, and existing ones even written in place, but a save needs a new
  // temporary file and a rename, and both fail.
  if (geteuid() != 0) {
    fs::permissions(dir, on ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all);
    return true;
  }
  // The flags are read first and just the immutable bit is changed, so the folder's other flags
  // survive. The && keeps the second call from running after a failed read. False means the flag
  // could not be set, which the test turns into a skip.
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return done;
}

// Cuts the bank right where the picture of its last variant starts.
void CutLastPicture(const std::string& path, const std::string& password) {
  TBank bank;
  QVERIFY(bank.Load(path, password));
  const TQues& last = *bank.Tasks.back()->Variants.back();
  std::ifstream in(path, std::ios::binary);
  // The file begins with a 4-byte header length, then comes the header, then the data that Offset
  // counts from. With a header of 600 bytes and an Offset of 50 the file is cut to 4 + 600 + 50 =
  // 654 bytes, so the length word and the header stay whole.
  std::uint32_t header = 0;
  in.read(reinterpret_cast<char*>(&header), 4);
  in.close();
  fs::resize_file(path, 4 + header + static_cast<std::uint64_t>(last.Offset));
}

// Overwrites the middle of the masked header.
void Damage(const std::string& path) {
  // Opening for both reading and writing keeps the contents; output alone would empty the file.
  // Bytes 12 to 35 are replaced, so the file's size and the length word in bytes 0 to 3 stay as
  // they were.
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(12);
  const std::string junk(24, '\x5a');
  file.write(junk.data(), junk.size());
}

}  // namespace

class BadInputTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the rows. The cases alter copies of this bank under other names, so the good
  // file stays whole for later rows and for the second session of each row.
  void initTestCase() { QVERIFY(!BuildBank(GoodBank()).empty()); }

  void BadInput_data() {
    QTest::addColumn<int>("fault_case");
    QTest::newRow("bank cut short") << int(Fault::kBankCutShort);
    QTest::newRow("bank with a damaged header") << int(Fault::kDamagedHeader);
    QTest::newRow("wrong password") << int(Fault::kWrongPassword);
    QTest::newRow("record of another subject") << int(Fault::kOtherSubject);
    QTest::newRow("record of another bank comment") << int(Fault::kOtherComment);
    QTest::newRow("record of another participant") << int(Fault::kOtherParticipant);
    QTest::newRow("protocol file that does not decode") << int(Fault::kUnreadableProtocol);
    QTest::newRow("unwritable protocol folder") << int(Fault::kUnwritableFolder);
    QTest::newRow("protocol folder lost during the test") << int(Fault::kFolderLostDuringTest);
    QTest::newRow("bank with a missing picture") << int(Fault::kMissingPicture);
  }

  void BadInput() {
    QFETCH(int, fault_case);
    const auto fault = static_cast<Fault>(fault_case);
    StationScope station;
    // Unlocks the folder on every way out, including the early returns hidden in QVERIFY, QCOMPARE
    // and QSKIP. Being declared after station, it is destroyed first, while station.dir still
    // exists.
    struct Writable {
      const fs::path& dir;
      ~Writable() { SetUnwritable(dir, false); }
    } writable{station.dir};
    const fs::path protocol = station.ProtocolPath(1, 5);
    BankSource bank = GoodBank();
    Plan plan;
    plan.bank = bank.name;
    plan.password = bank.password;
    plan.user = "005";
    // Left empty, it means that no error box may appear; otherwise the first error box must carry
    // exactly this text.
    std::string expected;  // the first box
    bool session_runs = false;
    std::string before;  // the protocol file as it was, where one exists

    switch (fault) {
      case Fault::kBankCutShort:
        plan.bank = "e2e-bad-short";
        fs::copy_file(BankPath(bank.name), BankPath(plan.bank),
                      fs::copy_options::overwrite_existing);
        // Three bytes are fewer than the 4-byte length word the file begins with, so not even the
        // header's size can be read.
        fs::resize_file(BankPath(plan.bank), 3);
        expected = "Не могу открыть тест\n" + BankPath(plan.bank);
        break;
      case Fault::kDamagedHeader:
        // The header is masked with the password, but the trailer tells a
        // damaged bank from a wrong password.
        plan.bank = "e2e-bad-damaged";
        fs::copy_file(BankPath(bank.name), BankPath(plan.bank),
                      fs::copy_options::overwrite_existing);
        Damage(BankPath(plan.bank));
        expected = "Тест повреждён и не может быть проведён.\n" + BankPath(plan.bank);
        break;
      case Fault::kWrongPassword:
        plan.password = "good2";
        expected = "Неправильный пароль.";
        break;
      case Fault::kOtherSubject:
        PutRecord(protocol, bank.subject + 1, bank.comment, 5);
        expected =
            "Обнаружен одноимённый файл\n" + protocol.string() + "\nс другим кодом предмета.";
        break;
      case Fault::kOtherComment:
        PutRecord(protocol, bank.subject, bank.comment + "!", 5);
        expected =
            "Обнаружен одноимённый файл\n" + protocol.string() + "\nс другим комментарием к банку.";
        break;
      case Fault::kOtherParticipant:
        // The path belongs to participant 5 and the record says 6, while subject and comment match
        // the bank.
        PutRecord(protocol, bank.subject, bank.comment, 6);
        expected =
            "Обнаружен одноимённый файл\n" + protocol.string() + "\nс другим номером участника.";
        break;
      case Fault::kUnreadableProtocol:
        // The temporary stream is closed at the end of the statement, so the text is in the file
        // before FileBytes and the login read it.
        std::ofstream(protocol, std::ios::binary) << "not a protocol";
        expected = "Не могу открыть файл\n" + protocol.string();
        break;
      case Fault::kUnwritableFolder:
        // Locked before the session starts, when participant 5 has no protocol file yet, so the
        // login cannot create one.
        if (!SetUnwritable(station.dir, true)) QSKIP("the folder cannot be made unwritable here");
        expected = "Не могу открыть файл\n" + protocol.string();
        break;
      case Fault::kFolderLostDuringTest:
        // The station's own copy takes the saves: no error is shown.
        session_runs = true;
        break;
      case Fault::kMissingPicture:
        plan.bank = "e2e-bad-cut";
        fs::copy_file(BankPath(bank.name), BankPath(plan.bank),
                      fs::copy_options::overwrite_existing);
        // Refused at the login, not at the task whose picture is missing.
        CutLastPicture(BankPath(plan.bank), bank.password);
        expected = "Тест повреждён и не может быть проведён.\n" + BankPath(plan.bank);
        break;
    }
    // Taken after the switch has planted its file and before the session can touch it. Where there
    // is no file it stays empty, which turns off the comparison after the session.
    if (fs::exists(protocol)) before = FileBytes(protocol);

    {
      // The inner block ends this examinee before the second one is created below, so the two are
      // never alive together.
      Examinee examinee(plan, station.clock);
      bool unwritable = false;
      if (fault == Fault::kFolderLostDuringTest) {
        // The folder is locked in mid-session, after the login has passed. The result is kept in
        // unwritable because a QSKIP in here would leave just the lambda and not the test.
        examinee.on_step = [&](const std::string& step) {
          if (step == "instruction read") unwritable = SetUnwritable(station.dir, true);
        };
      }
      station.RunSession();
      if (fault == Fault::kFolderLostDuringTest && !unwritable)
        QSKIP("the folder cannot be made unwritable here");
      // Unlocked here without waiting for Writable, because the record must be able to reach the
      // folder for CheckCaughtUp and the second session saves there too.
      SetUnwritable(station.dir, false);
      QVERIFY(Master == nullptr);
      const auto error = std::find_if(station.boxes.shown.begin(), station.boxes.shown.end(),
                                      [](const auto& box) { return box.kind == kErrorKind; });
      if (expected.empty()) {
        QVERIFY2(error == station.boxes.shown.end(), BoxTexts(station.boxes).c_str());
      } else {
        // This has to come before the text is compared, since error is dereferenced there and must
        // not be the end iterator.
        QVERIFY2(error != station.boxes.shown.end(), BoxTexts(station.boxes).c_str());
        QCOMPARE(Q(Utf8FromCp1251(error->text)), Q(expected));
      }
      // A session that runs ends on the result window, while a refused login shows one window and
      // one box and opens nothing further.
      if (session_runs) {
        QCOMPARE(Q(examinee.windows.back()), QStringLiteral("TFM_Resume"));
      } else {
        QCOMPARE(examinee.windows.size(), std::size_t{1});
        QCOMPARE(station.boxes.shown.size(), std::size_t{1});
      }
    }
    if (!before.empty())
      QVERIFY2(FileBytes(protocol) == before, "a refused login changed the file");
    if (fault == Fault::kFolderLostDuringTest) CheckCaughtUp(protocol);

    // The station is still up: the next examinee's session runs to its result.
    station.boxes.shown.clear();
    // User 009 has a protocol file of its own, so whatever the fault left in the file of 005 plays
    // no part, and the bank is the unaltered good one.
    Plan next;
    next.bank = bank.name;
    next.password = bank.password;
    next.user = "009";
    Examinee examinee(next, station.clock);
    station.RunSession();
    QCOMPARE(Q(examinee.windows.back()), QStringLiteral("TFM_Resume"));
    Protocol record;
    QVERIFY(record.Load(station.ProtocolPath(1, 9)));
    QCOMPARE(record.Int("Step31", "Access"), 1);
    QCOMPARE(record.Int("Info", "Clip"), 2);
  }

 private:
  // Every save after the folder was lost went to the station's own copy;
  // with the folder back, the station's worker brings the whole record
  // there by itself.
  void CheckCaughtUp(const fs::path& protocol) {
    Protocol shadow, record;
    QVERIFY(shadow.Load(ShadowPathOf(protocol.string(), ShadowRoot())));
    // More than one clip shows that the copy went on growing; without this check the equalities
    // below could also hold for two records that had both stopped early.
    QVERIFY(shadow.Int("Info", "Clip") > 1);
    QVERIFY(record.Load(protocol));
    QCOMPARE(record.Int("Info", "Step"), 31);
    QCOMPARE(record.Int("Info", "Clip"), shadow.Int("Info", "Clip"));
    QCOMPARE(record.Text("Clip_002", "Resp"), shadow.Text("Clip_002", "Resp"));
  }
};

}  // namespace kvizor::e2e

int main(int argc, char** argv) {
  kvizor::e2e::BadInputTest tests;
  return kvizor::e2e::RunStationTests(tests, argc, argv);
}

#include "bad_input_qtest.moc"
