// The login window on the offscreen platform: controls, focus, key filter,
// Enter and Escape, and a whole login through the real widgets.
#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>

#include "bank_file_builder.h"
#include "controls/qt/qor_btn.h"
#include "dialogs/qt/login_window.h"
#include "platform/probes_standin.h"
#include "shell/master.h"
#include "shell/qt/application.h"
#include "support/scratch_dir.h"
#include "support/test_doubles.h"

namespace kvizor {

namespace fs = std::filesystem;

// Qt Test calls the private slots one by one, with init before and cleanup after each test, so no
// test sees another's banks, message boxes or beeps. Tests that need a bank write it with PutBank
// before they build the window; the others run with an empty "prog" directory.
class LoginWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    scratch_ = std::make_unique<testing::ScratchDir>();
    root_ = scratch_->Root();
    fs::create_directories(root_ / "prog");
    fs::create_directories(root_ / "cur");
    // The values are matched to LoginPlaces by position, so their order matters. station.conf is
    // only named here; init does not create it.
    places_ = {(root_ / "prog" / "kvizor").string(), (root_ / "prog").string() + "/",
               (root_ / "cur").string(), (root_ / "station.conf").string()};
    master_ = std::make_unique<TMaster>();
    // The tests hand *master_ to the window but read Stage through this global, so both must name
    // the same object.
    Master = master_.get();
    boxes_ = std::make_unique<testing::ScriptedBoxes>();
    beeper_ = std::make_unique<testing::CountingBeeper>();
  }
  void cleanup() {
    // Cleared first, so that the global never points at a destroyed TMaster.
    Master = nullptr;
    master_.reset();
    boxes_.reset();
    beeper_.reset();
    scratch_.reset();
  }

  // Places, sizes and captions typed from the design, not from the code.
  void ControlsStandAsDesigned() {
    TFM_Choice window(*master_, places_);
    struct Designed {
      QWidget* control;
      QRect place;
      const char* caption;  // labels and buttons; nullptr for the rest
    };
    // geometry() is relative to the parent widget, so a button at {0, 0} stands in the corner of
    // its own parent, not of the window. BN_Cancel starts at 85 and is 75 wide, so it ends at 160,
    // the width of PL_Action.
    const Designed designed[] = {
        {window.PL_Inform, {9, 9, 292, 130}, nullptr},
        {window.ST_Test, {27, 15, 32, 13}, "Тест"},
        {window.CB_Test, {65, 12, 215, 19}, nullptr},
        {window.ST_Pass, {11, 44, 48, 13}, "Пароль"},
        {window.ET_Pass, {65, 41, 216, 19}, nullptr},
        {window.ST_Host, {11, 73, 218, 13}, "Пункт тестирования (от 001 до 999)"},
        {window.ET_Host, {235, 70, 45, 19}, nullptr},
        {window.ST_User, {29, 102, 200, 13}, "Номер участника (от 001 до 999)"},
        {window.ET_User, {235, 99, 45, 19}, nullptr},
        {window.PL_Footer, {9, 149, 75, 25}, nullptr},
        {window.BN_Report, {0, 0, 75, 25}, "Отчёт"},
        {window.PL_Action, {141, 149, 160, 25}, nullptr},
        {window.BN_Accept, {0, 0, 75, 25}, "Далее"},
        {window.BN_Cancel, {85, 0, 75, 25}, "Выход"},
    };
    for (const Designed& d : designed) {
      // A failed QCOMPARE returns from the slot, so the first wrong control hides those after it
      // in the table.
      QCOMPARE(d.control->geometry(), d.place);
      if (!d.caption) continue;
      const QString caption = QString::fromUtf8(d.caption);
      // Anything with a caption that is not a QLabel is cast unchecked, so a new captioned row
      // must be a label or a QAbstractButton.
      if (auto* label = qobject_cast<QLabel*>(d.control))
        QCOMPARE(label->text(), caption);
      else
        QCOMPARE(static_cast<QAbstractButton*>(d.control)->text(), caption);
    }
  }

  void ControlsAndTabOrder() {
    PutBank("Математика");
    TFM_Choice window(*master_, places_);
    QCOMPARE(window.size(), QSize(310, 183));
    QCOMPARE(window.windowTitle(), QStringLiteral("Сеанс"));
    QCOMPARE(window.CB_Test->geometry(), QRect(65, 12, 215, 19));
    QCOMPARE(window.ET_Pass->maxLength(), 20);
    QCOMPARE(window.ET_Pass->echoMode(), QLineEdit::Password);
    QCOMPARE(window.ET_Host->maxLength(), 3);
    QCOMPARE(window.ET_User->maxLength(), 3);
    QCOMPARE(window.ST_Host->text(), QStringLiteral("Пункт тестирования (от 001 до 999)"));
    QCOMPARE(window.BN_Accept->text(), QStringLiteral("Далее"));
    QVERIFY(window.BN_Accept->isDefault());
    QVERIFY(window.BN_Cancel->IsCancel());
    QCOMPARE(window.BN_Cancel->geometry(), QRect(85, 0, 75, 25));

    const QWidget* order[] = {window.CB_Test,   window.ET_Pass,   window.ET_Host,  window.ET_User,
                              window.BN_Report, window.BN_Accept, window.BN_Cancel};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
      // The focus chain can also hold widgets that Tab skips, so the walk goes on until one
      // accepts Tab. Seven controls give six pairs; the step from the last back to the first is
      // not compared.
      const QWidget* next = order[i]->nextInFocusChain();
      while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
      QCOMPARE(next, order[i + 1]);
    }

    window.show();
    // QApplication::focusWidget() is null while no window of the program is active, so the focus
    // checks have to wait for this.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // A single bank is chosen at once, so the focus can start on the password.
    QCOMPARE(window.CB_Test->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), window.ET_Pass);
    QCOMPARE(window.ET_Host->text(), QStringLiteral("001"));
    QCOMPARE(window.ET_User->text(), QStringLiteral("001"));
    QTest::keyClicks(window.ET_Pass, QStringLiteral("abc"));
    SaveShot(&window, "login.png");
  }

  void TwoBanksSelectNothing() {
    // "b" is written first but "A" is listed first, so the order of creation does not count. With
    // two banks nothing is preselected (index -1) and the focus starts on the list.
    PutBank("b");
    PutBank("A");
    TFM_Choice window(*master_, places_);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(window.CB_Test->count(), 2);
    QCOMPARE(window.CB_Test->itemText(0), QStringLiteral("A"));
    QCOMPARE(window.CB_Test->currentIndex(), -1);
    QCOMPARE(QApplication::focusWidget(), window.CB_Test);
  }

  void KeyFilterOfTheThreeFields() {
    TFM_Choice window(*master_, places_);
    window.show();
    for (QLineEdit* edit : {window.ET_Pass, window.ET_Host, window.ET_User}) {
      // The host and user fields start with 001 and take three characters, so without this there
      // would be no room to type.
      edit->clear();
      beeper_->count = 0;
      // Of the five characters "1" and "a" stay; "ж", the space and the hyphen are refused with
      // one beep each, which makes 3.
      TypeText(edit, QStringLiteral("1ж -a"));
      QCOMPARE(edit->text(), QStringLiteral("1a"));
      QCOMPARE(beeper_->count, 3);
    }
  }

  void EnterWithoutTestShowsTheErrorAndEscapeCancels() {
    TFM_Choice window(*master_, places_);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.ET_User, Qt::Key_Return);
    QCOMPARE(boxes_->TextsUtf8(), std::vector<std::string>{"Необходимо выбрать тест."});
    QVERIFY(window.isVisible());
    QCOMPARE(QApplication::focusWidget(), window.CB_Test);

    QTest::keyClick(window.ET_Host, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Rejected));
    // Neither the refused Enter nor the Escape moves Stage from 0; an accepted login takes it to
    // 11.
    QCOMPARE(Master->Stage, 0);
  }

  void WrongPasswordSelectsItsText() {
    PutBank("math");
    TFM_Choice window(*master_, places_);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClicks(window.ET_Pass, QStringLiteral("abd"));
    QTest::mouseClick(window.BN_Accept, Qt::LeftButton);
    QCOMPARE(boxes_->TextsUtf8(), std::vector<std::string>{"Неправильный пароль."});
    QCOMPARE(QApplication::focusWidget(), window.ET_Pass);
    // The whole wrong password is selected, so the next typed character replaces it.
    QCOMPARE(window.ET_Pass->selectedText(), QStringLiteral("abd"));
  }

  void AcceptStartsTheSessionAndEmptiesTheClipboard() {
    PutBank("math");
    StandInProbes probes;
    // Filled beforehand, so that an empty clipboard at the end shows the login cleared it.
    QGuiApplication::clipboard()->setText(QStringLiteral("шпаргалка"));
    TFM_Choice window(*master_, places_);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClicks(window.ET_Pass, QStringLiteral("abc"));
    QTest::keyClick(window.ET_Pass, Qt::Key_Return);
    QVERIFY(boxes_->shown.empty());
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QVERIFY(!window.isVisible());
    QCOMPARE(Master->Stage, 11);
    // The name matches the 001 that both number fields hold by default, since this test leaves
    // them alone.
    QVERIFY(fs::exists(root_ / "cur" / "001-001.p"));
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
  }

 private:
  // Types each character as the keyboard would, Cyrillic included.
  static void TypeText(QWidget* widget, const QString& text) {
    for (QChar c : text)
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
  void PutBank(const std::string& name) {
    testing::BankFileBuilder bank;
    bank.password = "abc";
    bank.header.WriteInteger("Bank", "Subject", 3);
    bank.header.WriteInteger("Bank", "Counter", 1);
    bank.header.WriteInteger("Task_001", "Number", 1);
    bank.AddVariantPicture(1, 1, testing::Compressed("picture"));
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the caller builds its window. The list shows the name without ".tst".
    std::ofstream(root_ / "prog" / (name + ".tst"), std::ios::binary) << bank.Bytes();
  }
  static void SaveShot(QWidget* widget, const char* name) {
    // With KVIZOR_SHOTS unset or empty nothing is saved. The result of save is ignored, so a
    // failed shot does not fail the test.
    const QByteArray dir = qgetenv("KVIZOR_SHOTS");
    if (!dir.isEmpty()) widget->grab().save(QString::fromUtf8(dir) + "/" + name);
  }

  std::unique_ptr<testing::ScratchDir> scratch_;
  fs::path root_;
  LoginPlaces places_;
  std::unique_ptr<TMaster> master_;
  std::unique_ptr<testing::ScriptedBoxes> boxes_;
  std::unique_ptr<testing::CountingBeeper> beeper_;
};

}  // namespace kvizor

int main(int argc, char** argv) {
  // QTEST_MAIN would create a stock application object, so main is written out to use
  // KvizorApplication, which has to exist before any widget.
  kvizor::KvizorApplication app(argc, argv);
  app.SetSessionErrorHandling(true);
  kvizor::LoginWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "login_window_qtest.moc"
