// The appeal as plain text: a table by positions, the notes on positions,
// the result window's figures and their working, and a legend.
#include <string>

#include "appeal/appeal_output.h"
#include "common/cli.h"

namespace kvizor::tool {
namespace {

// Counts UTF-8 characters rather than bytes, skipping continuation bytes, whose top bits are 10.
// "да" takes four bytes and has width 2; with size() the Cyrillic columns would not line up.
std::size_t Width(const std::string& utf8) {
  std::size_t width = 0;
  for (const char c : utf8) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return width;
}

// The lengths are unsigned, so the comparison comes before the subtraction. Text wider than asked
// is returned whole, never cut.
std::string Padded(const std::string& utf8, std::size_t width) {
  const std::size_t have = Width(utf8);
  return utf8 + std::string(have < width ? width - have : 0, ' ');
}

std::string Header(const Appeal& appeal) {
  std::string out = "Апелляция. " + SessionTitle(appeal) + "\nПредмет " +
                    std::to_string(appeal.subject) + ": " + appeal.comment + "\n";
  if (!appeal.name.empty()) out += "Участник: " + appeal.name + "\n";
  if (appeal.extra_ms) out += "Дополнительное время: " + DurationText(*appeal.extra_ms) + "\n";
  for (const std::string& notice : AppealNotices(appeal)) out += "ВНИМАНИЕ: " + notice + ".\n";
  return out + "\n";
}

// Cells are gathered first and printed second, because a column's width is known only after its
// longest cell has been seen.
std::string Table(const Appeal& appeal) {
  std::vector<std::vector<std::string>> cells = {{"Позиция", "Клип", "Задание", "Вариант", "Ответ",
                                                  "Ключ", "Верно", "Секунд", "Показов",
                                                  "Отмечено"}};
  if (appeal.replayed) cells[0].push_back("По правилу");
  for (const AppealRow& row : appeal.rows) {
    cells.push_back({std::to_string(row.position), std::to_string(row.clip),
                     std::to_string(row.task), std::to_string(row.variant), ResponseText(row),
                     row.key.empty() ? "—" : row.key, row.correct ? "да" : "нет",
                     SecondsText(row.time_ms), std::to_string(row.shown), row.marked ? "да" : ""});
    // The header and the rows get this extra cell under the same condition. The widths are sized
    // from the header line, so a row with more cells than the header would index past them.
    if (appeal.replayed) cells.back().push_back(row.VariantByRule() == true ? "да" : "НЕТ");
  }
  std::vector<std::size_t> widths(cells[0].size(), 0);
  for (const auto& line : cells)
    for (std::size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], Width(line[i]));
  std::string out;
  for (const auto& line : cells) {
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) text += Padded(line[i], widths[i] + 2);
    // Padding after the last filled cell is dropped, so an unmarked row does not end in blanks.
    out += text.substr(0, text.find_last_not_of(' ') + 1) + "\n";
  }
  return out;
}

// A row can give several lines, one for each note. The leading blank line appears only if there is
// a note, so an orderly session shows no empty section.
std::string Notes(const Appeal& appeal) {
  std::string out;
  for (const AppealRow& row : appeal.rows)
    for (const std::string& note : RowNotes(row))
      out += "Позиция " + std::to_string(row.position) + ": " + note + ".\n";
  return out.empty() ? out : "\n" + out;
}

// A record without a log gives an empty string, heading included.
std::string Events(const std::vector<std::string>& events) {
  std::string out = events.empty() ? "" : "\nСобытия сеанса:\n";
  for (const std::string& event : events) out += "  " + event + "\n";
  return out;
}

std::string Score(const AppealScore& score) {
  std::string out = "\nОкно результата показало:\n";
  // The titles are padded to 32 characters so that the values line up. A title longer than that
  // would run straight into its value.
  for (const auto& [title, value] : ResultWindowLines(score))
    out += "  " + Padded(title, 32) + value + "\n";
  out += "Как получен балл:\n";
  for (const std::string& line : ScoreWorking(score)) out += "  " + line + "\n";
  return out;
}

// Adds the full stop itself, so the legend texts are kept without one at the end.
std::string Legend(bool replayed) {
  std::string out = "\nПояснения к столбцам:\n";
  for (const auto& [title, text] : AppealLegend(replayed))
    out += "  " + title + " — " + text + ".\n";
  return out;
}

}  // namespace

// The header carries the notices, so what needs attention stands above the table. The same
// replayed flag goes to the table and the legend, which keeps the column and its explanation
// together.
std::string AppealText(const Appeal& appeal) {
  return Header(appeal) + Table(appeal) + Notes(appeal) + Events(appeal.events) +
         Score(appeal.score) + Legend(appeal.replayed);
}

}  // namespace kvizor::tool
