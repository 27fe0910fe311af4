// The item analysis as one HTML page that opens offline: inline CSS and SVG,
// no scripts.
#include <algorithm>
#include <string>

#include "authors/report_json.h"
#include "authors/scatter_labels.h"
#include "common/cli.h"
#include "common/html_text.h"

namespace kvizor::tool {
namespace {

// The class names must match those the functions below write into the page. The class "look" tints
// a table row and turns a scatter dot red, both for tasks that TaskConcerns has something to say
// about.
const char kStyle[] = R"(
body{font-family:"DejaVu Sans",Arial,sans-serif;margin:24px;color:#222;background:#fff}
h1{font-size:22px}h2{font-size:18px;margin-top:32px;border-bottom:2px solid #36c}
.summary td{padding:2px 12px 2px 0}.summary td:first-child{color:#555}
.charts{display:flex;gap:32px;flex-wrap:wrap;margin:12px 0}
.charts figure{margin:0}.charts figcaption{font-size:13px;color:#555}
table.tasks{border-collapse:collapse;font-size:13px}
table.tasks th,table.tasks td{border:1px solid #ccc;padding:3px 6px;vertical-align:top}
table.tasks th{background:#eef}
table.tasks tr.look{background:#fde2e2}
td.num{text-align:right}td.answers{white-space:nowrap}.concern{color:#b00;font-weight:bold}
img.thumb{max-width:160px;max-height:120px;border:1px solid #999}
.bar{fill:#36c}.dot{fill:#36c}.dot.look{fill:#d22}.zone{fill:#fde2e2}
svg text{font-size:11px;fill:#333}.leader{stroke:#999;stroke-width:0.5}
.note{color:#b00}
)";

// A dash keeps a figure that could not be computed apart from a real zero.
std::string Figure(std::optional<double> value, int decimals) {
  return value ? FormatNumber(*value, decimals) : "—";
}

// Alpha and the error of measurement may be missing and so go through Figure, while the counts and
// score figures are written directly.
std::string Summary(const BankStats& bank) {
  const std::pair<const char*, std::string> rows[] = {
      {"Сеансов", std::to_string(bank.sessions)},
      {"Из них с дополнительным временем", std::to_string(bank.extra_time_sessions)},
      {"Балл: среднее", FormatNumber(bank.score_mean, 1)},
      {"Балл: медиана", FormatNumber(bank.score_median, 1)},
      {"Балл: стандартное отклонение", FormatNumber(bank.score_sd, 1)},
      {"Надёжность (альфа Кронбаха)", Figure(bank.alpha, 2)},
      {"Стандартная ошибка измерения (верных ответов)", Figure(bank.sem, 2)}};
  std::string out = "<table class=\"summary\">";
  for (const auto& [title, value] : rows)
    out += std::string("<tr><td>") + title + "</td><td>" + value + "</td></tr>";
  return out + "</table>\n";
}

std::string Histogram(const std::array<int, 10>& bins) {
  // At least 1, so that ten empty bins do not lead to a division by zero.
  const int highest = std::max(1, *std::max_element(bins.begin(), bins.end()));
  std::string out = "<figure><svg class=\"histogram\" width=\"360\" height=\"200\">";
  for (int i = 0; i < 10; ++i) {
    // The fullest bin is 150 high and all bars stand on y = 170. Integer division rounds down:
    // with 8 as the highest, a bin of 3 is 3 * 150 / 8 = 56 high, its top is at 114 and its count
    // is written at 109. Bars start 33 apart and are 29 wide, which leaves a gap of 4.
    const int height = bins[i] * 150 / highest, x = 20 + i * 33;
    out += "<rect class=\"bar\" x=\"" + std::to_string(x) + "\" y=\"" +
           std::to_string(170 - height) + "\" width=\"29\" height=\"" + std::to_string(height) +
           "\"/><text x=\"" + std::to_string(x + 8) + "\" y=\"" + std::to_string(165 - height) +
           "\">" + std::to_string(bins[i]) + "</text><text x=\"" + std::to_string(x + 2) +
           "\" y=\"186\">" + std::to_string(i * 10) + "</text>";
  }
  return out + "</svg><figcaption>Распределение баллов (интервалы по 10)</figcaption></figure>\n";
}

// Why a scatter has no dots: discrimination needs three sessions that saw a
// task, and answers that are not all alike.
std::string EmptyScatterNote(const BankStats& bank) {
  if (bank.sessions < 3)
    return "Точек нет: различающая способность считается не меньше чем по трём сеансам, а их " +
           std::to_string(bank.sessions) + ".";
  return "Точек нет: ни одно задание не показано трём сеансам с несовпадающими ответами.";
}

// A task's number beside its dot, moved up or down out of other labels' way
// with a thin line back to the dot.
std::string DotLabelSvg(const DotLabel& dot, const LabelBox& box) {
  std::string out;
  const double middle = box.y + box.height / 2;
  // A label close to its dot needs no line. With a box 12 high and a dot at y = 100, middles from
  // 82 to 112 go without one; the span is wider upwards than downwards.
  if (middle < dot.dot_y - box.height * 1.5 || middle > dot.dot_y + box.height) {
    // The line meets the side of the label that faces the dot: the left edge when the label stands
    // to the right, otherwise the right edge.
    const double end = box.x > dot.dot_x ? box.x : box.x + box.width;
    out += "<line class=\"leader\" x1=\"" + FormatNumber(dot.dot_x, 1) + "\" y1=\"" +
           FormatNumber(dot.dot_y, 1) + "\" x2=\"" + FormatNumber(end, 1) + "\" y2=\"" +
           FormatNumber(middle, 1) + "\"/>";
  }
  // SVG sets text by its baseline, so y is taken near the bottom of the box, not at its top.
  return out + "<text x=\"" + FormatNumber(box.x, 1) + "\" y=\"" +
         FormatNumber(box.y + box.height - 2, 1) + "\">" + dot.text + "</text>";
}

// Facility 0..100 across, discrimination -1..1 up; the zones to look at shaded.
std::string Scatter(const BankStats& bank) {
  constexpr double kWidth = 350, kHeight = 200;
  // Facility 0 to 100 becomes x from 30 to 330. Discrimination is turned over, since y grows
  // downwards in SVG: 1 is at 10 and -1 at 170. A task with 50 and 0.2 lands at (180, 74).
  const auto x = [](double facility) { return 30 + facility * 3; };
  const auto y = [](double discrimination) { return 90 - discrimination * 80; };
  // The shaded zones repeat the limits in TaskConcerns: x from 30 to 90 is facility below 20, x
  // from 300 to 330 is facility above 90, and y from 74 down is discrimination below 0.2. A limit
  // changed there has to be changed here too.
  std::string out =
      "<figure><svg class=\"scatter\" width=\"350\" height=\"200\">"
      "<rect class=\"zone\" x=\"30\" y=\"10\" width=\"60\" height=\"160\"/>"
      "<rect class=\"zone\" x=\"300\" y=\"10\" width=\"30\" height=\"160\"/>"
      "<rect class=\"zone\" x=\"30\" y=\"" +
      FormatNumber(y(0.2), 1) + "\" width=\"300\" height=\"" + FormatNumber(170 - y(0.2), 1) +
      "\"/>"
      "<line x1=\"30\" y1=\"90\" x2=\"330\" y2=\"90\" stroke=\"#999\"/>"
      "<line x1=\"30\" y1=\"10\" x2=\"30\" y2=\"170\" stroke=\"#999\"/>"
      "<text x=\"2\" y=\"14\">1</text><text x=\"2\" y=\"94\">0</text><text x=\"2\" "
      "y=\"174\">-1</text>"
      "<text x=\"26\" y=\"186\">0</text><text x=\"170\" y=\"186\">50</text>"
      "<text x=\"316\" y=\"186\">100</text>";
  std::vector<DotLabel> dots;
  for (const TaskStats& task : bank.tasks) {
    // Without both figures a task has no place on the chart; it still has its row in the table.
    if (!task.facility || !task.discrimination) continue;
    // A red dot may lie outside the shaded zones, because TaskConcerns also reports a choice
    // nobody picked.
    const std::string look = TaskConcerns(task).empty() ? "dot" : "dot look";
    const double cx = x(*task.facility), cy = y(*task.discrimination);
    out += "<circle class=\"" + look + "\" cx=\"" + FormatNumber(cx, 1) + "\" cy=\"" +
           FormatNumber(cy, 1) + "\" r=\"" + FormatNumber(kDotRadius, 0) + "\"/>";
    dots.push_back({std::to_string(task.task), cx, cy});
  }
  // Labels are placed once all dots are known, since each has to make way for the others. The loop
  // pairs boxes[i] with dots[i], so both must keep the same order and length. Drawing the labels
  // after all the circles keeps the text on top.
  const std::vector<LabelBox> boxes = PlaceLabels(dots, kWidth, kHeight);
  for (std::size_t i = 0; i < dots.size(); ++i) out += DotLabelSvg(dots[i], boxes[i]);
  out +=
      "</svg><figcaption>Трудность (лёгкость, %) и различающая способность "
      "заданий";
  // The note belongs to the caption, which is why the caption is closed only after it.
  if (dots.empty()) out += "<br><span class=\"note\">" + EmptyScatterNote(bank) + "</span>";
  return out + "</figcaption></figure>\n";
}

// One line for each variant, such as "2: 14 / 57%" for variant 2 shown 14 times; a missing
// facility puts a dash before the percent sign.
std::string Variants(const std::vector<VariantStats>& variants) {
  std::string out;
  for (const VariantStats& v : variants)
    out += std::to_string(v.variant) + ": " + std::to_string(v.presented) + " / " +
           Figure(v.facility, 0) + "%<br>";
  return out;
}

// An empty response gets words of its own instead of empty quotes. The others are escaped, as a
// typed answer can hold characters that HTML would read as markup.
std::string Responses(const std::vector<ResponseCount>& counts) {
  std::string out;
  for (const ResponseCount& count : counts)
    out += (count.response.empty() ? std::string("нет ответа")
                                   : "«" + HtmlEscape(count.response) + "»") +
           ": " + std::to_string(count.count) + "<br>";
  return out;
}

// An empty thumbnail leaves out the picture cell itself, not just the image, so within one table
// it has to be empty for every row or for none, in step with the header.
std::string TaskRow(const TaskStats& task, const std::string& thumbnail) {
  const auto concerns = TaskConcerns(task);
  std::string notes;
  for (const std::string& concern : concerns)
    notes += "<div class=\"concern\">" + concern + "</div>";
  return std::string(concerns.empty() ? "<tr>" : "<tr class=\"look\">") + "<td class=\"num\">" +
         std::to_string(task.task) + "</td>" +
         (thumbnail.empty() ? ""
                            : "<td><img class=\"thumb\" alt=\"\" src=\"" + thumbnail + "\"></td>") +
         "<td class=\"num\">" + std::to_string(task.presented) + "</td><td class=\"num\">" +
         Figure(task.facility, 1) + "</td><td class=\"num\">" + Figure(task.sd, 2) +
         "</td><td class=\"num\">" + Figure(task.discrimination, 2) + "</td><td class=\"num\">" +
         Figure(task.mean_time_s, 0) + "</td><td>" + Variants(task.variants) +
         "</td><td class=\"answers\">" + Responses(task.responses) + "</td><td>" + notes +
         "</td></tr>\n";
}

// A null map means a table without the picture column; the header and the rows both go by it.
std::string TaskTable(const BankStats& bank, const std::map<int, std::string>* thumbnails) {
  std::string out = "<table class=\"tasks\"><tr><th>№</th>";
  if (thumbnails) out += "<th>Рисунок</th>";
  out +=
      "<th>Показано</th><th>Лёгкость, %</th><th>Ст. откл.</th><th>Различение</th>"
      "<th>Время, с</th><th>Варианты: показан / лёгкость</th><th>Ответы</th>"
      "<th>Обратить внимание</th></tr>\n";
  for (const TaskStats& task : bank.tasks) {
    std::string thumbnail;
    if (thumbnails) {
      const auto it = thumbnails->find(task.task);
      // A task with no picture in the map gets an empty data URI. An empty string here would make
      // TaskRow drop the cell and shift the rest of the row one column to the left.
      thumbnail = it == thumbnails->end() ? "data:," : it->second;
    }
    out += TaskRow(task, thumbnail);
  }
  return out + "</table>\n";
}

std::string BankSection(const BankStats& bank, const Thumbnails& thumbnails) {
  // The pictures belong to one bank, so every other section gets a null map. The check on by_task
  // matters when no bank was given: both names are then empty and would match a bank whose own
  // subject and comment are empty.
  const bool pictured = bank.subject == thumbnails.subject && bank.comment == thumbnails.comment &&
                        !thumbnails.by_task.empty();
  return "<section class=\"bank\"><h2>Предмет " + HtmlEscape(bank.subject) + ": " +
         HtmlEscape(bank.comment) + "</h2>\n" + Summary(bank) + "<div class=\"charts\">" +
         Histogram(bank.histogram) + Scatter(bank) + "</div>\n" +
         TaskTable(bank, pictured ? &thumbnails.by_task : nullptr) + "</section>\n";
}

// With nothing skipped even the heading is left out. File names and reasons come from outside the
// page and are escaped.
std::string SkippedList(const std::vector<SkippedFile>& skipped) {
  if (skipped.empty()) return "";
  std::string out = "<h2>Пропущенные файлы</h2><ul class=\"skipped\">";
  for (const SkippedFile& file : skipped)
    out += "<li>" + HtmlEscape(file.file) + ": " + HtmlEscape(file.reason) + "</li>";
  return out + "</ul>\n";
}

}  // namespace

// Sections keep the order of the banks given, and the skipped files come last, listed even when no
// bank was found, so that an empty report still shows why files were left out.
std::string ReportHtml(const std::vector<BankStats>& banks, const std::vector<SkippedFile>& skipped,
                       const Thumbnails& thumbnails) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\">"
      "<title>Анализ заданий</title><style>" +
      std::string(kStyle) + "</style></head><body>\n<h1>Анализ заданий</h1>\n";
  if (banks.empty()) out += "<p>Нет сеансов, дошедших до заданий.</p>\n";
  for (const BankStats& bank : banks) out += BankSection(bank, thumbnails);
  return out + SkippedList(skipped) + "</body></html>\n";
}

}  // namespace kvizor::tool
