// The registration, questionnaire and result windows as built widgets. When
// KVIZOR_SHOTS_DIR names a folder, every window is also saved there as a PNG.
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWheelEvent>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <tuple>

#include "controls/qt/qor_btn.h"
#include "dialogs/qt/dialog_parts.h"
#include "dialogs/qt/questionnaire_window.h"
#include "dialogs/qt/registration_window.h"
#include "dialogs/qt/result_window.h"
#include "platform/cp1251.h"
#include "platform/errors.h"
#include "platform/qt/qt_text.h"
#include "shell/master.h"
#include "shell/qt/fonts.h"
#include "support/scratch_dir.h"
#include "support/test_doubles.h"

namespace kvizor {
namespace {

// Goes through CP1251 so that expected text takes the same ToQString() path as the captions from
// the description tables. Characters outside that code page do not belong in these literals.
QString Q(const char* utf8) {
  return ToQString(Cp1251FromUtf8(utf8));
}

// Both types take left, top, width and height in this order, so no right or bottom edge has to be
// worked out.
QRect AsQRect(const Rect& r) {
  return QRect(r.left, r.top, r.width, r.height);
}

void SaveShot(QWidget* window, const QString& name) {
  const QByteArray folder = qgetenv("KVIZOR_SHOTS_DIR");
  // An unset and an empty variable are treated alike, so an ordinary run writes no files.
  if (folder.isEmpty()) return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  // QVERIFY returns from this helper only. A failed save marks the test as failed, but the calling
  // test goes on.
  QVERIFY(window->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png"));
}

// Runs a click handler as the application's error handler would: the
// message of a raised error, or empty.
template <typename Handler>
QString RaisedBy(Handler handler) {
  // Only KvizorError becomes text; any other exception passes through to the test. A handler that
  // returns normally gives an empty string, so comparing with a message also proves that the error
  // was raised.
  try {
    handler();
  } catch (const KvizorError& error) {
    return ToQString(error.Message());
  }
  return {};
}

// One label and its field as the design places them, typed from the design
// rather than taken from the windows' own tables.
struct DesignedField {
  // Object name of the label. It is kept apart from the field's name because the two need not
  // match: in the last form ST_Shkola stands beside ET_INN.
  const char* label;
  const char* caption;  // UTF-8
  QRect label_at;       // empty: the design gives no place
  // Object name of the control, with ET_ for a line edit and CB_ for a list.
  const char* field;
  QRect field_at;
};

// The panels are placed relative to the window, the labels and fields relative to the panel that
// holds them. The header panel has no entry because its place is the same in all five windows.
struct DesignedRegistration {
  QSize client;
  QRect inform, footer, action;
  // `header` is looked up inside PL_Header and `fields` inside PL_Inform. The size of `fields` is
  // also the exact number of controls allowed on that panel.
  std::vector<DesignedField> header, fields;
};

// The position in the returned vector is the formular number, 0 to 4, so entries must not be
// reordered.
std::vector<DesignedRegistration> DesignedRegistrations() {
  // Shared by the first four windows. The fifth has its own header, with both fields starting
  // further left at x = 72.
  const std::vector<DesignedField> header = {
      {"ST_Predmet", "Код предмета", {11, 15, 87, 13}, "ET_Predmet", {104, 12, 44, 19}},
      {"ST_Comment", "Комментарий", {12, 44, 85, 13}, "ET_Comment", {104, 41, 305, 19}}};
  // Shared by the four small windows. The numbers hang together: the panel ends at 91 + 72 = 163,
  // the bottom row starts 10 below at 173, and 173 + 25 + 9 gives the window height of 207.
  const QRect small_inform(9, 91, 421, 72), small_footer(9, 173, 107, 25),
      small_action(270, 173, 160, 25);
  // The name line is the same in formulars 1 to 3; formulars 0 and 4 place it differently.
  const DesignedField fio_001 = {
      "ST_Fio", "Ф.И.О.", {55, 44, 46, 13}, "ET_Fio", {104, 41, 305, 19}};
  // The first entry is the full form with 15 fields, the other four have three fields each. The
  // last one leaves its header label places empty, so only the captions of those two labels are
  // compared.
  return {
      {{439, 417},
       {9, 91, 421, 282},
       {9, 383, 107, 25},
       {270, 383, 160, 25},
       header,
       {{"ST_Region", "Регион", {11, 15, 46, 13}, "CB_Region", {63, 12, 245, 19}},
        {"ST_Raion", "Район", {319, 15, 40, 13}, "ET_Raion", {365, 12, 44, 19}},
        {"ST_Punkt", "Населённый пункт: код", {11, 44, 144, 13}, "ET_Punkt", {161, 41, 44, 19}},
        {"ST_Gorod", "тип", {217, 44, 24, 13}, "CB_Gorod", {247, 41, 162, 19}},
        {"ST_Indeks", "Почтовый индекс", {11, 85, 108, 13}, "ET_Indeks", {125, 82, 80, 19}},
        {"ST_Shkola", "Школа", {216, 85, 42, 13}, "ET_Shkola", {264, 82, 44, 19}},
        {"ST_Class", "Класс", {319, 85, 40, 13}, "ET_Class", {365, 82, 44, 19}},
        {"ST_Organ", "Учреждение", {21, 114, 77, 13}, "CB_Organ", {104, 111, 101, 19}},
        {"ST_Sobst", "Собственность", {216, 115, 94, 13}, "CB_Sobst", {316, 111, 93, 19}},
        {"ST_Fio", "Ф.И.О.", {11, 155, 46, 13}, "ET_Fio", {63, 152, 346, 19}},
        {"ST_Seria", "Документ: серия", {12, 184, 106, 13}, "ET_Seria", {125, 181, 133, 19}},
        {"ST_Nomer", "номер", {269, 184, 41, 13}, "ET_Nomer", {316, 181, 93, 19}},
        {"ST_God", "Год рождения", {11, 225, 87, 13}, "ET_God", {104, 222, 44, 19}},
        {"ST_Pol", "Пол", {159, 225, 27, 13}, "CB_Pol", {192, 222, 217, 19}},
        {"ST_Podgot", "Подготовка", {24, 254, 74, 13}, "CB_Podgot", {104, 251, 305, 19}}}},
      {{439, 207},
       small_inform,
       small_footer,
       small_action,
       header,
       {{"ST_Shkola", "Школа", {56, 15, 42, 13}, "ET_Shkola", {104, 12, 124, 19}},
        {"ST_Class", "Класс", {239, 15, 40, 13}, "ET_Class", {285, 12, 124, 19}},
        fio_001}},
      {{439, 207},
       small_inform,
       small_footer,
       small_action,
       header,
       {{"ST_Firma", "Факультет", {29, 15, 69, 13}, "ET_Firma", {104, 12, 122, 19}},
        {"ST_Otdel", "Группа", {237, 15, 45, 13}, "ET_Otdel", {288, 12, 121, 19}},
        fio_001}},
      {{439, 207},
       small_inform,
       small_footer,
       small_action,
       header,
       {{"ST_Firma", "Фирма", {52, 15, 42, 13}, "ET_Firma", {104, 12, 124, 19}},
        {"ST_Otdel", "Отдел", {239, 15, 40, 13}, "ET_Otdel", {285, 12, 124, 19}},
        fio_001}},
      {{439, 207},
       small_inform,
       small_footer,
       small_action,
       {{"ST_Predmet", "Предмет", {}, "ET_Predmet", {72, 12, 177, 19}},
        {"ST_Comment", "Тема", {}, "ET_Comment", {72, 41, 337, 19}}},
       {{"ST_Shkola", "И.Н.У.", {256, 15, 30, 13}, "ET_INN", {285, 12, 124, 19}},
        {"ST_Class", "Класс", {12, 15, 40, 13}, "ET_Class", {72, 12, 73, 19}},
        {"ST_Fio", "Ф.И.О.", {12, 44, 46, 13}, "ET_Fio", {72, 41, 337, 19}}}},
  };
}

// Checks one label and field pair on a panel. findChild() searches at any depth, so the parent is
// compared at the end to show that the field sits directly on the panel and its coordinates mean
// what the design says.
void CompareDesignedField(QWidget* area, const DesignedField& d) {
  auto* label = area->findChild<QLabel*>(d.label);
  auto* field = area->findChild<QWidget*>(d.field);
  // Must come before the pointers are used. On failure only this helper returns, and the caller
  // goes on to the next field.
  QVERIFY2(label && field, d.field);
  QCOMPARE(label->text(), Q(d.caption));
  if (!d.label_at.isEmpty()) QCOMPARE(label->geometry(), d.label_at);
  QCOMPARE(field->geometry(), d.field_at);
  QCOMPARE(field->parentWidget(), area);
}

struct DesignedItem {
  // Top of the list within PL_Inform; the label's top is 3 pixels lower.
  int list_top;
  // Labels are right-aligned against the list, so the width fixes the left edge. With lists at 245
  // the labels end at 239, and a width of 34 puts the left edge at 205.
  int label_width;
  const char* label;  // UTF-8
};

struct DesignedQuestionnaire {
  const char* caption;  // UTF-8
  QSize client;
  QRect inform, footer, action;
  // `first_item` is the number of items[0]; the following items count up from it without gaps.
  int first_item, list_left;
  std::vector<DesignedItem> items;
  // Headings, continuation labels and separator lines: name, place, caption.
  std::vector<std::tuple<const char*, QRect, const char*>> marks;
};

// The position is the window number minus one: part one, part two, then the single questionnaire.
std::vector<DesignedQuestionnaire> DesignedQuestionnaires() {
  // The jump from 99 to 169 leaves room for the separator at 128 and the second heading at 143.
  const std::vector<DesignedItem> first_items = {{41, 34, "дома"},
                                                 {70, 52, "в школе"},
                                                 {99, 100, "в других местах"},
                                                 {169, 140, "для игр и развлечений"},
                                                 {198, 177, "для редактирования текстов"},
                                                 {227, 144, "для программирования"},
                                                 {256, 216, "для работы с обучающими курсами"},
                                                 {285, 227, "для поиска информации в Интернете"},
                                                 {314, 207, "для работы с электронной почтой"}};
  // A null caption stands for a separator line, which has no text to compare.
  const std::vector<std::tuple<const char*, QRect, const char*>> first_marks = {
      {"ST_One", {66, 15, 174, 13}, "Вы используете компьютер:"},
      {"BL_One", {12, 128, 488, 2}, nullptr},
      {"ST_Two", {66, 143, 174, 13}, "Вы используете компьютер:"}};
  const DesignedQuestionnaire first = {"Анкета - Часть 1 из 2",
                                       {530, 398},
                                       {9, 9, 512, 345},
                                       {9, 364, 107, 25},
                                       {361, 364, 160, 25},
                                       1,
                                       245,
                                       first_items,
                                       first_marks};
  // The third window differs from the first only in its caption, so a change to the first layout
  // applies to both.
  DesignedQuestionnaire single = first;
  single.caption = "Анкета учащегося";
  // The second window carries on at item 10 after the nine items of the first, so its own nine are
  // 10 to 18. Its places follow the same sums: 9 + 357 + 10 = 376 for the bottom row and 376 + 25
  // + 9 = 410 for the height.
  return {first,
          {"Анкета - Часть 2 из 2",
           {565, 410},
           {9, 9, 547, 357},
           {9, 376, 107, 25},
           {396, 376, 160, 25},
           10,
           280,
           {{12, 145, "Вы управляете мышкой"},
            {41, 195, "Вы вводите текст с клавиатуры"},
            {70, 235, "Вы осваиваете работу с компьютером"},
            {99, 263, "Ваша готовность использовать компьютер"},
            {198, 240, "количество современных компьютеров"},
            {227, 248, "скорость канала для выхода в Интернет"},
            {256, 256, "учителя используют компьютер на уроках"},
            {297, 263, "Вы посещали сервер Ремидата"},
            {326, 209, "Вы тестировались на компьютере"}},
           {{"ST_One", {105, 131, 169, 13}, "в учёбе и в будущей работе"},
            {"BL_One", {12, 157, 523, 2}, nullptr},
            {"ST_Two", {176, 172, 99, 13}, "В Вашей школе:"},
            {"BL_Two", {12, 285, 523, 2}, nullptr}}},
          single};
}

// A wheel turn over the list as the window system delivers it.
void TurnWheel(QWidget* list, int steps) {
  // One wheel notch is an angle delta of 120, and a negative delta moves a list forward. One step
  // therefore sends -120 and takes a list that reacts from index 0 to 1.
  const QPointF at = QRectF(list->rect()).center();
  QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(list, &wheel);
}

}  // namespace

// Windows are locals of the slots and work on the session behind master_, so they are gone before
// cleanup() drops it.
class FormsWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before every test slot and every data row, so a test may change the session freely.
  void init() {
    folder_ = std::make_unique<testing::ScratchDir>();
    master_ = std::make_unique<TMaster>();
    // The file lies in the scratch folder, which is why the folder is created first.
    master_->ProtFile = folder_->Path("001-017.p");
    // Host 1 and user 17 come back, padded to three digits, as "001-017" in the footer caption.
    master_->Host = 1;
    master_->User = 17;
    // The starting point of the registration tests: leaving takes it to 0, acceptance to 31, and a
    // refused exit has to keep it at 11.
    master_->Stage = 11;
    master_->Bank.Subject = 5;
    // The three letters in front of the text matter: formular 0 hides them, the other forms show
    // the comment whole.
    master_->Bank.Comment = "ABCИнформатика, 11 класс"_cp;
    master_->Bank.Counter = 40;
    // In minutes, while the used time is stored in milliseconds.
    master_->Bank.MaxiTime = 30;
    master_->Bank.RawScore = 1;
    master_->Bank.FinScore = 1;
  }
  // The reverse of init(): the session is dropped while the folder of its file still exists.
  void cleanup() {
    master_.reset();
    folder_.reset();
  }

