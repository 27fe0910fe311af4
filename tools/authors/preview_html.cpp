// The bank preview as one self-contained page: the test's rules in words,
// the warnings, then every task with its variants side by side.
#include <string>

#include "authors/preview_model.h"
#include "common/html_text.h"
#include "platform/cp1251.h"
#include "testwindow/answer_logic.h"
#include "testwindow/task_order.h"

namespace kvizor::tool {
namespace {

// Pictures stand on the system window colour (#f0f0f0), which the station's
// transparent pixels let through.
const char kStyle[] = R"(
body{font-family:"DejaVu Sans",Arial,sans-serif;font-size:13px;margin:20px;color:#111;background:#fff}
h1{font-size:21px;margin:0 0 8px}h2{font-size:16px;margin:22px 0 6px;border-bottom:2px solid #36c}
table.info td{padding:1px 14px 1px 0}table.info td:first-child{color:#444}
.warnings{border:2px solid #c60;background:#fff4e0;padding:6px 12px;margin:12px 0}
.warnings li{margin:2px 0}
.rule{color:#333;margin:0 0 8px}
.variants{display:flex;flex-wrap:wrap;gap:14px}
.variant{border:1px solid #999;padding:8px;break-inside:avoid}
.variant h3{font-size:14px;margin:0 0 6px}
.area{background:#f0f0f0;padding:4px;display:inline-block}
.area img{display:block}
.variant table td{padding:1px 10px 1px 0;vertical-align:top}
.variant table td:first-child{color:#444}
.key{font-family:"DejaVu Sans Mono",monospace}
.problem{color:#b00;font-weight:bold}
.variant ul{margin:6px 0 0;padding-left:18px;color:#b00}
@media print{body{margin:0}.variant{break-inside:avoid}}
)";

// Title and value are escaped here, so callers pass plain UTF-8 text. `kind` goes into the
// attribute as it is and must be a plain class name.
std::string Row(const std::string& title, const std::string& value, const char* kind = nullptr) {
  return "<tr><td>" + HtmlEscape(title) + "</td><td" +
         (kind ? " class=\"" + std::string(kind) + "\"" : std::string()) + ">" + HtmlEscape(value) +
         "</td></tr>";
}

// A value outside the three named modes is taken as repeating the previous task's variant, and its
// number is shown so the author can find it in the bank.
std::string ChoiceText(int choice) {
  switch (choice) {
    case kChoicePseudoRandom:
      return "вариант выбирается случайно (по станции и участнику)";
    case kChoiceSameAsPrevious:
      return "тот же номер варианта, что у предыдущего задания, если он есть, иначе случайно";
    case kChoiceAdaptive:
      return "адаптивно: по доле верных ответов участника до этого задания";
    default:
      return "вариант предыдущего задания (Choice=" + std::to_string(choice) + ")";
  }
}

// Says in words what PointsText gives as a number; the two must treat the weights alike.
std::string WeightText(int weight) {
  if (weight == 1) return "1 балл за верный ответ";
  if (weight == 2) return "100 − Param0 баллов варианта за верный ответ";
  return "не приносит баллов (Weight=" + std::to_string(weight) + ")";
}

// Zero admits everything; otherwise each of the three low bits adds one group. TypeID 5 is 1 + 4,
// so Russian letters and digits with the minus sign are listed. A value with none of these bits,
// such as 8, is reported as admitting nothing, with its number.
std::string AdmittedText(int type_id) {
  if (type_id == 0) return "любые знаки";
  std::string out;
  // The comma goes before each group but the first, judged by whether `out` is still empty.
  const auto add = [&](const char* what) { out += (out.empty() ? "" : ", ") + std::string(what); };
  if (type_id & 1) add("русские буквы");
  if (type_id & 2) add("латинские буквы");
  if (type_id & 4) add("цифры и «-»");
  return out.empty() ? "ничего (TypeID=" + std::to_string(type_id) + ")" : out;
}

// TypeID is read in two ways: for the choice kinds OptionCount turns it into a number of buttons,
// for a text answer it is the set of admitted characters.
std::string KindText(const TQues& ques) {
  const std::string buttons = std::to_string(OptionCount(ques.TypeID));
  switch (ques.SortID) {
    case kSingleChoice:
      return "одна кнопка из " + buttons;
    case kMultipleChoice:
      return "несколько кнопок из " + buttons;
    case kTextAnswer:
      return "ввод текста: " + AdmittedText(ques.TypeID);
    default:
      return "нет поля для ответа (SortID=" + std::to_string(ques.SortID) + ")";
  }
}

// With Param0 at 30 a weight of 2 gives 70, while a weight of 1 gives 1 whatever Param0 holds.
// Other weights give 0.
std::string PointsText(int weight, const TQues& ques) {
  if (weight == 1) return "1";
  return weight == 2 ? std::to_string(100 - ques.Param0) : "0";
}

// The choice rests on the uri, not on the problem: without a uri there is nothing to draw, and the
// problem text takes the picture's place. The uri is inserted unescaped, so it must hold no
// quotes.
std::string PictureBlock(const PagePicture& picture) {
  if (picture.uri.empty()) return "<p class=\"problem\">" + HtmlEscape(picture.problem) + "</p>";
  return "<div class=\"area\"><img alt=\"\" width=\"" + std::to_string(picture.width) +
         "\" height=\"" + std::to_string(picture.height) + "\" src=\"" + picture.uri + "\"></div>";
}

// Two figures stand side by side: the cost from Param0 alone, and the points that the task's
// weight makes of it. With Param0 30 and weight 1 they read 70 and 1. The key is converted from
// CP1251 because the page is UTF-8; the warnings already are.
std::string Variant(const PreviewTask& task, const PreviewVariant& variant) {
  const TQues& ques = *variant.ques;
  std::string out = "<div class=\"variant\"><h3>Вариант " + std::to_string(variant.number) +
                    "</h3>" + PictureBlock(variant.picture) + "<table>" +
                    Row("Ответ", KindText(ques)) + Row("Ключ", Utf8FromCp1251(ques.Answer), "key") +
                    Row("Стоимость (100 − Param0)", std::to_string(100 - ques.Param0)) +
                    Row("Баллы за верный ответ", PointsText(task.task->Weight, ques)) + "</table>";
  if (!variant.warnings.empty()) {
    out += "<ul>";
    for (const std::string& warning : variant.warnings)
      out += "<li>" + HtmlEscape(warning) + "</li>";
    out += "</ul>";
  }
  return out + "</div>\n";
}

// `number` is the task's place in the bank, counted from 1, while `t.Number` is the variant count
// the bank itself states.
std::string Task(const PreviewTask& task) {
  const TTask& t = *task.task;
  std::string out = "<section class=\"task\"><h2>Задание " + std::to_string(task.number) +
                    "</h2><p class=\"rule\">" + HtmlEscape(ChoiceText(t.Choice)) + "; " +
                    HtmlEscape(WeightText(t.Weight)) + "; вариантов: " + std::to_string(t.Number) +
                    "</p><div class=\"variants\">\n";
  for (const PreviewVariant& variant : task.variants) out += Variant(task, variant);
  return out + "</div></section>\n";
}

// One adaptive task is enough to change the navigation text for the whole bank.
bool AnyAdaptive(const TBank& bank) {
  for (const auto& task : bank.Tasks)
    if (task->Choice == kChoiceAdaptive) return true;
  return false;
}

std::string Info(const TBank& bank) {
  const auto yes_no = [](int value) { return value ? std::string("да") : std::string("нет"); };
  std::string navigation = bank.Progress == 1 ? "свободно, с отметками" : "только по порядку";
  // Free navigation is announced only when Progress is 1 and no task is adaptive; with an adaptive
  // task the text names the reason, since the bank's setting alone would mislead the author.
  if (bank.Progress == 1 && AnyAdaptive(bank))
    navigation = "только по порядку (свободный переход отключают адаптивные задания)";
  // Comment is the one bank text here and needs converting from CP1251. For the questionnaire and
  // the time limit, zero or less is shown as none and unlimited.
  return "<table class=\"info\">" + Row("Предмет", std::to_string(bank.Subject)) +
         Row("Комментарий", Utf8FromCp1251(bank.Comment)) +
         Row("Заданий", std::to_string(bank.Counter)) +
         Row("Форма регистрации", std::to_string(bank.Formular)) +
         Row("Анкета", bank.Question > 0 ? std::to_string(bank.Question) : "нет") +
         Row("Порядок заданий", bank.Exchange ? "перемешан для каждого участника" : "как в банке") +
         Row("Переход между заданиями", navigation) +
         Row("Время",
             bank.MaxiTime > 0 ? std::to_string(bank.MaxiTime) + " мин" : "не ограничено") +
         Row("Досрочное окончание после ответов", std::to_string(bank.MiniTask)) +
         Row("Показ верных ответов", yes_no(bank.RawScore)) +
         Row("Показ балла", yes_no(bank.FinScore)) + "</table>\n";
}

// An empty list is stated in words, so the author can tell that the checks ran and found nothing.
std::string Warnings(const Preview& preview) {
  const std::vector<std::string> all = preview.AllWarnings();
  if (all.empty()) return "<p>Предупреждений нет.</p>\n";
  std::string out = "<div class=\"warnings\"><b>Предупреждения</b><ul>";
  for (const std::string& warning : all) out += "<li>" + HtmlEscape(warning) + "</li>";
  return out + "</ul></div>\n";
}

std::string Instruction(const Preview& preview) {
  // This test must come first: PreviewOf leaves the instruction picture undrawn when Director is
  // empty, and PictureBlock would show that as a problem paragraph with no text.
  if (preview.bank->Director.empty()) return "<h2>Инструкция</h2><p>Рисунка инструкции нет.</p>\n";
  return "<h2>Инструкция</h2>" + PictureBlock(preview.instruction) + "\n";
}

}  // namespace

// Reads the bank through the preview's pointers, so the bank must still be alive. The style is put
// in without escaping, as CSS, and the parts return finished markup that must not be escaped
// again. General facts and warnings come before the tasks, so they are seen first.
std::string PreviewHtml(const Preview& preview) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\">"
      "<title>Банк заданий</title><style>" +
      std::string(kStyle) +
      "</style></head><body>\n<h1>Банк заданий, как его увидит участник</h1>\n" +
      Info(*preview.bank) + Warnings(preview) + Instruction(preview);
  for (const PreviewTask& task : preview.tasks) out += Task(task);
  return out + "</body></html>\n";
}

}  // namespace kvizor::tool
