/*
 * Runs QuestionnaireLogic against an in-memory view and checks what reaches the session. A session
 * test looks up a window description, builds a fake view with one list per item, sets the list
 * indexes, then hands window, master and view to the logic and calls a click or Create. Outcomes
 * are read from master.Stage, the keys stored under "Question" and what the fake view recorded.
 * The last test needs no session and checks the item and window tables themselves.
 */
#include "dialogs/questionnaire.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "platform/errors.h"
#include "session_fixture.h"
#include "support/raised_message.h"

namespace kvizor {
namespace {

// An index of -1 stands for nothing chosen. Nothing here sets focused back to false, so a test
// that looks at focus needs a new view for each attempt.
struct FakeList final : ChoiceList {
  int ChosenIndex() const override { return index; }
  void Focus() override { focused = true; }
  int index = -1;
  bool focused = false;
};

class FakeQuestionnaireView final : public QuestionnaireView {
 public:
  explicit FakeQuestionnaireView(const QuestionnaireWindow& window) {
    // operator[] creates the entry, so each item of the window starts unanswered and unfocused.
    for (const auto& item : window.items) lists[ItemListName(item.number)];
  }
  // Returns null for a name the view lacks, which is how a test simulates a list missing from the
  // window. The pointer leads into a std::map, so adding other lists does not invalidate it, but
  // erasing this one does.
  ChoiceList* FindList(const std::string& name) override {
    const auto it = lists.find(name);
    return it == lists.end() ? nullptr : &it->second;
  }
  void ShowFooter(const std::string& text) override { footer = Utf8FromCp1251(text); }
  void Close(bool accepted) override { closed = accepted; }

  // The numbers in the names are zero-padded, so map order is item order and the lowest focused
  // item is reported.
  std::string Focused() const {
    for (const auto& [name, list] : lists) {
      if (list.focused) return name;
    }
    return "<none>";
  }
  void AnswerAll(int index) {
    for (auto& [name, list] : lists) list.index = index;
  }