  // Compares each window with the table it is built from. This finds errors in the building code,
  // but a wrong number in the table passes here; the test against the typed design covers that.
  void registrationWindowsAreBuiltFromTheirDescription() {
    for (int formular = 0; formular <= 4; ++formular) {
      const RegistrationVariant& variant = *RegistrationVariantFor(formular);
      RegistrationWindow window(variant, *master_);
      QCOMPARE(window.objectName(), QString::fromStdString(variant.window_name));
      QCOMPARE(window.size(), QSize(variant.client_width, variant.client_height));
      QCOMPARE(window.windowTitle(), Q("Регистрация"));
      auto* inform = window.findChild<QWidget*>("PL_Inform");
      QCOMPARE(inform->geometry(), AsQRect(variant.inform));
      // Left edge, width and height of the two bottom panels are fixed; only the top of the row
      // depends on the variant.
      QCOMPARE(window.findChild<QWidget*>("PL_Footer")->geometry(),
               QRect(9, variant.bottom_row_top, 107, 25));
      QCOMPARE(window.findChild<QWidget*>("PL_Action")->geometry(),
               QRect(270, variant.bottom_row_top, 160, 25));
      for (const FieldPlacement& placement : variant.fields) {
        // The rule says what kind of control is expected and what it accepts, the placement only
        // where it stands.
        const FieldRule& rule = RuleOf(placement.id);
        QWidget* control = window.Control(placement.id);
        QCOMPARE(control->parentWidget(), inform);
        QCOMPARE(control->geometry(), AsQRect(placement.field));
        // Built from label_role and not from the rule's key, since label and field names may
        // differ.
        auto* label =
            inform->findChild<QLabel*>(QString::fromStdString("ST_" + placement.label_role));
        QVERIFY(label);
        QCOMPARE(label->text(), ToQString(placement.caption));
        QCOMPARE(label->geometry(), AsQRect(placement.label));
        if (IsList(rule)) {
          auto* list = qobject_cast<QComboBox*>(control);
          QVERIFY(list);
          QCOMPARE(list->objectName(), QString::fromStdString("CB_" + rule.key));
          QCOMPARE(list->count(), static_cast<int>(rule.items.size()));
          // No entry is chosen at first, so an untouched list can be told from one where the first
          // entry was picked.
          QCOMPARE(list->currentIndex(), -1);
          QVERIFY(!list->isEditable());
        } else {
          auto* edit = qobject_cast<QLineEdit*>(control);
          QVERIFY(edit);
          QCOMPARE(edit->objectName(), QString::fromStdString("ET_" + rule.key));
          QCOMPARE(edit->maxLength(), rule.max_length);
          QVERIFY(edit->text().isEmpty());
        }
      }
      // Formular 0 pads the subject to two digits, so 5 reads "05"; the others show "5".
      QCOMPARE(window.findChild<QLineEdit*>("ET_Predmet")->text(),
               formular == 0 ? QString("05") : QString("5"));
      // Formular 0 leaves out the first three characters of the comment.
      QCOMPARE(window.findChild<QLineEdit*>("ET_Comment")->text(),
               formular == 0 ? Q("Информатика, 11 класс") : Q("ABCИнформатика, 11 класс"));
      QCOMPARE(window.findChild<QWidget*>("PL_Footer")->property("objectName").toString(),
               QString("PL_Footer"));
      QCOMPARE(static_cast<DialogPanel*>(window.findChild<QWidget*>("PL_Footer"))->Caption(),
               Q("Сеанс 001-017"));
      window.show();
      // The initial focus is settled once the window is active, so it is read only after this
      // wait.
      QVERIFY(QTest::qWaitForWindowActive(&window));
      // Formular 4 opens in its header's subject field, the others in the first field of the lower
      // panel.
      const QString first = formular == 0   ? "CB_Region"
                            : formular == 1 ? "ET_Shkola"
                            : formular == 4 ? "ET_Predmet"
                                            : "ET_Firma";
      QCOMPARE(window.focusWidget()->objectName(), first);
      SaveShot(&window, QString::fromStdString(variant.window_name));
    }
  }

