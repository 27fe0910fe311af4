// The words an appeal commission reads: the legend, the result window's
// lines and the working of the score, shared by the text and the page.

#include "appeal/appeal_output.h"
#include "common/cli.h"
#include "dialogs/result.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "shell/master.h"
#include "storage/extra_time.h"

namespace kvizor::tool {
namespace {

// A figure the window hid is replaced by words, not by a zero that could be read as a result. A
// shown one goes through FormatResultLine, the formatter taken from the dialog code, and is then
// converted to UTF-8.
std::string ResultLine(int value, int total, bool show, bool with_total) {
  if (!show) return "не показывалось";
  return Utf8FromCp1251(FormatResultLine(value, total, true, with_total, false));
}

// How a stored total compares with the sum over the rows.
std::string Agreement(int stored, int summed, const std::string& what) {
  // Written to end a sentence that ScoreWorking has begun, which is why both outcomes carry their
  // own full stop. The sum over the rows is printed only when it differs from the stored total.
  if (stored == summed) return "столько же " + what + ".";
  return what + " " + std::to_string(summed) + " — НЕ СХОДИТСЯ.";
}

std::string RuleNote(const AppealRow& row) {
  // An unset result also differs from false, so rows without a replay leave here. Past this line
  // both rule fields have values and may be dereferenced.
  if (row.VariantByRule() != false) return {};
  // Zero is the mark Replay leaves for a position outside the plan. It has to be tested first, or
  // the next branch would name a task 0.
  if (*row.rule_task == 0)
    return "позиции " + std::to_string(row.position) + " в порядке заданий этого банка нет";
  // A different task is reported before a different variant, because variant numbers of two
  // different tasks cannot be compared.
  if (row.task != *row.rule_task)
    return "по правилу здесь задание " + std::to_string(*row.rule_task) + " вариант " +
           std::to_string(*row.rule_variant) + ", а показано задание " + std::to_string(row.task);
  return "по правилу здесь вариант " + std::to_string(*row.rule_variant) + ", а показан " +
         std::to_string(row.variant);
}

// The two flags differ here, so the sentence always sets one verdict against the opposite one. It
// rests on the record's own key and needs no bank.
std::string TodayNote(const AppealRow& row) {
  if (!row.ScoredOtherwiseToday()) return {};
  return std::string("по нынешнему правилу оценки ответ был бы ") +
         (row.correct_today ? "верным" : "неверным") + ", а записан " +
         (row.correct ? "верным" : "неверным");
}

// Shows both keys, the bank's and the record's. bank_key is set only when they differ, so its
// presence is the whole test.
std::string KeyNote(const AppealRow& row) {
  if (!row.bank_key) return {};
  return "в банке у этого варианта ключ «" + *row.bank_key + "», а в протоколе «" + row.key +
         "»: сеанс шёл на другой редакции банка или протокол изменён";
}

}  // namespace

std::string SessionTitle(const Appeal& appeal) {
  return Utf8FromCp1251(SessionCaption(appeal.host, appeal.user));
}

std::string ResponseText(const AppealRow& row) {
  return row.response.empty() ? "—" : row.response;
}

// Divides as a double, so parts of a second survive: 12500 gives 12.5. The JSON uses this text as
// a number, so it must stay free of units.
std::string SecondsText(std::int64_t ms) {
  return FormatNumber(static_cast<double>(ms) / 1000, 3);
}

std::string DurationText(std::int64_t ms) {
  return Utf8FromCp1251(DurationWords(ms));
}

std::vector<std::string> AppealNotices(const Appeal& appeal) {
  std::vector<std::string> notices;
  // Takes the same predicates as the other outputs, so a notice and a note cannot disagree about
  // which rows are meant. The words must end ready for a list of positions; with none flagged, the
  // notice is left out.
  const auto add = [&](const std::string& words, bool (*flagged)(const AppealRow&)) {
    const std::string positions = PositionsWhere(appeal, flagged);
    if (!positions.empty()) notices.push_back(words + positions);
  };
  add(kOffRuleNotice, OffRule);
  add(kKeyNotice, KeyDiffers);
  add("По нынешнему правилу оценки иначе были бы оценены позиции ", ScoredOtherwise);
  // This one concerns the whole session and names no positions. It repeats the test that
  // ScoreWorking makes in its last line, so the two should change together.
  if (appeal.score.recomputed != appeal.score.ball)
    notices.push_back("Балл в протоколе не сходится с расчётом по правилам станции");
  return notices;
}

std::vector<std::string> RowNotes(const AppealRow& row) {
  std::vector<std::string> notes;
  // The order is fixed: the variant shown, then the scoring, then the key. Elements of an
  // initializer list are const, so the loop takes each by value and can then move that copy.
  for (std::string note : {RuleNote(row), TodayNote(row), KeyNote(row)})
    if (!note.empty()) notes.push_back(std::move(note));
  return notes;
}

Lines AppealLegend(bool replayed) {
  Lines legend = {
      {"Позиция",
       "место задания в порядке, в котором станция предлагала задания этому участнику "
       "(в протоколе Link)"},
      {"Клип",
       "номер раздела Clip_NNN протокола. Разделы идут в порядке последнего показа: когда "
       "участник возвращается к заданию, его раздел переносится в конец. Поэтому после "
       "возвратов номер клипа не совпадает с позицией; строки здесь идут по позициям"},
      {"Задание, вариант", "номер задания в банке (Task) и показанный вариант его рисунка (Ques)"},
      {"Ответ",
       "что участник выбрал или ввёл (Resp): номер выбранной кнопки, номера отмеченных кнопок "
       "подряд по возрастанию или набранный текст; «—» — ответа нет"},
      {"Ключ",
       "правильный ответ, как он записан в банке (Answer). Допустимые ответы разделены знаком "
       "«=», а «==» означает сам знак «=». Большие и малые буквы не различаются, пробелы "
       "учитываются"},
      {"Верно", "засчитан ли ответ при тестировании (Comp: 1 — да, 0 — нет)"},
      {"Секунд",
       "сколько задание было на экране за все его показы вместе (Time, в протоколе в "
       "миллисекундах)"},
      {"Показов", "сколько раз задание открывалось (Access)"},
      {"Отмечено", "участник пометил задание, чтобы вернуться к нему (Mode = 2)"},
  };
  // The entry is added under the same condition as the extra column in Table, so the legend never
  // explains a column that is not there.
  if (replayed)
    legend.push_back(
        {"По правилу",
         "совпадает ли задание и вариант с тем, что станция обязана была показать: порядок "
         "заданий и варианты заново вычислены по банку, номеру станции и номеру участника, а "
         "для адаптивных заданий (Choice=2) — по числу верных ответов, записанных до этого "
         "задания"});
  return legend;
}

Lines ResultWindowLines(const AppealScore& s) {
  return {
      {"Кол-во представленных заданий", ResultLine(s.presented, s.counter, true, true)},
      // The window's form: whole minutes, three digits.
      {"Кол-во использованных минут",
       ResultLine(static_cast<int>(s.used_ms / kMinuteMs), static_cast<int>(s.limit_ms / kMinuteMs),
                  true, s.limit_ms > 0)},
      {"Количество правильных ответов", ResultLine(s.mark, s.counter, s.raw_shown, true)},
      {"Количество набранных баллов", ResultLine(s.ball, 100, s.final_shown, true)},
  };
}

// Follows the calculation from correct answers to points, percent, table and final score. For
// example, 30 points of 40 give 75 percent. The first two steps also compare the stored totals
// with the sums over the rows, so a record that does not add up shows at which step it departs.
std::vector<std::string> ScoreWorking(const AppealScore& s) {
  const std::string n = std::to_string(s.presented);
  std::vector<std::string> lines = {
      "Верных ответов: " + std::to_string(s.mark) + " (Mark клипа " + n +
          ", последнего оценённого); " +
          Agreement(s.mark, s.rows_correct, "«да» в столбце «Верно»"),
      "Баллы: " + std::to_string(s.points) + " из наибольших возможных " +
          std::to_string(s.maximum) +
          " (OurB и MaxB). Верный ответ на задание с весом 1 даёт 1 балл, с весом 2 — "
          "100 − Param0 баллов варианта, с другим весом — ничего; " +
          Agreement(s.points, s.rows_points, "баллов за верные ответы в строках"),
      "Процент баллов: 100 × " + std::to_string(s.points) + " / " + std::to_string(s.maximum) +
          " = " + std::to_string(s.percent) +
          " (до целого, половина округляется от нуля; 0, если наибольших баллов нет).",
  };
  // Present only when ReadScore found a table's mark in the bank's comment. The arrow leads from
  // the percent of points to the recomputed score, not to the stored one, so that the next line
  // can compare the two.
  if (!s.table.empty())
    lines.push_back("Перевод по таблице " + s.table + " для кода предмета " +
                    std::to_string(s.code) + " при доле верных ответов " +
                    std::to_string(s.correct_percent) + "% (" + std::to_string(s.mark) + " из " +
                    std::to_string(s.counter) + "): " + std::to_string(s.percent) + " → " +
                    std::to_string(s.recomputed) + ".");
  lines.push_back("Балл в протоколе (Ball): " + std::to_string(s.ball) +
                  (s.recomputed == s.ball ? ". Расчёт по правилам станции даёт то же."
                                          : ". Расчёт по правилам станции даёт " +
                                                std::to_string(s.recomputed) + " — НЕ СХОДИТСЯ."));
  return lines;
}

}  // namespace kvizor::tool