  std::map<std::string, FakeList> lists;
  std::string footer;
  // Stays empty until Close is called, which lets tests tell a window still open from one closed
  // with false.
  std::optional<bool> closed;
};

class Questionnaire : public testing::SessionFixture {
 protected:
  std::string AcceptError(QuestionnaireLogic& logic) {
    return testing::RaisedMessage([&] { logic.AcceptClick(); });
  }
};

TEST_F(Questionnaire, NothingChosenFocusesTheFirstListAndWritesNothing) {
  // Windows 1 and 3 both start at item 1, window 2 at item 10.
  const std::pair<int, const char*> cases[] = {{1, "CB_001"}, {2, "CB_010"}, {3, "CB_001"}};
  for (const auto& [number, first] : cases) {
    const QuestionnaireWindow& window = *QuestionnaireWindowFor(number);
    FakeQuestionnaireView view(window);
    QuestionnaireLogic logic(window, master, view);
    EXPECT_EQ(AcceptError(logic), "Необходимо сделать выбор.");
    EXPECT_EQ(view.Focused(), first);
    EXPECT_EQ(master.Manual.Count(), 0);
    EXPECT_EQ(view.closed, std::nullopt);
  }
}

TEST_F(Questionnaire, TheFirstGapStopsAfterTheEarlierAnswers) {
  const QuestionnaireWindow& window = *QuestionnaireWindowFor(1);
  FakeQuestionnaireView view(window);
  view.AnswerAll(3);
  // Two gaps show that the first one wins: focus goes to item 5. Items 6 and 7 are answered but
  // stay unstored, because storing runs item by item and stops at the gap.
  view.lists["CB_005"].index = -1;
  view.lists["CB_008"].index = -1;
  QuestionnaireLogic logic(window, master, view);
  EXPECT_EQ(AcceptError(logic), "Необходимо сделать выбор.");
  EXPECT_EQ(view.Focused(), "CB_005");
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(Stored("Question", ItemKey(k)), k < 5 ? "3" : "<none>") << k;
  }
  // No stage is assigned in this test, so the failed click must leave the fixture's value in
  // place.
  EXPECT_EQ(master.Stage, 11);
}

TEST_F(Questionnaire, AnswersAreStoredAsIndexesAndTheSessionMovesOn) {
  struct Case {
    int number;
    int from, to;
    int first, last;
  } cases[] = {{1, 21, 22, 1, 9}, {2, 22, 31, 10, 18}, {3, 21, 31, 1, 9}};
  for (const auto& c : cases) {
    master.Manual.Clear();
    master.Stage = c.from;
    const QuestionnaireWindow& window = *QuestionnaireWindowFor(c.number);
    FakeQuestionnaireView view(window);
    // Drops the "CB_" prefix and derives an index from 0 to 3 that differs between neighbours, so
    // swapped answers would show. For example "CB_010" gives 10 and index 2.
    for (auto& [name, list] : view.lists) list.index = std::stoi(name.substr(3)) % 4;
    QuestionnaireLogic logic(window, master, view);
    logic.AcceptClick();
    EXPECT_EQ(master.Stage, c.to) << c.number;
    EXPECT_EQ(view.closed, true);
    EXPECT_TRUE(ProtocolWritten());
    for (int k = 1; k <= 18; ++k) {
      const bool asked = k >= c.first && k <= c.last;
      EXPECT_EQ(Stored("Question", ItemKey(k)), asked ? std::to_string(k % 4) : "<none>")
          << c.number << " item " << k;
    }
  }
}

TEST_F(Questionnaire, AMissingListIsSkipped) {
  master.Stage = 21;
  const QuestionnaireWindow& window = *QuestionnaireWindowFor(3);
  FakeQuestionnaireView view(window);
  view.AnswerAll(0);
  // FindList now returns null for item 4. The logic must pass over it without treating it as a
  // gap, so item 5 is stored and the stage still advances.
  view.lists.erase("CB_004");
  QuestionnaireLogic logic(window, master, view);
  logic.AcceptClick();
  EXPECT_EQ(Stored("Question", "004"), "<none>");
  EXPECT_EQ(Stored("Question", "005"), "0");
  EXPECT_EQ(master.Stage, 31);
}

TEST_F(Questionnaire, FailedProtocolWriteKeepsTheWindowOpen) {
  BreakProtocolPath();
  master.Stage = 21;
  const QuestionnaireWindow& window = *QuestionnaireWindowFor(1);
  FakeQuestionnaireView view(window);
  view.AnswerAll(1);
  QuestionnaireLogic logic(window, master, view);
  // rfind with position 0 can match at the start alone, so this tests the prefix and leaves the
  // rest of the message open.
  EXPECT_EQ(AcceptError(logic).rfind("Не могу сохранить файл\n", 0), 0u);
  EXPECT_EQ(master.Stage, 21);
  EXPECT_EQ(view.closed, std::nullopt);
}

TEST_F(Questionnaire, ExitAsksAndWritesNothing) {
  master.Stage = 22;
  const QuestionnaireWindow& window = *QuestionnaireWindowFor(2);
  FakeQuestionnaireView view(window);
  view.AnswerAll(2);
  QuestionnaireLogic logic(window, master, view);
  // The answers are used in order: No for the first click, Yes for the second.
  boxes.Answer({kResultNo, kResultYes});
  logic.CancelClick();
  EXPECT_EQ(master.Stage, 22);
  EXPECT_EQ(view.closed, std::nullopt);
  logic.CancelClick();
  EXPECT_EQ(master.Stage, 0);
  EXPECT_EQ(view.closed, false);
  EXPECT_EQ(boxes.TextsUtf8(), std::vector<std::string>(2, "Прервать сеанс тестирования?"));
  // The lists were all answered with index 2, yet leaving through cancel stores none of them.
  EXPECT_EQ(master.Manual.Count(), 0);
}

TEST_F(Questionnaire, FooterShowsTheSession) {
  master.Host = 12;
  master.User = 345;
  const QuestionnaireWindow& window = *QuestionnaireWindowFor(3);
  FakeQuestionnaireView view(window);
  // A temporary is enough because the footer text stays in the view. Both numbers are padded to
  // three digits, so host 12 becomes 012.
  QuestionnaireLogic(window, master, view).Create();
  EXPECT_EQ(view.footer, "Сеанс 012-345");
}

TEST(QuestionnaireForms, ItemsAndWindows) {
  EXPECT_EQ(ItemListName(5), "CB_005");
  EXPECT_EQ(ItemKey(18), "018");
  const std::pair<int, std::vector<const char*>> answers[] = {
      {1,
       {"нет", "реже 1 раза в месяц", "от 1 раза в месяц до 1 раза в неделю",
        "чаще 1 раза в неделю"}},
      {14, {"0", "от 1 до 5", "от 6 до 10", "больше 10"}},
      {16,
       {"нет", "реже 1 раза в месяц", "от 1 раза в месяц до 1 раза в неделю",
        "чаще 1 раза в неделю"}},
      {18, {"нет", "от 1 до 2 раз", "от 3 до 5 раз", "больше 5 раз"}},
  };
  for (const auto& [number, texts] : answers) {
    const auto& item = ItemOf(number);
    ASSERT_EQ(item.answers.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(Utf8FromCp1251(item.answers[i]), texts[i]);
  }
  for (int k = 1; k <= 18; ++k) {
    EXPECT_EQ(ItemOf(k).number, k);
    EXPECT_EQ(ItemOf(k).answers.size(), 4u);
  }
  EXPECT_EQ(Utf8FromCp1251(ItemOf(17).label), "Вы посещали сервер Ремидата");
  // The columns are window number, caption, first item number and next stage. Windows 1 and 3 hold
  // the same items but lead to different stages.
  const std::tuple<int, const char*, int, int> windows[] = {{1, "Анкета - Часть 1 из 2", 1, 22},
                                                            {2, "Анкета - Часть 2 из 2", 10, 31},
                                                            {3, "Анкета учащегося", 1, 31}};
  for (const auto& [number, caption, first, next] : windows) {
    const QuestionnaireWindow* window = QuestionnaireWindowFor(number);
    // ASSERT ends the test here, since the lines below dereference the pointer.
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Utf8FromCp1251(window->caption), caption);
    ASSERT_EQ(window->items.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
      // Item numbers run without holes: in window 2 the last one is 10 + 8 = 18.
      EXPECT_EQ(window->items[i].number, first + static_cast<int>(i));
      EXPECT_LE(window->items[i].list_top + 19, window->inform.height);
      EXPECT_LE(window->items[i].label_width, window->list_left);
    }
    EXPECT_EQ(window->next_stage, next);
    EXPECT_LE(window->list_left + window->list_width, window->inform.width);
  }
  // 0 and 4 lie just outside the valid numbers 1 to 3 and give null.
  EXPECT_EQ(QuestionnaireWindowFor(0), nullptr);
  EXPECT_EQ(QuestionnaireWindowFor(4), nullptr);
}

}  // namespace
}  // namespace kvizor