  // Compares the same windows with numbers typed in this file, so an error in the description
  // tables shows up even though the windows follow those tables faithfully.
  void registrationWindowsStandAsDesigned() {
    const std::vector<DesignedRegistration> designs = DesignedRegistrations();
    for (int formular = 0; formular <= 4; ++formular) {
      const DesignedRegistration& d = designs[formular];
      RegistrationWindow window(*RegistrationVariantFor(formular), *master_);
      QCOMPARE(window.objectName(), QString("TFM_Reg00%1").arg(formular));
      QCOMPARE(window.windowTitle(), Q("Регистрация"));
      QCOMPARE(window.size(), d.client);
      auto* header = window.findChild<QWidget*>("PL_Header");
      auto* inform = window.findChild<QWidget*>("PL_Inform");
      QVERIFY(header && inform);
      QCOMPARE(header->geometry(), QRect(9, 9, 421, 72));
      QCOMPARE(inform->geometry(), d.inform);
      QCOMPARE(window.findChild<QWidget*>("PL_Footer")->geometry(), d.footer);
      QCOMPARE(window.findChild<QWidget*>("PL_Action")->geometry(), d.action);
      for (const DesignedField& field : d.header) CompareDesignedField(header, field);
      for (const DesignedField& field : d.fields) CompareDesignedField(inform, field);
      const auto edits = inform->findChildren<QLineEdit*>();
      const auto lists = inform->findChildren<QComboBox*>();
      // Every designed field has been looked up by name above, so an equal count means that no
      // extra control stands on the panel. This relies on the lists not being editable, as an
      // editable combo box contains a line edit of its own.
      QCOMPARE(static_cast<std::size_t>(edits.size() + lists.size()), d.fields.size());
    }
  }

