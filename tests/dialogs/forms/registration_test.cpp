/*
 * Runs RegistrationLogic against an in-memory form and checks validation, storage and the way out
 * of the window. A test fills the shared view with texts and list indexes, gets a logic for one of
 * the record variants 0 to 4 from Logic, and clicks accept or cancel. Accepting checks and stores
 * one field at a time, so the fields before a faulty one stay written under "Formular" while the
 * rest are untouched. On a full record the question about the rules comes after the last field,
 * and answering No leaves the stage and the protocol file alone. The final two tests check the
 * list contents and panel layouts without a session.
 */
#include "dialogs/registration.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "platform/errors.h"
#include "session_fixture.h"
#include "support/raised_message.h"

namespace kvizor {
namespace {

using enum RegField;

// A default-constructed view acts as an untouched form: a text that was not typed reads as empty
// and a list without a choice reads as -1. Tests assign a new one to the fixture's view to wipe
// texts, choices and recorded calls together.
class FakeRegistrationView final : public RegistrationView {
 public:
  std::string Text(RegField field) const override {
    const auto it = texts.find(field);
    return it == texts.end() ? std::string() : it->second;
  }
  int ChosenIndex(RegField field) const override {
    const auto it = chosen.find(field);
    return it == chosen.end() ? -1 : it->second;
  }
  void SelectAll(RegField field) override { selected = field; }
  void Focus(RegField field) override { focused = field; }
  void ShowHeader(const std::string& s, const std::string& c) override {
    subject = Utf8FromCp1251(s);
    comment = Utf8FromCp1251(c);
  }
  void ShowFooter(const std::string& text) override { footer = Utf8FromCp1251(text); }
  void Close(bool accepted) override { closed = accepted; }

  // The logic works on CP1251 text while the literals here are UTF-8, so input is converted on the
  // way in, and header and footer are converted back on the way out.
  void Type(RegField field, const char* utf8) { texts[field] = Cp1251FromUtf8(utf8); }

  std::map<RegField, std::string> texts;
  std::map<RegField, int> chosen;
  // Both hold the field of the latest call and stay empty if there was none, which lets a test
  // require that no field was focused or selected.
  std::optional<RegField> selected, focused;
  std::string subject, comment, footer;
  std::optional<bool> closed;
};

// Every field of TFM_Reg000 filled so that "Далее" passes every check.
void FillFullRecord(FakeRegistrationView& view) {
  // This replaces the whole map, so a test must make its own choices after calling FillFullRecord
  // or they are lost.
  view.chosen = {{kRegion, 0}, {kGorod, 9}, {kOrgan, 0}, {kSobst, 1}, {kPol, 1}, {kPodgot, 10}};
  view.Type(kRaion, "05");
  // An empty Punkt is valid and is stored as an empty string, which differs from a key that was
  // not written.
  view.Type(kPunkt, "");
  view.Type(kIndeks, "123456");
  view.Type(kShkola, "1234");
  view.Type(kClass, "11Б");
  view.Type(kFio, "Иванов Иван Иванович");
  view.Type(kSeria, "XIV-АБ");
  view.Type(kNomer, "004567");
  view.Type(kGod, "05");
}

// The order matters: it is the order in which the full record is checked, and
// FullRecordChecksInOrder uses it to tell which keys precede the faulty one.
const char* const kFullKeys[] = {"Region", "Raion", "Punkt", "Gorod", "Indeks",
                                 "Shkola", "Class", "Organ", "Sobst", "Fio",
                                 "Seria",  "Nomer", "God",   "Pol",   "Podgot"};

class Registration : public testing::SessionFixture {
 protected:
  // Runs "Далее" and returns the message of the error it raised (UTF-8).
  std::string AcceptError(RegistrationLogic& logic) {
    // The result is "<no error>" when the click raises nothing.
    return testing::RaisedMessage([&] { logic.AcceptClick(); });
  }
  RegistrationLogic Logic(int formular) {
    // The lookup is dereferenced without a check, so formular must be from 0 to 4; other numbers
    // tested below give null.
    return RegistrationLogic(*RegistrationVariantFor(formular), master, view);
  }

