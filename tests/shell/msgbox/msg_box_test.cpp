/*
 * Opens real message boxes and checks their answers, their buttons and their layout. Where a box
 * is modal, the call that shows it returns only after an answer, so OnNextBox queues the key or
 * click beforehand and the box's own event loop carries it out. The layout tests build a
 * TFM_MsgBox directly and show it without a loop, which lets them measure its parts at leisure.
 */
#include <QTest>

#include "box_driver.h"
#include "platform/boxes.h"
#include "platform/cp1251.h"
#include "shell/msgbox_layout.h"
#include "shell/qt/fonts.h"
#include "shell/qt/msg_box.h"
#include "support/test_doubles.h"

using kvizor::TFM_MsgBox;
using kvizor::testing::OnNextBox;

namespace {

std::string Cp(const char* utf8) {
  return kvizor::Cp1251FromUtf8(utf8);
}

void PressKey(TFM_MsgBox* box, Qt::Key key) {
  // The key goes where a user's would, to the button with the focus, and to the box itself when
  // nothing has it.
  QWidget* target = box->focusWidget() ? box->focusWidget() : box;
  QTest::keyClick(target, key);
}

// Holds what was seen while the box was open, because its widgets cannot be counted on once the
// call has returned. For the same reason `focused` is only compared with null afterwards.
struct Seen {
  bool yes = false, no = false, cancel = false;
  QWidget* focused = nullptr;
  QString caption;
  QColor yes_colour;
};

Seen Look(TFM_MsgBox* box) {
  return {box->BN_1->isVisible(), box->BN_2->isVisible(), box->BN_3->isVisible(),
          box->focusWidget(),     box->windowTitle(),     box->BN_1->FontColor()};
}

}  // namespace

class MsgBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The caption expected of a box below is this name.
    QApplication::setApplicationDisplayName(QStringLiteral("Квизор"));
    // Has to come before the tests, since AskBox, InfoBox and ShowBox reach the Qt box through the
    // presenter installed here.
    kvizor::InstallQtBoxPresenter();
  }

  void AskBoxOffersYesAndNoWithNoFocused() {
    kvizor::testing::CountingBeeper beeper;
    bool done = false;
    Seen seen;
    TFM_MsgBox* shown = nullptr;
    // Queued first, since AskBox does not return until the box has been answered.
    OnNextBox(
        [&](TFM_MsgBox* box) {
          shown = box;
          seen = Look(box);
          PressKey(box, Qt::Key_Escape);
        },
        &done);
    const int result = kvizor::AskBox(Cp("Прервать сеанс тестирования?"));
    QTRY_VERIFY(done);
    QCOMPARE(result, kvizor::kResultNo);
    QVERIFY(seen.yes && seen.no && !seen.cancel);
    QVERIFY(seen.focused != nullptr);
    QCOMPARE(seen.caption, QStringLiteral("Квизор"));
    QCOMPARE(seen.yes_colour, kvizor::GreenCaption());
    QCOMPARE(beeper.count, 1);
  }

  void AskBoxYesClickedGivesSix() {
    bool done = false;
    OnNextBox([](TFM_MsgBox* box) { QTest::mouseClick(box->BN_1, Qt::LeftButton); }, &done);
    QCOMPARE(kvizor::AskBox(Cp("Продолжить?")), kvizor::kResultYes);
    QTRY_VERIFY(done);
  }

  void EnterPressesThePreselectedButton_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("result");
    QTest::newRow("question: Нет") << kvizor::kQuestionKind << kvizor::kResultNo;
    QTest::newRow("information: Да") << kvizor::kInfoKind << kvizor::kResultYes;
    // The last two rows differ in 0x200 alone: with it Enter gives the answer of the third button,
    // without it that of the first.
    QTest::newRow("three, third preselected") << (3 | 0x20 | 0x200) << kvizor::kResultCancel;
    QTest::newRow("three, none preselected") << (3 | 0x20) << kvizor::kResultYes;
  }
  void EnterPressesThePreselectedButton() {
    QFETCH(int, kind);
    QFETCH(int, result);
    bool done = false;
    OnNextBox([](TFM_MsgBox* box) { PressKey(box, Qt::Key_Return); }, &done);
    QCOMPARE(kvizor::ShowBox(Cp("Текст"), kind), result);
    QTRY_VERIFY(done);
  }

  void EscapeAnswersByTheNumberOfButtons_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("result");
    // Escape gives the answer of the last button shown: Yes where it stands alone, No out of two,
    // Cancel out of three.
    QTest::newRow("information") << kvizor::kInfoKind << kvizor::kResultYes;
    QTest::newRow("error") << kvizor::kErrorKind << kvizor::kResultYes;
    QTest::newRow("question") << kvizor::kQuestionKind << kvizor::kResultNo;
    QTest::newRow("three buttons") << (3 | 0x20) << kvizor::kResultCancel;
  }
  void EscapeAnswersByTheNumberOfButtons() {
    QFETCH(int, kind);
    QFETCH(int, result);
    bool done = false;
    OnNextBox([](TFM_MsgBox* box) { PressKey(box, Qt::Key_Escape); }, &done);
    QCOMPARE(kvizor::ShowBox(Cp("Текст"), kind), result);
    QTRY_VERIFY(done);
  }

  void InfoBoxHasOneBlackYesCentred() {
    TFM_MsgBox box(Cp("Готово."), kvizor::kInfoKind);
    // Children of a hidden window do not count as visible, so the box is shown before its buttons
    // are checked.
    box.show();
    QVERIFY(box.BN_1->isVisible() && !box.BN_2->isVisible() && !box.BN_3->isVisible());
    QCOMPARE(box.BN_1->FontColor(), QColor(Qt::black));
    // Twice the left edge plus the width equals the width of the box exactly when the margins on
    // both sides are equal; this avoids halving odd numbers.
    QCOMPARE(box.BN_1->geometry().left() * 2 + box.BN_1->width(), box.width());
    QCOMPARE(box.PB_Img->Image(), 1);
    QVERIFY(!box.PB_Img->isEnabled());
  }

  void ThreeButtonsStandInARow() {
    TFM_MsgBox box(Cp("Сохранить?"), 3 | 0x20);
    box.show();
    QCOMPARE(box.BN_1->text(), QStringLiteral("Да"));
    QCOMPARE(box.BN_2->text(), QStringLiteral("Нет"));
    QCOMPARE(box.BN_3->text(), QStringLiteral("Отмена"));
    // Equal steps of 85 pixels from one left edge to the next.
    QCOMPARE(box.BN_2->x() - box.BN_1->x(), 85);
    QCOMPARE(box.BN_3->x() - box.BN_2->x(), 85);
    QCOMPARE(box.BN_2->FontColor(), kvizor::MaroonCaption());
    QCOMPARE(box.BN_3->FontColor(), QColor(Qt::black));
    QCOMPARE(box.PB_Img->Image(), 2);
  }

  void LongTextWrapsAndTheBoxGrowsDown() {
    const std::string text =
        Cp("Необходимо заполнить все поля анкеты, указав фамилию, имя и отчество полностью, "
           "без сокращений и лишних пробелов.");
    TFM_MsgBox box(text, kvizor::kErrorKind);
    box.show();
    QVERIFY(box.LL_Msg->wordWrap());
    QCOMPARE(box.LL_Msg->width(), 203);
    // The label is 32 pixels high before it grows, and the box and the button row must move by the
    // same amount. A label of 58 pixels, for example, means 26 more, so a box of 111 and buttons
    // at 77.
    const int grown = box.LL_Msg->height() - 32;
    QVERIFY(grown > 0);
    QCOMPARE(box.height(), 85 + grown);
    QCOMPARE(box.BN_1->y(), 51 + grown);
    QCOMPARE(box.width(), 263);
    QCOMPARE(box.LL_Msg->y(), 9);
    // The label holds all of its text at its height.
    const QRect needed = box.LL_Msg->fontMetrics().boundingRect(
        QRect(0, 0, 203, 10000), Qt::TextWordWrap, box.LL_Msg->text());
    // Measured afresh at the label's width with almost unlimited height, so a last line that was
    // cut off would be noticed.
    QVERIFY(needed.height() <= box.LL_Msg->height());
  }

  void TrailingFeedKeepsOneLineAndWidens() {
    const std::string text = Cp("Этот текст стоит в одной строке и не переносится по словам.\n");
    TFM_MsgBox box(text, kvizor::kInfoKind);
    box.show();
    QVERIFY(!box.LL_Msg->wordWrap());
    // The feed at the end only turns wrapping off; it is not part of the text shown, where it
    // would add an empty line.
    QVERIFY(!box.LL_Msg->text().contains(QLatin1Char('\n')));
    QVERIFY(box.LL_Msg->width() > 203);
    // right() is the last pixel inside the label, so 1 is added to reach its edge and 9 for the
    // margin.
    QCOMPARE(box.width(), box.LL_Msg->geometry().right() + 1 + 9);
    QCOMPARE(box.LL_Msg->width(), box.LL_Msg->fontMetrics().horizontalAdvance(box.LL_Msg->text()));
  }

  void DetailStaysOnItsOwnLine() {
    TFM_MsgBox box(Cp("Не могу сохранить файл\n/tmp/001-002.p"), kvizor::kErrorKind);
    box.show();
    // A feed inside the text turns wrapping off as well, but it stays and parts the message from
    // the file name.
    QVERIFY(!box.LL_Msg->wordWrap());
    QCOMPARE(box.LL_Msg->text(), QStringLiteral("Не могу сохранить файл\n/tmp/001-002.p"));
    QCOMPARE(box.PB_Img->Image(), 3);
  }

  void ShortTextIsCentredBesideThePicture() {
    TFM_MsgBox box(Cp("Да?"), kvizor::kQuestionKind);
    box.show();
    const int label_middle = box.LL_Msg->y() * 2 + box.LL_Msg->height();
    const int picture_middle = box.PB_Img->y() * 2 + box.PB_Img->height();
    // Both middles are doubled to stay in whole numbers, so a difference of 1 is half a pixel,
    // which comes from an odd difference in height.
    QVERIFY(std::abs(label_middle - picture_middle) <= 1);
    QCOMPARE(box.height(), 85);
  }

  void BoxesNest() {
    bool outer_done = false, inner_done = false;
    int inner_result = 0;
    OnNextBox(
        [&](TFM_MsgBox* outer) {
          // The outer box is passed as the exception because it is still the active modal widget
          // when the first poll may run; without that Escape could go to the outer box.
          OnNextBox([](TFM_MsgBox* inner) { PressKey(inner, Qt::Key_Escape); }, &inner_done, outer);
          // Runs a second loop inside the outer box's action and returns once the inner box is
          // answered; only then is the outer one clicked.
          inner_result = kvizor::AskBox(Cp("Вложенный вопрос?"));
          QTest::mouseClick(outer->BN_1, Qt::LeftButton);
        },
        &outer_done);
    QCOMPARE(kvizor::InfoBox(Cp("Внешнее сообщение.")), kvizor::kResultYes);
    QTRY_VERIFY(outer_done);
    QVERIFY(inner_done);
    QCOMPARE(inner_result, kvizor::kResultNo);
  }

  void WindowManagerCannotCloseTheBox() {
    TFM_MsgBox box(Cp("Текст."), kvizor::kInfoKind);
    box.show();
    // close() returns false when the window refuses the close event, so a box cannot vanish
    // without an answer.
    QVERIFY(!box.close());
    QVERIFY(box.isVisible());
  }
};

QTEST_MAIN(MsgBoxTest)
#include "msg_box_test.moc"