  void registrationFieldsFilterAndCapitalise() {
    // Has to exist before the typing starts, because the test counts the beeps at the end.
    testing::CountingBeeper beeper;
    RegistrationWindow window(*RegistrationVariantFor(0), *master_);
    // Sends the text one character at a time, as typing does. The key is Qt::Key_unknown, so the
    // fields have to judge by the text and not by a key code.
    auto type = [](QWidget* widget, const QString& text) {
      for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    };
    auto* clazz = static_cast<QLineEdit*>(window.Control(RegField::kClass));
    // The third character is capitalised and the fourth is dropped because the field is full.
    type(clazz, Q("11бв"));
    QCOMPARE(clazz->text(), Q("11Б"));  // at most three characters
    auto* seria = static_cast<QLineEdit*>(window.Control(RegField::kSeria));
    // Latin and Cyrillic letters and the hyphen are kept, the letters in upper case; only the
    // exclamation mark is refused.
    type(seria, Q("xiv-аб!"));
    QCOMPARE(seria->text(), Q("XIV-АБ"));
    auto* god = static_cast<QLineEdit*>(window.Control(RegField::kGod));
    type(god, "9x5");
    QCOMPARE(god->text(), QString("95"));
    auto* fio = static_cast<QLineEdit*>(window.Control(RegField::kFio));
    type(fio, Q("Иванов И.И"));
    QCOMPARE(fio->text(), Q("Иванов ИИ"));
    // One beep for each refused character: '!' in the series, 'x' in the year and '.' in the name.
    // The letter that did not fit into the full class field adds none.
    QCOMPARE(beeper.count, 3);
  }

