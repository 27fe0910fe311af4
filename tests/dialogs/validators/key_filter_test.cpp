/*
 * Feeds characters to a line edit by key press, input method commit, shortcut, direct insert and
 * drop, and checks that only those its filter admits remain, with one beep for each refused one. A
 * test installs the filter on a fresh field, sends its events synchronously and then compares the
 * text, the beeps and sometimes the caret. The beeper counts from the moment it is constructed, so
 * it has to exist before the events whose beeps matter. The last tests cover the suppressed
 * context menu and the adapter that lets validators read, select and focus a line edit.
 */
#include "controls/qt/key_filter.h"
#include "dialogs/qt/line_edit_field.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QtTest>

#include "support/test_doubles.h"

namespace kvizor {
namespace {

// Types each character as a key carrying that text (keyClicks knows Latin-1 only).
void Type(QWidget* widget, const QString& text) {
  for (QChar ch : text) {
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
}

}  // namespace

class KeyFilterTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls a slot ending in _data first and then runs the test of the same name once for
  // each row. QFETCH finds a column by its name and type, so both must agree with addColumn.
  void typedCharactersAreFiltered_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<bool>("capitals");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");
    QTest::newRow("number keeps digits") << 0 << false << "1a2Б3 "
                                         << "123" << 3;
    // The small "б" is raised to "Б" and kept. The last typed letter is a Latin A, which looks
    // like the Cyrillic one but is refused, hence one beep.
    QTest::newRow("class turns letters to capitals") << 1 << true << "11бA"
                                                     << "11Б" << 1;
    QTest::newRow("fio keeps Cyrillic and separators") << 2 << false << "Иванов-Петров И.П"
                                                       << "Иванов-Петров ИП" << 1;
    // "xiv" and "аб" become capitals and the hyphen stays; the space and the "c", which is not
    // among the admitted Roman letters, cost the two beeps.
    QTest::newRow("seria capitalises Roman and Cyrillic") << 3 << true << "xiv-аб c"
                                                          << "XIV-АБ" << 2;
    QTest::newRow("input keeps words and digits") << 4 << false << "101-А, гр"
                                                  << "101-А гр" << 1;
    // The filters judge a single CP1251 byte, and U+0101 has none, so it has to be refused without
    // being turned into some other character.
    QTest::newRow("character without a CP1251 byte") << 4 << false << "А\u0101Б"
                                                     << "АБ" << 1;
    // Unlike U+0101 this letter does have a CP1251 byte, 0xA1, so here it is the filter itself
    // that refuses it.
    QTest::newRow("Belarusian short u") << 2 << false << "Ў"
                                        << "" << 1;
  }

  void typedCharactersAreFiltered() {
    QFETCH(int, filter);
    QFETCH(bool, capitals);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(int, beeps);
    // The "filter" column is an index into this array: reordering it changes the meaning of the
    // rows above.
    const KeyFilter filters[] = {NumberKeyAdmitted, ClassKeyAdmitted, FioKeyAdmitted,
                                 SeriaKeyAdmitted, InputKeyAdmitted};
    testing::CountingBeeper beeper;
    QLineEdit edit;
    InstallKeyFilter(&edit, filters[filter],
                     capitals ? LetterCase::kCapitals : LetterCase::kAsTyped);
    Type(&edit, typed);
    QCOMPARE(edit.text(), text);
    QCOMPARE(beeper.count, beeps);
  }

