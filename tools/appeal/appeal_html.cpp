// The appeal as one printable page: pictures inline, no scripts, a place
// for the commission's signatures.
#include <string>
#include <vector>

#include "appeal/appeal_output.h"
#include "common/cli.h"
#include "common/html_text.h"

namespace kvizor::tool {
namespace {

// Each position is a tbody of its own, so break-inside keeps its figures and picture on one sheet,
// and table-header-group repeats the column titles on each printed page. The off.today rule
// repeats the red of off because the later today rule would otherwise turn such a row yellow.
const char kStyle[] = R"(
@page{size:A4 landscape;margin:12mm}
body{font-family:"DejaVu Sans",Arial,sans-serif;font-size:12px;margin:20px;color:#111;background:#fff}
h1{font-size:20px;margin:0 0 8px}h2{font-size:15px;margin:20px 0 6px;border-bottom:1px solid #444}
table.info td{padding:1px 12px 1px 0}table.info td:first-child{color:#444}
table.rows{border-collapse:collapse;width:100%}
table.rows th,table.rows td{border:1px solid #777;padding:3px 5px;vertical-align:top}
table.rows th{background:#e8e8e8;font-weight:bold}
table.rows tbody{border-top:2px solid #222}
td.num{text-align:right;white-space:nowrap}td.text{font-family:"DejaVu Sans Mono",monospace}
tbody.off td{background:#f8d0d0}tbody.today td{background:#fff1b8}tbody.off.today td{background:#f8d0d0}
td.shown{border-top:none;padding:4px 5px 8px}
.note{font-weight:bold;color:#900}
.picture{background:#f0f0f0;display:inline-block;padding:4px}
.picture img{max-width:100%;display:block}
.alert{border:2px solid #900;padding:6px 10px;margin:10px 0;color:#900;font-weight:bold}
table.result td{padding:1px 16px 1px 0}table.result td.value{font-family:"DejaVu Sans Mono",monospace;white-space:pre}
table.legend td{padding:2px 12px 2px 0;vertical-align:top}table.legend td:first-child{font-weight:bold;white-space:nowrap}
.signatures{margin-top:28px;break-inside:avoid}
.signatures p{margin:22px 0 0}.line{display:inline-block;border-bottom:1px solid #000;width:220px}
@media print{body{margin:0}tbody,.alert{break-inside:avoid}thead{display:table-header-group}}
)";

// Escapes the text but puts the class name in as it is, so kind has to be a plain class name; null
// leaves the attribute out.
std::string Cell(const std::string& text, const char* kind = nullptr) {
  return std::string(kind ? "<td class=\"" + std::string(kind) + "\">" : "<td>") +
         HtmlEscape(text) + "</td>";
}

// The name and the extra time get a row only when the record has them. The last row is always
// there, so the reader can tell whether the variants were checked at all.
std::string Info(const Appeal& appeal) {
  std::string out = "<table class=\"info\">";
  const auto row = [&](const std::string& title, const std::string& value) {
    out += "<tr><td>" + HtmlEscape(title) + "</td><td>" + HtmlEscape(value) + "</td></tr>";
  };
  row("Предмет", std::to_string(appeal.subject) + ": " + appeal.comment);
  if (!appeal.name.empty()) row("Участник", appeal.name);
  if (appeal.extra_ms) row("Дополнительное время", DurationText(*appeal.extra_ms));
  row("Варианты проверены по банку", appeal.replayed ? "да" : "нет (банк не указан)");
  return out + "</table>\n";
}

// Adds the closing full stop itself, so the notices are expected without one. Without notices the
// result is empty and the page shows no box.
std::string Alerts(const Appeal& appeal) {
  std::string out;
  for (const std::string& notice : AppealNotices(appeal))
    out += "<div class=\"alert\">" + HtmlEscape(notice) + ".</div>\n";
  return out;
}

// The variant's picture under its row, at the size the examinee saw it.
std::string PictureRow(const AppealRow& row, const AppealPictures& pictures, int columns) {
  // Pictures are looked up by task and variant, not by position, so rows with the same pair share
  // one entry. The order of the pair must match the one used when the maps were filled.
  const std::pair key{row.task, row.variant};
  std::string cell;
  if (const auto it = pictures.uris.find(key); it != pictures.uris.end()) {
    cell = "<div class=\"picture\"><img alt=\"задание " + std::to_string(row.task) + " вариант " +
           std::to_string(row.variant) + "\" src=\"" + it->second + "\"></div>";
  } else {
    // A variant may be in neither map, for example when its number is outside the bank; the
    // general wording then stands in for the reason.
    const auto problem = pictures.problems.find(key);
    cell = "<span class=\"note\">" +
           HtmlEscape(problem == pictures.problems.end() ? "нет рисунка" : problem->second) +
           "</span>";
  }
  // The cell has to span the whole table: 12 columns with the bank, the ten fixed ones plus the
  // rule and the notes.
  return "<tr><td class=\"shown\" colspan=\"" + std::to_string(columns) + "\">" + cell +
         "</td></tr>";
}

// One position: its figures and, with the bank, its picture below them,
// kept together on paper.
std::string Position(const Appeal& appeal, const AppealRow& row, const AppealPictures& pictures,
                     int columns) {
  std::string notes;
  for (const std::string& note : RowNotes(row))
    notes += "<div class=\"note\">" + HtmlEscape(note) + "</div>";
  // The two marks are independent, so the tbody may carry no class, one, or "off today". The space
  // is added only when "off" is already there.
  std::string classes = row.VariantByRule() == false ? "off" : "";
  if (row.ScoredOtherwiseToday()) classes += classes.empty() ? "today" : " today";
  // The cells follow the order of the titles in Rows; a column added or moved in one place must be
  // changed in the other too. A position without a key shows a dash instead of an empty cell.
  std::string out = (classes.empty() ? "<tbody><tr>" : "<tbody class=\"" + classes + "\"><tr>") +
                    Cell(std::to_string(row.position), "num") +
                    Cell(std::to_string(row.clip), "num") + Cell(std::to_string(row.task), "num") +
                    Cell(std::to_string(row.variant), "num") + Cell(ResponseText(row), "text") +
                    Cell(row.key.empty() ? "—" : row.key, "text") +
                    Cell(row.correct ? "да" : "нет") + Cell(SecondsText(row.time_ms), "num") +
                    Cell(std::to_string(row.shown), "num") + Cell(row.marked ? "да" : "");
  // This cell exists under the same condition as its title in Rows, otherwise the notes would
  // slide under the wrong heading.
  if (appeal.replayed) out += Cell(row.VariantByRule() == true ? "да" : "НЕТ");
  out += "<td>" + notes + "</td></tr>";
  // A second row inside the same tbody, so the row's colour and the page-break rule cover the
  // picture as well.
  if (appeal.replayed) out += PictureRow(row, pictures, columns);
  return out + "</tbody>\n";
}

// The list of titles also sets the width of the picture rows: its size is passed on as the column
// count, so a new title widens them by itself. Titles are fixed literals and go in unescaped.
std::string Rows(const Appeal& appeal, const AppealPictures& pictures) {
  std::vector<std::string> titles = {"Позиция", "Клип",  "Задание", "Вариант", "Ответ",
                                     "Ключ",    "Верно", "Секунд",  "Показов", "Отмечено"};
  // Pushed before the notes title, which keeps the notes in the last column with and without the
  // bank.
  if (appeal.replayed) titles.push_back("По правилу");
  titles.push_back("Замечания");
  std::string out = "<table class=\"rows\"><thead><tr>";
  for (const std::string& title : titles) out += "<th>" + title + "</th>";
  out += "</tr></thead>\n";
  for (const AppealRow& row : appeal.rows)
    out += Position(appeal, row, pictures, static_cast<int>(titles.size()));
  return out + "</table>\n";
}

std::string Events(const std::vector<std::string>& events) {
  // No events means no heading either, rather than an empty section.
  if (events.empty()) return "";
  std::string out = "<h2>События сеанса</h2><ul class=\"events\">";
  for (const std::string& event : events) out += "<li>" + HtmlEscape(event) + "</li>";
  return out + "</ul>\n";
}

// Shows the same score twice: first as title and value pairs, then as a numbered list of the steps
// behind it, in the order ScoreWorking returns them. The value cells keep their spaces because the
// style sets white-space to pre.
std::string Score(const AppealScore& score) {
  std::string out = "<h2>Результат, как его показало окно результата</h2><table class=\"result\">";
  for (const auto& [title, value] : ResultWindowLines(score))
    out += "<tr><td>" + HtmlEscape(title) + "</td><td class=\"value\">" + HtmlEscape(value) +
           "</td></tr>";
  out += "</table>\n<h2>Как получен балл</h2><ol class=\"working\">";
  for (const std::string& line : ScoreWorking(score)) out += "<li>" + HtmlEscape(line) + "</li>";
  return out + "</ol>\n";
}

// Takes the replayed flag so that the explanations can follow the columns Rows prints. The full
// stop after each text is added here.
std::string Legend(bool replayed) {
  std::string out = "<h2>Пояснения к столбцам</h2><table class=\"legend\">";
  for (const auto& [title, text] : AppealLegend(replayed))
    out += "<tr><td>" + HtmlEscape(title) + "</td><td>" + HtmlEscape(text) + ".</td></tr>";
  return out + "</table>\n";
}

// The hidden words "Члены комиссии" still take up their width, so the second member's line starts
// exactly under the first. Inline widths override the 220px of the line class where a longer or
// shorter blank is needed.
const char kSignatures[] =
    "<div class=\"signatures\"><h2>Решение апелляционной комиссии</h2>"
    "<p>Решение: <span class=\"line\" style=\"width:520px\"></span></p>"
    "<p>Председатель комиссии <span class=\"line\"></span> / <span class=\"line\"></span> /</p>"
    "<p>Члены комиссии <span class=\"line\"></span> / <span class=\"line\"></span> /</p>"
    "<p><span style=\"visibility:hidden\">Члены комиссии</span> <span class=\"line\"></span> / "
    "<span class=\"line\"></span> /</p>"
    "<p>С решением ознакомлен(а) <span class=\"line\"></span> Дата <span class=\"line\" "
    "style=\"width:120px\"></span></p></div>\n";

}  // namespace

// Joins the sections in reading order into one self-contained document and returns it; writing it
// out is left to the caller. The title is escaped at both places it is used, the browser tab and
// the heading. The page declares UTF-8, so the texts put into it must be in that encoding.
// Pictures may be empty when no bank was given, since Position then adds no picture rows.
std::string AppealHtml(const Appeal& appeal, const AppealPictures& pictures) {
  const std::string title = "Апелляция. " + SessionTitle(appeal);
  return "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\"><title>" +
         HtmlEscape(title) + "</title><style>" + kStyle + "</style></head><body>\n<h1>" +
         HtmlEscape(title) + "</h1>\n" + Info(appeal) + Alerts(appeal) + Rows(appeal, pictures) +
         Events(appeal.events) + Score(appeal.score) + Legend(appeal.replayed) + kSignatures +
         "</body></html>\n";
}

}  // namespace kvizor::tool