  void registrationCheckFocusesTheFieldAndSelectsIt() {
    testing::ScriptedBoxes boxes;
    RegistrationWindow window(*RegistrationVariantFor(1), *master_);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* clazz = static_cast<QLineEdit*>(window.Control(RegField::kClass));
    // setText() sends no key events, so the value reaches the check without passing the typing
    // filter.
    clazz->setText(Q("5А5"));
    QCOMPARE(RaisedBy([&] { window.BN_AcceptClick(); }), Q("Недопустимое значение."));
    // Runs the event loop until the focus arrives, as it need not have moved by the time the
    // handler returns. The whole text is then selected, ready to be typed over.
    QTRY_COMPARE(window.focusWidget(), clazz);
    QCOMPARE(clazz->selectedText(), Q("5А5"));
    // The error is raised to the caller; the window itself must not put up a box for it.
    QVERIFY(boxes.shown.empty());
  }

  void registrationAcceptedByEnterMovesToTheTest() {
    // Nothing is scripted here, so the double's default reply has to count as consent for the
    // session to move on.
    testing::ScriptedBoxes boxes;
    master_->Bank.Question = 0;
    RegistrationWindow window(*RegistrationVariantFor(3), *master_);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* fio = static_cast<QLineEdit*>(window.Control(RegField::kFio));
    fio->setText(Q("Иванов Иван"));
    fio->setFocus();
    // The key goes to the name field, so this also covers the way from a field to the accept
    // button.
    QTest::keyClick(fio, Qt::Key_Return);
    // Compares the whole list, so a second, unexpected question would fail as well.
    QCOMPARE(boxes.TextsUtf8(),
             std::vector<std::string>{
                 "Вы ознакомлены с правилами участия\nв тестировании и принимаете их?"});
    QCOMPARE(master_->Stage, 31);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QVERIFY(!window.isVisible());
  }

  void escapeAsksBeforeLeaving() {
    testing::ScriptedBoxes boxes;
    // Only the first question gets a scripted No. The second Escape runs into the double's default
    // reply, which ends the session.
    boxes.Answer({kResultNo});
    RegistrationWindow window(*RegistrationVariantFor(2), *master_);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.focusWidget(), Qt::Key_Escape);
    QCOMPARE(boxes.TextsUtf8(), std::vector<std::string>{"Прервать сеанс тестирования?"});
    // After a No both the window and the stage must be as before.
    QVERIFY(window.isVisible());
    QCOMPARE(master_->Stage, 11);
    QTest::keyClick(window.focusWidget(), Qt::Key_Escape);
    QCOMPARE(master_->Stage, 0);
    QCOMPARE(window.result(), int(QDialog::Rejected));
    QVERIFY(!window.isVisible());
  }