  // The logic reads this object at the time of the click, so a test can change the input between
  // two clicks on the same logic.
  FakeRegistrationView view;
};

TEST_F(Registration, FreshFullRecordAsksForTheRegionAndWritesNothing) {
  auto logic = Logic(0);
  EXPECT_EQ(AcceptError(logic), "Необходимо выбрать регион.\n");
  EXPECT_EQ(view.focused, kRegion);
  EXPECT_EQ(master.Manual.Count(), 0);
  // With the region set, the second click gets further: the empty Raion and Punkt are accepted and
  // stored, and the check stops at Gorod, which has no choice yet. Index 0 of the region list is
  // stored as "1".
  view.chosen[kRegion] = 0;
  EXPECT_EQ(AcceptError(logic), "Необходимо выбрать тип.\n");
  EXPECT_EQ(Stored("Formular", "Region"), "1");
  EXPECT_EQ(Stored("Formular", "Raion"), "");
  EXPECT_EQ(Stored("Formular", "Punkt"), "");
  EXPECT_TRUE(boxes.shown.empty());
}

// One fault at a time on an otherwise valid full record: the message, the
// control that gets the focus, and that exactly the keys before it are written.
TEST_F(Registration, FullRecordChecksInOrder) {
  // In this table a faulty text is selected as well as focused, while an unchosen list only gets
  // the focus. Nomer appears twice because zeros and an empty text must both be refused, although
  // Punkt may be left empty.
  struct Case {
    RegField field;
    const char* text;  // nullptr: leave the list unchosen
    const char* message;
    bool selects;
  } cases[] = {
      {kRegion, nullptr, "Необходимо выбрать регион.\n", false},
      {kRaion, "100", "Недопустимое значение.\nУкажите целое число от 1 до 99.", true},
      {kPunkt, "0", "Недопустимое значение.\nУкажите целое число от 1 до 99.", true},
      {kGorod, nullptr, "Необходимо выбрать тип.\n", false},
      {kIndeks, "0", "Недопустимое значение.\nУкажите целое число от 1 до 999999.", true},
      {kShkola, "12a", "Недопустимое значение.\nУкажите целое число от 1 до 9999.", true},
      {kClass, "13", "Недопустимое значение.\n", true},
      {kOrgan, nullptr, "Необходимо выбрать учреждение.\n", false},
      {kSobst, nullptr, "Необходимо выбрать собственность.\n", false},
      {kFio, "", "Недопустимое значение.\n", true},
      {kSeria, "450", "Недопустимое значение.\n", true},
      {kNomer, "000000000", "Недопустимое значение.\nУкажите целое число от 1 до 999999999.", true},
      {kNomer, "", "Недопустимое значение.\nУкажите целое число от 1 до 999999999.", true},
      {kGod, "", "Недопустимое значение.\nУкажите целое число от 1 до 99.", true},
      {kPol, nullptr, "Необходимо выбрать пол.\n", false},
      {kPodgot, nullptr, "Необходимо выбрать подготовку.\n", false},
  };
  for (const auto& c : cases) {
    // Keys written by the previous case would otherwise count as written in this one, and the
    // exact comparison below would fail.
    master.Manual.Clear();
    view = FakeRegistrationView();
    FillFullRecord(view);
    if (c.text == nullptr) {
      view.chosen.erase(c.field);
    } else {
      view.Type(c.field, c.text);
    }
    auto logic = Logic(0);
    // Kept as a std::string so that the comparison with the entries of kFullKeys is by content and
    // not by pointer.
    const std::string key = RuleOf(c.field).key;
    SCOPED_TRACE(key);
    EXPECT_EQ(AcceptError(logic), c.message);
    EXPECT_EQ(view.focused, c.field);
    EXPECT_EQ(view.selected.has_value(), c.selects);
    bool before = true;
    for (const char* written : kFullKeys) {
      if (written == key) before = false;
      EXPECT_EQ(Stored("Formular", written) != "<none>", before) << written;
    }
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(view.closed, std::nullopt);
  }
}

TEST_F(Registration, FullRecordStoresListCodesAndNumbers) {
  // Most lists store index + 1, so Region 90 becomes "91". Two differ: the last entry of Gorod,
  // index 9, is stored as "0", and Podgot stores the index itself.
  struct Case {
    RegField list;
    int index;
    const char* key;
    const char* stored;
  } lists[] = {
      {kRegion, 0, "Region", "1"}, {kRegion, 90, "Region", "91"}, {kGorod, 9, "Gorod", "0"},
      {kGorod, 8, "Gorod", "9"},   {kGorod, 0, "Gorod", "1"},     {kOrgan, 5, "Organ", "6"},
      {kSobst, 1, "Sobst", "2"},   {kPol, 0, "Pol", "1"},         {kPol, 1, "Pol", "2"},
      {kPodgot, 0, "Podgot", "0"}, {kPodgot, 10, "Podgot", "10"},
  };
  for (const auto& c : lists) {
    view = FakeRegistrationView();
    FillFullRecord(view);
    view.chosen[c.list] = c.index;
    // The fields are stored before the question is asked, so No is enough to inspect them and
    // avoids moving the session on.
    boxes.Answer({kResultNo});
    auto logic = Logic(0);
    logic.AcceptClick();
    EXPECT_EQ(Stored("Formular", c.key), c.stored) << c.key << " index " << c.index;
  }
  // These texts are the same in each pass above, so checking them once after the loop is enough.
  // Raion and God lose the leading zero, "05" to "5", while Nomer keeps its text as "004567".
  const std::pair<const char*, const char*> texts[] = {
      {"Raion", "5"},      {"Punkt", ""},       {"Indeks", "123456"},
      {"Shkola", "1234"},  {"Class", "11Б"},    {"Fio", "Иванов Иван Иванович"},
      {"Seria", "XIV-АБ"}, {"Nomer", "004567"}, {"God", "5"}};
  for (const auto& [key, value] : texts) EXPECT_EQ(Stored("Formular", key), value) << key;
}

TEST_F(Registration, NumberTextIsStoredTrimmed) {
  FillFullRecord(view);
  // A trailing space makes the number invalid. Leading spaces are accepted and dropped, but the
  // leading zero stays, so "  0123" is stored as "0123".
  view.Type(kNomer, "  0123 ");
  // The first click fails before the question is reached, so this answer is still waiting for the
  // second click.
  boxes.Answer({kResultNo});
  auto logic = Logic(0);
  EXPECT_EQ(AcceptError(logic), "Недопустимое значение.\nУкажите целое число от 1 до 999999999.");
  view.Type(kNomer, "  0123");
  logic.AcceptClick();
  EXPECT_EQ(Stored("Formular", "Nomer"), "0123");
}

TEST_F(Registration, NoToTheRulesKeepsTheWindowAndTheFileUntouched) {
  FillFullRecord(view);
  boxes.Answer({kResultNo});
  auto logic = Logic(0);
  logic.AcceptClick();
  EXPECT_EQ(boxes.TextsUtf8(),
            std::vector<std::string>{
                "Вы ознакомлены с правилами участия\nв тестировании и принимаете их?"});
  EXPECT_EQ(boxes.shown[0].kind, kQuestionKind);
  EXPECT_EQ(view.closed, std::nullopt);
  EXPECT_EQ(master.Stage, 11);
  EXPECT_FALSE(ProtocolWritten());
  // The values are already in the session even though the protocol was not written.
  for (const char* key : kFullKeys) EXPECT_NE(Stored("Formular", key), "<none>") << key;
}

TEST_F(Registration, YesMovesToTheQuestionnaireOrTheTest) {
  // A Question of zero or less skips the questionnaire and goes to stage 31, the stage that
  // follows the last questionnaire window. Positive values go to 21.
  const std::pair<int, int> cases[] = {{0, 31}, {-1, 31}, {1, 21}, {2, 21}, {7, 21}};
  for (const auto& [question, stage] : cases) {
    // The previous pass moved the stage on, so it has to be put back before the next click.
    master.Stage = 11;
    master.Bank.Question = question;
    view = FakeRegistrationView();
    // Variant 1 accepts an empty Shkola and Class, so the name alone completes the record.
    view.Type(kFio, "Петров-Водкин");
    auto logic = Logic(1);
    logic.AcceptClick();
    EXPECT_EQ(master.Stage, stage) << "Question " << question;
    EXPECT_EQ(view.closed, true);
    EXPECT_NE(Stored("Step11", "Finish"), "<none>");
    EXPECT_TRUE(ProtocolWritten());
  }
}

TEST_F(Registration, FailedProtocolWriteKeepsTheWindowOpen) {
  BreakProtocolPath();
  view.Type(kFio, "Я");
  auto logic = Logic(3);
  // Just the start of the message is compared. The stage must still be 11 afterwards, so a failed
  // write may not leave the session advanced.
  EXPECT_EQ(AcceptError(logic).rfind("Не могу сохранить файл\n", 0), 0u);
  EXPECT_EQ(master.Stage, 11);
  EXPECT_EQ(view.closed, std::nullopt);
}

TEST_F(Registration, ExitAsksAndEndsTheSessionOnlyOnYes) {
  for (int formular = 0; formular <= 4; ++formular) {
    master.Stage = 11;
    view = FakeRegistrationView();
    // Without this the boxes of earlier variants would add up, and the check for exactly two
    // questions would fail from the second variant on.
    boxes.shown.clear();
    // No for the first click, which must change nothing, and Yes for the second, which sets the
    // stage to 0 and closes with false.
    boxes.Answer({kResultNo, kResultYes});
    auto logic = Logic(formular);
    logic.CancelClick();
    EXPECT_EQ(master.Stage, 11);
    EXPECT_EQ(view.closed, std::nullopt);
    logic.CancelClick();
    EXPECT_EQ(master.Stage, 0);
    EXPECT_EQ(view.closed, false);
    EXPECT_EQ(boxes.TextsUtf8(), std::vector<std::string>(2, "Прервать сеанс тестирования?"));
  }
  // Checked after the loop, so it covers the exits of all five variants.
  EXPECT_EQ(master.Manual.Count(), 0);
  EXPECT_FALSE(ProtocolWritten());
}

TEST_F(Registration, HeaderAndFooterRules) {
  // Variant 0 pads the subject to two digits and cuts the first three characters of the comment: 5
  // with "ABCТема" shows "05" and "Тема", and a comment of three characters or fewer shows as
  // empty. The other variants show both values unchanged.
  struct Case {
    int formular;
    int subject;
    const char* comment;
    const char* subject_shown;
    const char* comment_shown;
  } cases[] = {
      {0, 5, "ABCТема", "05", "Тема"},
      {0, 123, "ABC", "123", ""},
      {0, 0, "AB", "00", ""},
      {1, 5, "ABCТема", "5", "ABCТема"},
      {2, 5, "AB", "5", "AB"},
      {3, 123, "ABCТема", "123", "ABCТема"},
      {4, 5, "ABCТема", "5", "ABCТема"},
  };
  master.Host = 1;
  master.User = 17;
  for (const auto& c : cases) {
    master.Bank.Subject = c.subject;
    // In CP1251 each character is one byte, so cutting three characters cannot split a letter.
    master.Bank.Comment = Cp1251FromUtf8(c.comment);
    view = FakeRegistrationView();
    Logic(c.formular).Create();
    EXPECT_EQ(view.subject, c.subject_shown) << c.formular;
    EXPECT_EQ(view.comment, c.comment_shown) << c.formular;
    EXPECT_EQ(view.footer, "Сеанс 001-017");
  }
  // A three-digit host is shown as it is, while user 5 is padded to 005.
  master.Host = 999;
  master.User = 5;
  Logic(2).Create();
  EXPECT_EQ(view.footer, "Сеанс 999-005");
}

// The short records: their own fields and order, and the message without a line break.
TEST_F(Registration, ShortRecordsCheckTheirOwnFields) {
  struct Case {
    int formular;
    std::map<RegField, const char*> typed;
    const char* message;
    std::optional<RegField> focus;
    std::map<std::string, std::string> stored;
  } cases[] = {
      {1,
       {{kShkola, "0"}, {kClass, "5а"}},
       "Недопустимое значение.\nУкажите целое число от 1 до 9999.",
       kShkola,
       {{"Shkola", "<none>"}}},
      {1,
       {{kClass, "5а"}, {kFio, "Иванов"}},
       "Недопустимое значение.",
       kClass,
       {{"Shkola", ""}, {"Class", "<none>"}}},
      {1,
       {{kShkola, "0042"}, {kClass, "12Я"}, {kFio, "Иванов"}},
       "<no error>",
       std::nullopt,
       {{"Shkola", "42"}, {"Class", "12Я"}, {"Fio", "Иванов"}, {"Region", "<none>"}}},
      {2,
       {{kFio, "Иванов"}},
       "<no error>",
       std::nullopt,
       {{"Firma", ""}, {"Otdel", ""}, {"Fio", "Иванов"}}},
      {2,
       {{kFirma, "физмат"}, {kOtdel, "А--Б"}},
       "Недопустимое значение.",
       kOtdel,
       {{"Firma", "физмат"}, {"Otdel", "<none>"}}},
      {3, {{kFirma, "-А"}}, "Недопустимое значение.", kFirma, {{"Firma", "<none>"}}},
      {3,
       {{kFirma, "Отдел кадров"}, {kOtdel, "101-А"}, {kFio, "иванов"}},
       "Недопустимое значение.",
       kFio,
       {{"Otdel", "101-А"}, {"Fio", "<none>"}}},
      {4,
       {{kINN, "0"}, {kClass, "13"}},
       "Недопустимое значение.\nУкажите целое число от 1 до 9999.",
       kINN,
       {{"INN", "<none>"}}},
      {4, {{kClass, "13"}}, "Недопустимое значение.", kClass, {{"INN", ""}, {"Class", "<none>"}}},
      {4,
       {{kINN, "77"}, {kFio, "Ёлкин Ё"}},
       "<no error>",
       std::nullopt,
       {{"INN", "77"}, {"Class", ""}, {"Fio", "Ёлкин Ё"}}},
  };
  for (const auto& c : cases) {
    master.Manual.Clear();
    master.Stage = 11;
    view = FakeRegistrationView();
    for (const auto& [field, text] : c.typed) view.Type(field, text);
    // An accepted record then stops at the question with its values stored. A faulty one fails
    // earlier and leaves the answer unused.
    boxes.Answer({kResultNo});
    auto logic = Logic(c.formular);
    SCOPED_TRACE(::testing::Message() << "formular " << c.formular << " " << c.message);
    EXPECT_EQ(AcceptError(logic), c.message);
    EXPECT_EQ(view.focused, c.focus);
    for (const auto& [key, value] : c.stored) EXPECT_EQ(Stored("Formular", key), value) << key;
    // Removes the answer a faulty case did not use, so that answers do not pile up for the next
    // case.
    boxes.answers.clear();
  }
}

TEST(RegistrationForms, ListsHoldTheirItems) {
  const auto& region = RuleOf(kRegion).items;
  // The fixed indexes below reach 90, so a shorter list must end the test here.
  ASSERT_EQ(region.size(), 91u);
  EXPECT_EQ(Utf8FromCp1251(region[0]), "01 Адыгея");
  EXPECT_EQ(Utf8FromCp1251(region[76]), "77 Москва");
  EXPECT_EQ(Utf8FromCp1251(region[90]), "91 Республика Беларусь");
  for (std::size_t i = 0; i < region.size(); ++i) {
    // Each entry starts with its own two-digit number, index + 1. That is the value stored for the
    // region, so inserting or reordering entries would make stored codes disagree with the labels.
    EXPECT_EQ(std::stoi(region[i].substr(0, 2)), static_cast<int>(i) + 1);
  }
  const auto& gorod = RuleOf(kGorod).items;
  ASSERT_EQ(gorod.size(), 10u);
  EXPECT_EQ(Utf8FromCp1251(gorod[7]), "посёлок");
  EXPECT_EQ(Utf8FromCp1251(gorod[9]), "прочее");
  const auto& podgot = RuleOf(kPodgot).items;
  ASSERT_EQ(podgot.size(), 11u);
  EXPECT_EQ(Utf8FromCp1251(podgot[1]), "спец.  класс по предмету");
  EXPECT_EQ(RuleOf(kOrgan).items.size(), 6u);
  EXPECT_EQ(RuleOf(kSobst).items.size(), 2u);
  EXPECT_EQ(RuleOf(kPol).items.size(), 2u);
}

TEST(RegistrationForms, VariantsAreCompleteAndFitTheirPanels) {
  // Indexed by formular, so the rows must stay in the order 0 to 4. Variants 2 and 3 share the
  // same fields.
  const std::vector<std::vector<RegField>> tab_orders = {
      {kRegion, kRaion, kPunkt, kGorod, kIndeks, kShkola, kClass, kOrgan, kSobst, kFio, kSeria,
       kNomer, kGod, kPol, kPodgot},
      {kShkola, kClass, kFio},
      {kFirma, kOtdel, kFio},
      {kFirma, kOtdel, kFio},
      {kINN, kClass, kFio}};
  for (int formular = 0; formular <= 4; ++formular) {
    const RegistrationVariant* variant = RegistrationVariantFor(formular);
    ASSERT_NE(variant, nullptr);
    std::vector<RegField> order;
    for (const auto& placement : variant->fields) {
      order.push_back(placement.id);
      // Guards the rule table: looking up a field must give the rule that carries the same id.
      EXPECT_EQ(RuleOf(placement.id).id, placement.id);
      // Both the label and the input field have to end within the panel's width and height.
      for (const Rect& r : {placement.label, placement.field}) {
        EXPECT_LE(r.left + r.width, variant->inform.width) << RuleOf(placement.id).key;
        EXPECT_LE(r.top + r.height, variant->inform.height) << RuleOf(placement.id).key;
      }
    }
    EXPECT_EQ(order, tab_orders[static_cast<std::size_t>(formular)]) << formular;
    EXPECT_LE(variant->bottom_row_top + 25 + 9, variant->client_height);
  }
  // The nearest numbers on either side of 0 to 4 give null.
  EXPECT_EQ(RegistrationVariantFor(-1), nullptr);
  EXPECT_EQ(RegistrationVariantFor(5), nullptr);
}

}  // namespace
}  // namespace kvizor
