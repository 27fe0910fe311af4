/*
 * Holds the questions and layouts of the three questionnaire windows as data. AllItems lists each
 * question once with its answers, and FirstPart and SecondPart place questions by number on a
 * common Frame. ItemOf and QuestionnaireWindowFor build their tables on first use and hand out
 * references or pointers into them, which stay valid until the program exits. Visible texts are
 * converted to CP1251 here, so users of the data get CP1251 strings. ItemKey and ItemListName
 * derive the names that tie an item to its control and its stored answer.
 */
#include "dialogs/questionnaire_form.h"

#include <cstdio>
#include <utility>

#include "platform/cp1251.h"

namespace kvizor {
namespace {

std::vector<std::string> Answers(std::initializer_list<const char*> utf8) {
  std::vector<std::string> answers;
  for (const char* text : utf8) answers.push_back(Cp1251FromUtf8(text));
  return answers;
}

std::vector<QuestionnaireItem> AllItems() {
  const auto frequency = Answers({"нет", "реже 1 раза в месяц",
                                  "от 1 раза в месяц до 1 раза в неделю", "чаще 1 раза в неделю"});
  const auto visits = Answers({"нет", "от 1 до 2 раз", "от 3 до 5 раз", "больше 5 раз"});
  const auto item = [](int number, const char* label_utf8, std::vector<std::string> answers) {
    return QuestionnaireItem{number, Cp1251FromUtf8(label_utf8), std::move(answers)};
  };
  // Position matters: ItemOf takes item n from index n - 1, and the order of the answers decides
  // the index that is saved.
  return {
      item(1, "дома", frequency),
      item(2, "в школе", frequency),
      item(3, "в других местах", frequency),
      item(4, "для игр и развлечений", frequency),
      item(5, "для редактирования текстов", frequency),
      item(6, "для программирования", frequency),
      item(7, "для работы с обучающими курсами", frequency),
      item(8, "для поиска информации в Интернете", frequency),
      item(9, "для работы с электронной почтой", frequency),
      item(10, "Вы управляете мышкой",
           Answers({"очень неуверенно", "неуверенно", "уверенно", "очень уверенно"})),
      item(11, "Вы вводите текст с клавиатуры",
           Answers({"очень медленно", "медленно", "быстро", "очень быстро"})),
      item(12, "Вы осваиваете работу с компьютером",
           Answers({"нет", "в школе", "с родителями", "на курсах"})),
      item(13, "Ваша готовность использовать компьютер",
           Answers({"низкая", "средняя", "хорошая", "высокая"})),
      item(14, "количество современных компьютеров",
           Answers({"0", "от 1 до 5", "от 6 до 10", "больше 10"})),
      item(15, "скорость канала для выхода в Интернет",
           Answers({"нет канала", "меньше 28 Кбит/с", "от 28 до 64 Кбит/с", "больше 64 Кбит/с"})),
      item(16, "учителя используют компьютер на уроках", frequency),
      item(17, "Вы посещали сервер Ремидата", visits),
      item(18, "Вы тестировались на компьютере", visits),
  };
}

// The frame every questionnaire window shares: the panel fills the client
// area but for a 9-pixel margin and the bottom row; the buttons and the lists
// keep their distance from the right edge.
QuestionnaireWindow Frame(int number, std::string caption, int client_width, int client_height) {
  QuestionnaireWindow w;
  w.number = number;
  w.window_name = "TFM_Que00" + std::to_string(number);
  w.caption = std::move(caption);
  w.client_width = client_width;
  w.client_height = client_height;
  // For a 530 by 398 window this gives a panel 512 by 345 ending at 354, the bottom row at 364 and
  // the lists at 245.
  w.inform = {9, 9, client_width - 18, client_height - 53};
  w.bottom_row_top = client_height - 34;
  w.action_left = client_width - 169;
  w.list_left = client_width - 285;
  return w;
}

// TFM_Que001 and TFM_Que003 ask the same items in the same places.
QuestionnaireWindow FirstPart(int number, const char* caption_utf8, int next_stage) {
  QuestionnaireWindow w = Frame(number, Cp1251FromUtf8(caption_utf8), 530, 398);
  // Each entry is item number, list top and label width; the tops step by 29 within a group.
  w.items = {{1, 41, 34},   {2, 70, 52},   {3, 99, 100},  {4, 169, 140}, {5, 198, 177},
             {6, 227, 144}, {7, 256, 216}, {8, 285, 227}, {9, 314, 207}};
  const std::string heading = "Вы используете компьютер:"_cp;
  w.texts = {{"One", heading, {66, 15, 174, 13}}, {"Two", heading, {66, 143, 174, 13}}};
  w.separators = {{12, 128, 488, 2}};
  w.next_stage = next_stage;
  return w;
}

QuestionnaireWindow SecondPart() {
  QuestionnaireWindow w = Frame(2, "Анкета - Часть 2 из 2"_cp, 565, 410);
  w.items = {{10, 12, 145},  {11, 41, 195},  {12, 70, 235},  {13, 99, 263}, {14, 198, 240},
             {15, 227, 248}, {16, 256, 256}, {17, 297, 263}, {18, 326, 209}};
  // The first text continues item 13's label on a second line: 105 + 169 = 274 is also where the
  // item labels end, 280 - 6.
  w.texts = {{"One", "в учёбе и в будущей работе"_cp, {105, 131, 169, 13}, true},
             {"Two", "В Вашей школе:"_cp, {176, 172, 99, 13}}};
  w.separators = {{12, 157, 523, 2}, {12, 285, 523, 2}};
  w.next_stage = 31;
  return w;
}

}  // namespace

const QuestionnaireItem& ItemOf(int number) {
  static const std::vector<QuestionnaireItem> items = AllItems();
  // at throws std::out_of_range for a bad number; 0 becomes a huge index after the cast and is
  // caught too.
  return items.at(static_cast<std::size_t>(number - 1));
}

const QuestionnaireWindow* QuestionnaireWindowFor(int number) {
  static const std::vector<QuestionnaireWindow> windows = {
      FirstPart(1, "Анкета - Часть 1 из 2", 22), SecondPart(),
      FirstPart(3, "Анкета учащегося", 31)};
  // Window n has to stand at index n - 1; other numbers yield nullptr for the caller to handle.
  if (number < 1 || number > static_cast<int>(windows.size())) return nullptr;
  return &windows[static_cast<std::size_t>(number - 1)];
}

std::string ItemListName(int number) {
  return "CB_" + ItemKey(number);
}

std::string ItemKey(int number) {
  char key[16];
  // The precision pads with zeros to three digits: 7 becomes 007 and 18 becomes 018.
  std::snprintf(key, sizeof key, "%.3d", number);
  return key;
}

}  // namespace kvizor