  void questionnaireWindowsPlaceTheirItems() {
    for (int number = 1; number <= 3; ++number) {
      const QuestionnaireWindow& description = *QuestionnaireWindowFor(number);
      QuestionnaireDialog window(description, *master_);
      QCOMPARE(window.objectName(), QString::fromStdString(description.window_name));
      QCOMPARE(window.windowTitle(), ToQString(description.caption));
      QCOMPARE(window.size(), QSize(description.client_width, description.client_height));
      auto* inform = window.findChild<QWidget*>("PL_Inform");
      QCOMPARE(inform->geometry(), AsQRect(description.inform));
      QCOMPARE(window.findChild<QWidget*>("PL_Action")->geometry(),
               QRect(description.action_left, description.bottom_row_top, 160, 25));
      for (const PlacedItem& at : description.items) {
        // ItemKey() gives the part of the name that the list and its label share after CB_ and
        // ST_.
        const QString key = QString::fromStdString(ItemKey(at.number));
        auto* list = inform->findChild<QComboBox*>("CB_" + key);
        QVERIFY(list);
        QCOMPARE(list->geometry(), QRect(description.list_left, at.list_top, 255, 19));
        QCOMPARE(list->count(), 4);
        // Questions start unanswered, which the check on acceptance depends on.
        QCOMPARE(list->currentIndex(), -1);
        auto* label = inform->findChild<QLabel*>("ST_" + key);
        QVERIFY(label);
        // QRect::right() is left + width - 1, hence the + 1. The label ends 6 pixels before the
        // list however long its text is: with lists at 245 that is 239.
        QCOMPARE(label->geometry().right() + 1, description.list_left - 6);
        QCOMPARE(label->geometry().top(), at.list_top + 3);
        QCOMPARE(label->text(), ToQString(ItemOf(at.number).label));
      }
      window.show();
      QVERIFY(QTest::qWaitForWindowActive(&window));
      // The window opens on the list of its first item, which is item 10 in the second part.
      QCOMPARE(window.focusWidget()->objectName(),
               QString::fromStdString(ItemListName(description.items.front().number)));
      SaveShot(&window, QString::fromStdString(description.window_name));
    }
  }

  // The pointer resting on a list while the wheel turns must not change the
  // answer; a list that has the focus steps as usual.
  void wheelStepsOnlyAFocusedList() {
    master_->Stage = 21;
    RegistrationWindow registration(*RegistrationVariantFor(0), *master_);
    QuestionnaireDialog questionnaire(*QuestionnaireWindowFor(1), *master_);
    // The casts give the braced list a single element type. The windows are shown one after the
    // other because only the active one can hold the focus.
    for (QDialog* window :
         {static_cast<QDialog*>(&registration), static_cast<QDialog*>(&questionnaire)}) {
      window->show();
      QVERIFY(QTest::qWaitForWindowActive(window));
      const auto lists = window->findChildren<QComboBox*>();
      QVERIFY(lists.size() >= 2);
      QComboBox* focused = lists.at(0);
      QComboBox* other = lists.at(1);
      focused->setFocus();
      QTRY_VERIFY(focused->hasFocus());
      // Both lists start at the first entry, where a step forward has room to move; at the last
      // entry an ignored wheel and a working one would look the same.
      focused->setCurrentIndex(0);
      other->setCurrentIndex(0);
      TurnWheel(other, 1);
      QCOMPARE(other->currentIndex(), 0);
      // The wheel must not draw the focus to the list under the pointer either, or the next notch
      // would change its answer.
      QVERIFY(focused->hasFocus());
      TurnWheel(focused, 1);
      QCOMPARE(focused->currentIndex(), 1);
      // Makes way for the next window to become active.
      window->hide();
    }
  }

  // The subject field of the fifth form is read-only and has the focus when
  // the window opens: letters typed there press no button.
  void lettersInTheReadOnlySubjectFieldPressNothing() {
    testing::ScriptedBoxes boxes;
    RegistrationWindow window(*RegistrationVariantFor(4), *master_);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget* subject = window.focusWidget();
    // Confirms the precondition: the letters below prove something only if the read-only field has
    // the focus.
    QCOMPARE(subject->objectName(), QString("ET_Predmet"));
    // Two letters in both cases, because button letters match without regard to case.
    for (const char* letter : {"в", "В", "д", "Д"})
      QTest::sendKeyEvent(QTest::Click, subject, Qt::Key_unknown, QString::fromUtf8(letter),
                          Qt::NoModifier);
    // A pressed button could show itself in three ways, so the boxes, the stage and the window are
    // all checked.
    QVERIFY(boxes.shown.empty());
    QCOMPARE(master_->Stage, 11);
    QVERIFY(window.isVisible());
  }