  // Every way a character reaches the field, as the X server and the input
  // method deliver it, into a digits-only field that already holds "1".
  void everyWayACharacterArrivesIsFiltered_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("text");  // the key's text, or the commit when key is 0
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("beeps");
    const int alt = Qt::AltModifier, ctrl_alt = Qt::ControlModifier | Qt::AltModifier;
    // Commands neither change the text nor beep, even when the character they carry is a digit the
    // filter would admit.
    QTest::newRow("Alt+letter is a command") << int(Qt::Key_X) << alt << "x"
                                             << "1" << 0;
    QTest::newRow("Alt+digit is a command") << int(Qt::Key_2) << alt << "2"
                                            << "1" << 0;
    QTest::newRow("Meta+letter is a command") << int(Qt::Key_X) << int(Qt::MetaModifier) << "x"
                                              << "1" << 0;
    // Ctrl and Alt held together count as typing, unlike Alt alone: "x" is refused with a beep,
    // and in the next row "2" is entered. Some platforms report AltGr this way.
    QTest::newRow("Ctrl+Alt+letter is filtered") << int(Qt::Key_X) << ctrl_alt << "x"
                                                 << "1" << 1;
    QTest::newRow("Ctrl+Alt+digit is typed") << int(Qt::Key_2) << ctrl_alt << "2"
                                             << "12" << 0;
    // A commit is filtered character by character, not taken or refused whole: "2" and "3" join
    // the "1" already there, while "é" and "ü" beep once each.
    QTest::newRow("commit keeps its digits") << 0 << 0 << "2é3ü"
                                             << "123" << 2;
    QTest::newRow("composed letter refused") << 0 << 0 << "é"
                                             << "1" << 1;
  }
  void everyWayACharacterArrivesIsFiltered() {
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, text);
    QFETCH(QString, result);
    QFETCH(int, beeps);
    testing::CountingBeeper beeper;
    QLineEdit edit;
    InstallKeyFilter(&edit, NumberKeyAdmitted);
    Type(&edit, "1");
    // No key code means the row describes an input method commit, which reaches the widget without
    // any key event.
    if (key == 0) {
      QInputMethodEvent commit;
      commit.setCommitString(text);
      QApplication::sendEvent(&edit, &commit);
    } else {
      QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key(key), text, Qt::KeyboardModifiers(mods));
    }
    QCOMPARE(edit.text(), result);
    QCOMPARE(beeper.count, beeps);
  }

  void controlKeysFilteredWhereAsked() {
    testing::CountingBeeper beeper;
    QLineEdit edit;
    InstallKeyFilter(&edit, NumberKeyAdmitted, LetterCase::kAsTyped, ControlKeys::kFiltered);
    Type(&edit, "12");
    // Ctrl+A arrives as the character 0x01 and is refused with the one beep, so nothing gets
    // selected. That is why Backspace then removes only the "2" and leaves "1"; a working
    // select-all would have emptied the field.
    QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_A, "\x01", Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Backspace);  // an edit key passes
    QCOMPARE(edit.text(), QString("1"));
    QCOMPARE(beeper.count, 1);
  }

  void editingKeysStillWork() {
    testing::CountingBeeper beeper;
    QLineEdit edit;
    InstallKeyFilter(&edit, NumberKeyAdmitted);
    Type(&edit, "123");
    // The text goes from "123" to "12", the caret moves before the "2", Delete leaves "1", and the
    // "9" replaces the selected "1". Each step shows in the final text, and none may beep.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);  // select all, not a character
    Type(&edit, "9");
    QCOMPARE(edit.text(), QString("9"));
    QCOMPARE(beeper.count, 0);
  }

  // Every way text is pasted or dropped into a digits-only field that holds
  // "1" with the caret at its end; the middle button's paste needs a real
  // X server (the exam session test).
  void everyWayTextIsPastedIsFiltered_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("beeps");
    for (const char* way : {"Ctrl+V", "Shift+Insert", "insert", "drop"}) {
      QTest::addRow("%s", way) << way << "2a3Б"
                               << "123" << 2;
    }
    // The number filter admits a tab as an edit key, yet a pasted tab is refused like the line
    // break, so both beep.
    QTest::newRow("tab and line break") << "insert"
                                        << "2\t3\n"
                                        << "123" << 2;
    QTest::newRow("nothing admitted") << "Ctrl+V"
                                      << "ab"
                                      << "1" << 2;
  }
  void everyWayTextIsPastedIsFiltered() {
    QFETCH(QString, way);
    QFETCH(QString, pasted);
    QFETCH(QString, result);
    QFETCH(int, beeps);
    QLineEdit edit;
    InstallKeyFilter(&edit, NumberKeyAdmitted);
    Type(&edit, "1");
    QApplication::clipboard()->setText(pasted);
    // Created after the field is prepared, so it counts only the beeps of the paste or drop.
    testing::CountingBeeper beeper;
    if (way == "Ctrl+V") {
      QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_V, "\x16", Qt::ControlModifier);
    } else if (way == "Shift+Insert") {
      QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (way == "insert") {
      // insert() sends no key event, so a filter that watched only the keyboard would miss this
      // text.
      edit.insert(pasted);
    } else {
      // A drag enters and moves over the field before it drops.
      QMimeData data;
      data.setText(pasted);
      // A drop inserts at the position under the pointer; a point near the right edge falls behind
      // the "1", so the result is "123" and not "231".
      const QPoint end(edit.width() - 2, edit.height() / 2);
      QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&edit, &enter);
      QDragMoveEvent move(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&edit, &move);
      QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&edit, &drop);
    }
    QCOMPARE(edit.text(), result);
    QCOMPARE(edit.cursorPosition(), result.size());
    QCOMPARE(beeper.count, beeps);
  }

  // The caret stays after what was pasted, and capitals are made whichever
  // way the letters came.
  void pastedInTheMiddleKeepsTheCaretAfterIt() {
    QLineEdit edit;
    InstallKeyFilter(&edit, ClassKeyAdmitted, LetterCase::kCapitals);
    Type(&edit, "14");
    edit.setCursorPosition(1);
    testing::CountingBeeper beeper;
    // With the caret at 1, "а" becomes "А", "!" is refused and "2" is kept. Two characters go in,
    // so the caret ends at 1 + 2 = 3 and not at the end of the text.
    edit.insert("а!2");
    QCOMPARE(edit.text(), QString("1А24"));
    QCOMPARE(edit.cursorPosition(), 3);
    QCOMPARE(beeper.count, 1);
  }

  // The line edit's own menu would offer paste, in English.
  void noContextMenu() {
    QLineEdit edit;
    InstallKeyFilter(&edit, NumberKeyAdmitted);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    bool opened = false;
    // A menu that opens anyway runs a loop of its own; this ends it.
    QTimer::singleShot(0, [&opened] {
      if (QWidget* menu = QApplication::activePopupWidget()) {
        opened = true;
        menu->close();
      }
    });
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5),
                              edit.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&edit, &request);
    // Lets the timer fire if no menu ran a loop. It must fire before the slot ends, since the
    // lambda refers to a local variable.
    QCoreApplication::processEvents();
    QVERIFY(!opened);
  }

  void lineEditFieldFocusesAndSelects() {
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* edit = new QLineEdit(&window);
    edit->move(0, 30);
    edit->setText("12a");
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The focus is put elsewhere first, so that Focus() really has to move it.
    other->setFocus();
    LineEditField field(edit);
    QCOMPARE(QString::fromStdString(field.Text()), QString("12a"));
    // Same order as in CheckIntField, which selects before it focuses: the selection has to
    // survive the arrival of the focus.
    field.SelectAll();
    field.Focus();
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(edit->selectedText(), QString("12a"));
  }
};

}  // namespace kvizor

QTEST_MAIN(kvizor::KeyFilterTest)
#include "key_filter_test.moc"
