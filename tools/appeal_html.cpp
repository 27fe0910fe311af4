// The appeal as one printable page: pictures inline, no scripts, a place
// for the commission's signatures.
#include <string>

#include "appeal_output.h"
#include "html_text.h"
#include "report_json.h"

namespace kvizor::tool {
namespace {

// Builds the appeal as a single HTML string, with the style sheet and pictures embedded in it.
// AppealHtml joins the parts in reading order: facts about the session, alerts, the table of
// positions, the score with its working, the column legend and the signature block. The helpers
// keep no shared state; they take the Appeal or a part of it and return finished markup. The
// replayed flag decides whether the picture and rule columns exist, and it has to steer the
// headings, the cells and the legend alike.
const char kStyle[] = R"(
@page{size:A4;margin:14mm}
body{font-family:"DejaVu Sans",Arial,sans-serif;font-size:12px;margin:20px;color:#111;background:#fff}
h1{font-size:20px;margin:0 0 8px}h2{font-size:15px;margin:20px 0 6px;border-bottom:1px solid #444}
table.info td{padding:1px 12px 1px 0}table.info td:first-child{color:#444}
table.rows{border-collapse:collapse;width:100%}
table.rows th,table.rows td{border:1px solid #777;padding:3px 5px;vertical-align:top}
table.rows th{background:#e8e8e8;font-weight:bold}
td.num{text-align:right;white-space:nowrap}td.text{font-family:"DejaVu Sans Mono",monospace}
tr.off{background:#f8d0d0}tr.today{background:#fff1b8}tr.off.today{background:#f8d0d0}
.note{font-weight:bold;color:#900}
.picture{background:#f0f0f0;display:inline-block;padding:4px}
.picture img{max-width:300px;max-height:220px;display:block}
.alert{border:2px solid #900;padding:6px 10px;margin:10px 0;color:#900;font-weight:bold}
table.result td{padding:1px 16px 1px 0}table.result td.value{font-family:"DejaVu Sans Mono",monospace;white-space:pre}
dl.legend dt{font-weight:bold;float:left;clear:left;width:110px}dl.legend dd{margin:0 0 4px 120px}
.signatures{margin-top:28px;break-inside:avoid}
.signatures p{margin:22px 0 0}.line{display:inline-block;border-bottom:1px solid #000;width:220px}
@media print{body{margin:0}tr,.picture,.alert{break-inside:avoid}thead{display:table-header-group}}
)";

// The text is escaped here, so callers pass it raw; escaping it beforehand would show the entities
// on the page. The kind goes into the class attribute as it stands, so it should be a plain class
// name from kStyle, such as "num". A null kind leaves the attribute out.
std::string Cell(const std::string& text, const char* kind = nullptr) {
  return std::string(kind ? "<td class=\"" + std::string(kind) + "\">" : "<td>") +
         HtmlEscape(text) + "</td>";
}

// The lambda appends to out by reference and escapes both columns, so rows appear in the order of
// the calls below.
std::string Info(const Appeal& appeal) {
  std::string out = "<table class=\"info\">";
  const auto row = [&](const std::string& title, const std::string& value) {
    out += "<tr><td>" + HtmlEscape(title) + "</td><td>" + HtmlEscape(value) + "</td></tr>";
  };
  row("Предмет", std::to_string(appeal.subject) + ": " + appeal.comment);
  if (!appeal.name.empty()) row("Участник", appeal.name);
  // Tests whether a value is present, not its size: extra time that is set to zero still gets its
  // row.
  if (appeal.extra_minutes)
    row("Дополнительное время", FormatNumber(*appeal.extra_minutes, 2) + " мин");
  row("Варианты проверены по банку", appeal.replayed ? "да" : "нет (банк не указан)");
  return out + "</table>\n";
}

// One pass over the rows gathers both counts, and a row may add to both. An alert appears only
// when it has something to report, so an appeal with no findings returns an empty string.
std::string Alerts(const Appeal& appeal) {
  int off = 0, today = 0;
  for (const AppealRow& row : appeal.rows) {
    // The comparison adds 1 or 0, so off ends up as the number of rows whose VariantByRule()
    // equals false. Row tests the same condition for the "off" class, so the number in the alert
    // matches the rows painted that way.
    off += row.VariantByRule() == false;
    today += row.ScoredOtherwiseToday();
  }
  std::string out;
  if (off > 0)
    out += "<div class=\"alert\">Не тот вариант, что даёт правило станции, на позициях: " +
           std::to_string(off) + ".</div>\n";
  if (today > 0)
    out += "<div class=\"alert\">По нынешнему правилу оценки иначе оценены бы позиции: " +
           std::to_string(today) + ".</div>\n";
  // This alert is about the total and does not depend on the two counts above; it can be the only
  // one on the page.
  if (appeal.score.recomputed != appeal.score.ball)
    out +=
        "<div class=\"alert\">Балл в протоколе не сходится с расчётом по правилам "
        "станции.</div>\n";
  return out;
}

// Looks the picture up by task and variant together, since a variant number repeats from task to
// task. A ready image wins; failing that the recorded problem is shown, and a pair found in
// neither map gets a fixed phrase. The URI is placed in the quoted src attribute unchanged, so it
// must already be valid there.
std::string PictureCell(const AppealRow& row, const AppealPictures& pictures) {
  const std::pair key{row.task, row.variant};
  if (const auto it = pictures.uris.find(key); it != pictures.uris.end())
    return "<td><div class=\"picture\"><img alt=\"задание " + std::to_string(row.task) +
           " вариант " + std::to_string(row.variant) + "\" src=\"" + it->second + "\"></div></td>";
  const auto problem = pictures.problems.find(key);
  return "<td class=\"note\">" +
         HtmlEscape(problem == pictures.problems.end() ? "нет рисунка" : problem->second) + "</td>";
}

// The cells must come out in the same order and number as the headings written by Rows, including
// the two that depend on replayed. Adding a column means changing both functions, and the legend
// too.
std::string Row(const Appeal& appeal, const AppealRow& row, const AppealPictures& pictures) {
  std::string notes;
  for (const std::string& note : {RuleNote(row), TodayNote(row)})
    if (!note.empty()) notes += "<div class=\"note\">" + HtmlEscape(note) + "</div>";
  // Yields "off", "today" or "off today". For the last, kStyle has a tr.off.today rule: the two
  // single-class rules weigh the same, so without it the later tr.today colour would hide the
  // "off" one.
  std::string classes = row.VariantByRule() == false ? "off" : "";
  if (row.ScoredOtherwiseToday()) classes += classes.empty() ? "today" : " today";
  std::string out = (classes.empty() ? "<tr>" : "<tr class=\"" + classes + "\">") +
                    Cell(std::to_string(row.position), "num") +
                    Cell(std::to_string(row.clip), "num") + Cell(std::to_string(row.task), "num") +
                    Cell(std::to_string(row.variant), "num");
  if (appeal.replayed) out += PictureCell(row, pictures);
  // An empty key is printed as a dash, so that the cell does not look like a lost value.
  out += Cell(ResponseText(row), "text") + Cell(row.key.empty() ? "—" : row.key, "text") +
         Cell(row.correct ? "да" : "нет") + Cell(SecondsText(row.time_ms), "num") +
         Cell(std::to_string(row.shown), "num") + Cell(row.marked ? "да" : "");
  if (appeal.replayed) out += Cell(row.VariantByRule() == true ? "да" : "НЕТ");
  return out + "<td>" + notes + "</td></tr>\n";
}

// The headings sit in their own thead because the print rules in kStyle show it as a header group,
// which lets a browser repeat them on each printed page.
std::string Rows(const Appeal& appeal, const AppealPictures& pictures) {
  std::string out =
      "<table class=\"rows\"><thead><tr><th>Позиция</th><th>Клип</th><th>Задание</th>"
      "<th>Вариант</th>";
  if (appeal.replayed) out += "<th>Рисунок</th>";
  out +=
      "<th>Ответ</th><th>Ключ</th><th>Верно</th><th>Секунд</th><th>Показов</th><th>Отмечено</th>";
  if (appeal.replayed) out += "<th>По правилу</th>";
  out += "<th>Замечания</th></tr></thead><tbody>\n";
  for (const AppealRow& row : appeal.rows) out += Row(appeal, row, pictures);
  return out + "</tbody></table>\n";
}

std::string Score(const AppealScore& score) {
  std::string out = "<h2>Результат, как его показало окно результата</h2><table class=\"result\">";
  // The value cells are styled with preserved white space and a monospaced font, so spacing inside
  // the values of ResultWindowLines survives on the page.
  for (const auto& [title, value] : ResultWindowLines(score))
    out += "<tr><td>" + HtmlEscape(title) + "</td><td class=\"value\">" + HtmlEscape(value) +
           "</td></tr>";
  out += "</table>\n<h2>Как получен балл</h2><ol class=\"working\">";
  for (const std::string& line : ScoreWorking(score)) out += "<li>" + HtmlEscape(line) + "</li>";
  return out + "</ol>\n";
}

std::string Legend(bool replayed) {
  std::string out = "<h2>Пояснения к столбцам</h2><dl class=\"legend\">";
  // The full stop is added here, so the texts of AppealLegend have to come without one of their
  // own.
  for (const auto& [title, text] : AppealLegend(replayed))
    out += "<dt>" + HtmlEscape(title) + "</dt><dd>" + HtmlEscape(text) + ".</dd>";
  return out + "</dl>\n";
}

// The hidden words in the second members' line still take up their width, which puts its signature
// line directly under the one above.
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

std::string AppealHtml(const Appeal& appeal, const AppealPictures& pictures) {
  // Built once and used for both the document title and the heading, so the two cannot differ.
  const std::string title = "Апелляция. " + SessionTitle(appeal);
  return "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\"><title>" +
         HtmlEscape(title) + "</title><style>" + kStyle + "</style></head><body>\n<h1>" +
         HtmlEscape(title) + "</h1>\n" + Info(appeal) + Alerts(appeal) + Rows(appeal, pictures) +
         Score(appeal.score) + Legend(appeal.replayed) + kSignatures + "</body></html>\n";
}

}  // namespace kvizor::tool