  void questionnaireWindowsStandAsDesigned() {
    const std::vector<DesignedQuestionnaire> designs = DesignedQuestionnaires();
    for (int number = 1; number <= 3; ++number) {
      // Window numbers start at 1, the vector at 0.
      const DesignedQuestionnaire& d = designs[number - 1];
      QuestionnaireDialog window(*QuestionnaireWindowFor(number), *master_);
      QCOMPARE(window.objectName(), QString("TFM_Que00%1").arg(number));
      QCOMPARE(window.windowTitle(), Q(d.caption));
      QCOMPARE(window.size(), d.client);
      auto* inform = window.findChild<QWidget*>("PL_Inform");
      QVERIFY(inform);
      QCOMPARE(inform->geometry(), d.inform);
      QCOMPARE(window.findChild<QWidget*>("PL_Footer")->geometry(), d.footer);
      QCOMPARE(window.findChild<QWidget*>("PL_Action")->geometry(), d.action);
      const int label_right = d.list_left - 6;
      for (std::size_t i = 0; i < d.items.size(); ++i) {
        const DesignedItem& item = d.items[i];
        // Pads the number to three digits: 1 gives "001", and the last item of the second part, 10
        // + 8, gives "018".
        const QString key = QString("%1").arg(d.first_item + int(i), 3, 10, QChar('0'));
        auto* list = inform->findChild<QComboBox*>("CB_" + key);
        auto* label = inform->findChild<QLabel*>("ST_" + key);
        QVERIFY2(list && label, qPrintable(key));
        QCOMPARE(list->geometry(), QRect(d.list_left, item.list_top, 255, 19));
        QCOMPARE(label->text(), Q(item.label));
        // In the second part lists start at 280, so labels end at 274; the first, 145 wide, must
        // start at 129 with its top at 12 + 3 = 15.
        QCOMPARE(label->geometry(),
                 QRect(label_right - item.label_width, item.list_top + 3, item.label_width, 13));
      }
      // The loop finds missing lists, this count finds surplus ones.
      QCOMPARE(inform->findChildren<QComboBox*>().size(), qsizetype(d.items.size()));
      for (const auto& [name, place, caption] : d.marks) {
        // Looked up as a plain widget because the marks mix labels and lines. The cast to QLabel
        // below is limited to marks with a caption, which are the labels.
        auto* mark = inform->findChild<QWidget*>(name);
        QVERIFY2(mark, name);
        QCOMPARE(mark->geometry(), place);
        if (caption) QCOMPARE(static_cast<QLabel*>(mark)->text(), Q(caption));
      }
    }
  }

  void questionnaireGapAndAcceptance() {
    // The questionnaire is accepted from this stage, and acceptance moves it on to 22.
    master_->Stage = 21;
    QuestionnaireDialog window(*QuestionnaireWindowFor(1), *master_);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const auto lists = window.findChildren<QComboBox*>();
    // All lists are answered first and one is then cleared, so the refusal can only be about item
    // 5.
    for (QComboBox* list : lists) list->setCurrentIndex(3);
    auto* gap = window.findChild<QComboBox*>("CB_005");
    gap->setCurrentIndex(-1);
    QCOMPARE(RaisedBy([&] { window.BN_AcceptClick(); }), Q("Необходимо сделать выбор."));
    QTRY_COMPARE(window.focusWidget(), gap);
    // Index 0 is a real answer and must be told apart from -1, no choice.
    gap->setCurrentIndex(0);
    window.BN_AcceptClick();
    QCOMPARE(master_->Stage, 22);
    // Answers are stored under the three-digit item key as the list index. The default of -1
    // cannot pass for an answer, so a value that was never written fails the comparison.
    QCOMPARE(master_->Manual.ReadInteger("Question", "005", -1), 0);
    QCOMPARE(master_->Manual.ReadInteger("Question", "009", -1), 3);
    QCOMPARE(window.result(), int(QDialog::Accepted));
  }

  // Places, sizes and captions typed from the design, not from the code.
  void resultWindowStandsAsDesigned() {
    ResultWindow window(*master_);
    QCOMPARE(window.size(), QSize(439, 277));
    // Each place is relative to the control's own parent, which is why the button stands at 0, 0
    // inside PL_Action. A null caption leaves the text unchecked.
    const std::tuple<const char*, QRect, const char*> designed[] = {
        {"PL_Header", {9, 9, 421, 72}, nullptr},
        {"ST_Predmet", {11, 15, 87, 13}, "Код предмета"},
        {"ET_Predmet", {104, 12, 44, 19}, nullptr},
        {"ST_Comment", {11, 44, 85, 13}, "Комментарий"},
        {"ET_Comment", {104, 41, 305, 19}, nullptr},
        {"PL_Inform", {9, 91, 421, 142}, nullptr},
        {"ST_Clip", {11, 15, 199, 13}, "Кол-во представленных заданий"},
        {"MO_Clip", {216, 12, 193, 19}, nullptr},
        {"ST_Time", {23, 44, 186, 13}, "Кол-во использованных минут"},
        {"MO_Time", {216, 41, 193, 19}, nullptr},
        {"BL_1", {12, 70, 397, 2}, nullptr},
        {"ST_Mark", {11, 85, 199, 13}, "Количество правильных ответов"},
        {"MO_Mark", {216, 82, 193, 19}, nullptr},
        {"ST_Ball", {23, 114, 187, 13}, "Количество набранных баллов"},
        {"MO_Ball", {216, 111, 193, 19}, nullptr},
        {"PL_Footer", {9, 243, 107, 25}, nullptr},
        {"PL_Action", {355, 243, 75, 25}, nullptr},
        {"BN_Exit", {0, 0, 75, 25}, "Выход"},
    };
    for (const auto& [name, place, caption] : designed) {
      auto* control = window.findChild<QWidget*>(name);
      QVERIFY2(control, name);
      QCOMPARE(control->geometry(), place);
      if (!caption) continue;
      // Captioned rows are labels or buttons. Whatever is not a label is cast to a button, so a
      // row with a caption on another kind of widget would need its own branch.
      if (auto* label = qobject_cast<QLabel*>(control))
        QCOMPARE(label->text(), Q(caption));
      else
        QCOMPARE(static_cast<QAbstractButton*>(control)->text(), Q(caption));
    }
  }

  void resultWindowShowsTheSession_data() {
    QTest::addColumn<int>("usedMs");
    QTest::addColumn<int>("presented");
    QTest::addColumn<int>("finScore");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("maroon");
    QTest::addColumn<QString>("shot");
    // 30 * 60000 + 5 is 1800005 ms, just past the 30 minute limit set in init(), with all 40 tasks
    // presented.
    QTest::newRow("time limit reached, all tasks, score")
        << 30 * 60000 + 5 << 40 << 1 << Q("Результат - Истекло отведённое время") << false
        << "TFM_Resume-time-up";
    // 720000 ms are 12 of the 30 minutes, with 7 of 40 tasks presented: neither limit was reached,
    // so the title speaks of an interrupted session.
    QTest::newRow("interrupted, tasks left, score hidden")
        << 12 * 60000 << 7 << 0 << Q("Результат - Сеанс тестирования прерван") << true
        << "TFM_Resume-interrupted";
  }

  void resultWindowShowsTheSession() {
    QFETCH(int, usedMs);
    QFETCH(int, presented);
    QFETCH(int, finScore);
    QFETCH(QString, caption);
    QFETCH(bool, maroon);
    QFETCH(QString, shot);
    master_->Bank.FinScore = finScore;
    // The session is filled before the window is built, because the title and the memos are read
    // straight after construction.
    master_->Manual.WriteInteger("Info", "Time", usedMs);
    master_->Manual.WriteInteger("Info", "Clip", presented);
    // The totals are stored in the section of the last presented task. For 40 tasks these are 20
    // and 80; for 7 the division rounds down to 3, with 14 points.
    master_->Manual.WriteInteger(ClipSection(presented), "Mark", presented / 2);
    master_->Manual.WriteInteger(ClipSection(presented), "Ball", 2 * presented);
    ResultWindow window(*master_);
    QCOMPARE(window.windowTitle(), caption);
    QCOMPARE(window.size(), QSize(439, 277));
    auto memo = [&](const char* name) {
      return window.findChild<QPlainTextEdit*>(name)->toPlainText();
    };
    QCOMPARE(memo("MO_Clip"), ToQString(FormatResultLine(presented, 40, true, true, true)));
    // Whole minutes only: 1800005 / 60000 gives 30, and the extra 5 ms are dropped.
    QCOMPARE(memo("MO_Time"), ToQString(FormatResultLine(usedMs / 60000, 30, true, true, true)));
    // With finScore at 0 the points memo must stay empty, although a value was stored for it.
    QCOMPARE(memo("MO_Ball").isEmpty(), finScore == 0);
    QVERIFY(memo("MO_Clip").contains('\t'));
    const QColor inform =
        window.findChild<QWidget*>("PL_Inform")->palette().color(QPalette::WindowText);
    QCOMPARE(inform, maroon ? MaroonCaption() : GreenText());
    // The label has to show the same colour as the panel it stands on, so the outcome colours the
    // text as a whole.
    QCOMPARE(window.findChild<QLabel*>("ST_Clip")->palette().color(QPalette::WindowText), inform);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(window.focusWidget()->objectName(), QString("BN_Exit"));
    SaveShot(&window, shot);
  }

  void resultEscapeInAMemoAsksToFinish() {
    testing::ScriptedBoxes boxes;
    // Used up in order: the first Escape is answered No and keeps the window, the second Yes and
    // closes it.
    boxes.Answer({kResultNo, kResultYes});
    ResultWindow window(*master_);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* memo = window.findChild<QPlainTextEdit*>("MO_Time");
    // A memo handles keys itself, so this shows that Escape still gets from there to the window.
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Escape);
    QCOMPARE(boxes.TextsUtf8(), std::vector<std::string>{"Закончить работу?"});
    QVERIFY(window.isVisible());
    QTest::keyClick(memo, Qt::Key_Escape);
    QCOMPARE(boxes.shown.size(), std::size_t{2});
    QVERIFY(!window.isVisible());
  }

 private:
  // Declared before master_ and so destroyed after it, the same order that cleanup() keeps.
  std::unique_ptr<testing::ScratchDir> folder_;
  std::unique_ptr<TMaster> master_;
};

}  // namespace kvizor

QTEST_MAIN(kvizor::FormsWindowsTest)
#include "forms_windows_test.moc"
