// The import's readers and its decisions on the test files of both formats,
// each question as the station can ask it or why it is left out, and the
// folder planned from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "authors/gift_reader.h"
#include "authors/import_rules.h"
#include "authors/import_writer.h"
#include "authors/question_html.h"
#include "authors/xml_export_reader.h"
#include "common/cli.h"

namespace kvizor::tool {
namespace {

// Reads in binary mode so line ends reach the readers unchanged. A file that does not open yields
// an empty string, which then shows up as a failure in the calling test.
std::string Fixture(const std::string& name) {
  std::ifstream file(std::string(KVIZOR_SOURCE_DIR) + "/tests/tools/import/" + name,
                     std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// What the station gets: answer kind, type bits and key; or, when the
// question is left out, a fragment of the reason (sort_id -1).
struct Expected {
  const char* name;
  // Where the question stands in its source: a line for GIFT, a question number and a line for the
  // XML export.
  const char* place;
  // In the tables a `sort_id` of 0 goes with one choice, 1 with several and 2 with a typed answer.
  // The `type_id` follows the buttons: 1 for true or false, 2 for three choices, 0 for typed
  // answers.
  int sort_id, type_id;
  // The key is compared whole, a reason only as a fragment. Several right choices are run
  // together, as in "134", while "=" separates alternatives, as in "2.5=2,5".
  const char* answer_or_reason;
};

// Rows are matched to questions by position, so the table must list them in file order, including
// those that are left out.
void ExpectDecisions(const std::vector<ImportedQuestion>& questions,
                     const std::vector<Expected>& table) {
  // Has to stop here on a mismatch, because the loop indexes `questions` up to the table's size.
  ASSERT_EQ(questions.size(), table.size()) << "every question read, none dropped";
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Expected& e = table[i];
    const ImportedQuestion& q = questions[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(q.name, e.name);
    EXPECT_EQ(q.place, e.place);
    const Decision decision = Decide(q);
    // For a question left out there must be no variant at all; the row's `type_id` is not looked
    // at.
    if (e.sort_id < 0) {
      EXPECT_FALSE(decision.variant);
      EXPECT_TRUE(Has(decision.left_out, e.answer_or_reason)) << decision.left_out;
      continue;
    }
    // Ends the helper before the empty variant is dereferenced. It returns from this function
    // only, so later rows go unchecked but the calling test carries on.
    ASSERT_TRUE(decision.variant) << decision.left_out;
    EXPECT_EQ(decision.variant->sort_id, e.sort_id);
    EXPECT_EQ(decision.variant->type_id, e.type_id);
    EXPECT_EQ(decision.variant->answer, e.answer_or_reason);
  }
}

// True maps to choice 1 and false to choice 2. A number with a fraction is accepted with either
// separator, a whole one just as "2". Tolerances are refused, and a range is reported as its
// centre and half-width: 3 ± 2 covers 1 to 5.
TEST(ImportReading, GiftQuestionsAsTheStationAsksThem) {
  ExpectDecisions(ReadGift(Fixture("questions.gift")),
                  {
                      {"Столица", "строка 4", 0, 4, "1"},
                      {"Реки", "строка 6", 1, 2, "12"},
                      {"Земля", "строка 9", 0, 1, "1"},
                      {"Луна", "строка 11", 0, 1, "2"},
                      {"Океан", "строка 13", 2, 0, "Тихий=Тихий океан"},
                      {"Корень", "строка 17", 2, 0, "3.5=3,5"},
                      {"Формула", "строка 19", 2, 0, "2"},
                      {"Равенство", "строка 21", 2, 0, "1==1"},
                      {"Пи", "строка 23", -1, 0, "допуском (3.14 ± 0.01)"},
                      {"Диапазон", "строка 25", -1, 0, "допуском (3 ± 2)"},
                      {"Пары", "строка 27", -1, 0, "сопоставление"},
                      {"Эссе", "строка 29", -1, 0, "эссе"},
                      {"Пояснение", "строка 31", -1, 0, "описание"},
                      {"Почти", "строка 33", -1, 0, "вариант 2 верен частично (50 %)"},
                      {"Буквы", "строка 35", -1, 0, "вариантов ответа 6"},
                      {"Пи буквой", "строка 37", -1, 0, "CP1251"},
                  });
}

// The question number in `place` counts every question, also those left out, so it can differ from
// the number of the page planned later.
TEST(ImportReading, XmlExportQuestionsAsTheStationAsksThem) {
  ExpectDecisions(ReadXmlExport(Fixture("questions.xml")),
                  {
                      {"Лист", "вопрос 1, строка 7", 0, 2, "2"},
                      {"Органоиды", "вопрос 2, строка 18", 1, 4, "134"},
                      {"Неравенство", "вопрос 3, строка 28", 0, 1, "2"},
                      {"Энергия клетки", "вопрос 4, строка 34", 2, 0, "митохондрия"},
                      {"Формула воды", "вопрос 5, строка 41", -1, 0, "регистра"},
                      {"Ускорение", "вопрос 6, строка 50", 2, 0, "2.5=2,5"},
                      {"Плотность", "вопрос 7, строка 56", -1, 0, "допуском (1 ± 0.05)"},
                      {"Единица силы", "вопрос 8, строка 61", -1, 0, "вариант 2 верен частично"},
                      {"Один ответ", "вопрос 9, строка 69", -1, 0, "вариантов ответа 1"},
                      {"Приборы", "вопрос 10, строка 75", -1, 0, "сопоставление"},
                      {"Опыт", "вопрос 11, строка 80", -1, 0, "эссе"},
                      {"Пропуски", "вопрос 12, строка 84", -1, 0, "вложенными ответами"},
                      {"Путь", "вопрос 13, строка 88", -1, 0, "вычисляемый"},
                      {"Перетащите", "вопрос 14, строка 92", -1, 0, "перетаскивание"},
                      {"Вступление", "вопрос 15, строка 96", -1, 0, "описание"},
                      {"Внешний рисунок", "вопрос 16, строка 100", -1, 0,
                       "рисунок «https://example.org/a.png» не вложен в файл"},
                  });
}

TEST(ImportReading, WarningsNameWhatTheStationDoesDifferently) {
  const auto gift = ReadGift(Fixture("questions.gift"));
  // Works only for names of questions that are taken: both the search result and the variant are
  // dereferenced directly.
  const auto warnings = [&](const std::string& name) {
    const auto it = std::find_if(gift.begin(), gift.end(), [&](auto& q) { return q.name == name; });
    const Decision decision = Decide(*it);
    std::string all;
    for (const std::string& w : decision.variant->warnings) all += w + "\n";
    return all;
  };
  EXPECT_TRUE(Has(warnings("Реки"), "все верные")) << warnings("Реки");
  EXPECT_TRUE(Has(warnings("Океан"), "частично верных ответов 1"));
  EXPECT_TRUE(Has(warnings("Формула"), "TeX"));
  // A plain choice question must raise no warning, otherwise the useful ones would be lost among
  // them.
  EXPECT_EQ(warnings("Столица"), "");
  const auto xml = ReadXmlExport(Fixture("questions.xml"));
  // Index 5 is the sixth question, Ускорение. With no warnings `at(0)` throws, which fails the
  // test.
  EXPECT_TRUE(Has(Decide(xml[5]).variant->warnings.at(0), "TeX")) << "\\(a\\) in Ускорение";
}

TEST(ImportReading, CategoriesAndEmbeddedImages) {
  const auto gift = ReadGift(Fixture("questions.gift"));
  EXPECT_EQ(gift.front().category, "География");
  EXPECT_EQ(gift.back().category, "Математика");
  const auto xml = ReadXmlExport(Fixture("questions.xml"));
  EXPECT_EQ(xml.front().category, "Биология");
  EXPECT_EQ(xml.back().category, "Физика");
  ASSERT_EQ(xml.front().images.size(), 1u);
  EXPECT_EQ(xml.front().images[0].name, "leaf one.png");
  // The PNG signature shows that the image arrives as raw bytes, ready to be written to a file.
  EXPECT_TRUE(xml.front().images[0].bytes.starts_with("\x89PNG"));
}

// GIFT details a hand-written file relies on.
TEST(ImportReading, GiftSyntax) {
  struct Case {
    const char* text;
    const char* html;  // the question's text
    bool taken;
    const char* answer_or_reason;
  };
  // Some rows carry less obvious rules. Text after the braces turns the answer's place into a
  // blank. A weight of 100 % makes a "~" choice right. Among several numbers, the one worth 50 %
  // is dropped from the key and the question is still taken. A comma is read as a decimal
  // separator, so 2,5 gives the same key as 2.5.
  const Case cases[] = {
      {"Без названия {=да ~нет}", "<p>Без названия</p>", true, "1"},
      {"::Т::Знаки \\{ \\} \\~ \\# \\: {=a\\~b}", "<p>Знаки { } ~ # :</p>", true, "a~b"},
      {"::Т::Москва - столица {=России ~Франции}.", "<p>Москва - столица _____ .</p>", true, "1"},
      {"::Т::[plain]a < b {TRUE}", "<p>a &lt; b</p>", true, "1"},
      {"::Т::[html]<i>Курсив</i> {F}", "<i>Курсив</i>", true, "2"},
      {"::Т::Строка\\nдругая {=x}", "<p>Строка<br>другая</p>", true, "x"},
      {"::Т::Весом {~%100%a ~b}", "<p>Весом</p>", true, "1"},
      {"::Т::Ответ с отзывом {=a#верно ~b#нет ####общий}", "<p>Ответ с отзывом</p>", true, "1"},
      {"::Т::Несколько чисел {#=1.5 =-0.25 =%50%2}", "<p>Несколько чисел</p>", true,
       "1.5=1,5=-0.25=-0,25"},
      {"::Т::Запятая {#2,5}", "<p>Запятая</p>", true, "2.5=2,5"},
      {"::Т::Нечисло {#abc}", "<p>Нечисло</p>", false, "числовой ответ не читается"},
      {"::Т::Незакрытая {=a ~b", "<p>Незакрытая</p>", false, "нет закрывающей"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto questions = ReadGift(c.text);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].html, c.html);
    const Decision decision = Decide(questions[0]);
    // Stops on a wrong decision, since the branch below reads the variant on the strength of
    // `taken`.
    ASSERT_EQ(decision.variant.has_value(), c.taken) << decision.left_out;
    if (c.taken) {
      EXPECT_EQ(decision.variant->answer, c.answer_or_reason);
    } else {
      EXPECT_TRUE(Has(decision.left_out, c.answer_or_reason)) << decision.left_out;
    }
  }
  // An untitled question is named by its first 40 characters plus an ellipsis. The cut counts
  // characters, not bytes: each of these Cyrillic letters takes two bytes in UTF-8.
  EXPECT_EQ(ReadGift("Без названия очень длинный вопрос, чьё начало станет его именем {T}")[0].name,
            "Без названия очень длинный вопрос, чьё н…");
}

TEST(ImportReading, TextFormatsBecomeHtml) {
  struct Case {
    TextFormat format;
    const char* text;
    const char* html;
  };
  // A single line break becomes a break in plain and auto text but a space in Markdown, and in
  // auto text a blank line starts a new paragraph. Plain text is escaped, while auto and HTML keep
  // their tags. An asterisk standing between spaces, as in 2 * 3, is not emphasis.
  const Case cases[] = {
      {TextFormat::kPlain, "a < b & c\nd", "<p>a &lt; b &amp; c<br>d</p>"},
      {TextFormat::kAuto, "<b>раз</b>\nдва\n\nтри", "<p><b>раз</b><br>два</p><p>три</p>"},
      {TextFormat::kHtml, "<p>как <i>есть</i></p>", "<p>как <i>есть</i></p>"},
      {TextFormat::kMarkdown, "**жирный** и *курсив*\nпродолжение",
       "<p><b>жирный</b> и <i>курсив</i> продолжение</p>"},
      {TextFormat::kMarkdown, "# Заголовок\n- один\n- два",
       "<p><b>Заголовок</b><br>• один<br>• два</p>"},
      {TextFormat::kMarkdown, "`код` и 2 * 3", "<p><code>код</code> и 2 * 3</p>"},
  };
  for (const Case& c : cases) EXPECT_EQ(HtmlOf(c.text, c.format), c.html) << c.text;
  // A lone enclosing paragraph is removed so the text can sit inside another one; with two
  // paragraphs the tags stay, as dropping them would merge the texts.
  EXPECT_EQ(InlineHtmlOf("<p>один</p>", TextFormat::kHtml), "один");
  EXPECT_EQ(InlineHtmlOf("<p>один</p><p>два</p>", TextFormat::kHtml), "<p>один</p><p>два</p>");
}

TEST(ImportReading, DecisionsOnChoicesAndNumbers) {
  // Every choice has the same text, so the decision rests on the fractions and on `single`. A
  // fraction of 1 is fully right, and a negative one is a penalty.
  const auto choices = [](bool single, std::vector<double> fractions) {
    ImportedQuestion q;
    q.kind = QuestionKind::kChoice;
    q.single = single;
    for (const double f : fractions) q.choices.push_back({"x", f});
    return Decide(q);
  };
  // With a single answer, two fully right choices are alternatives, hence "1=3". With several
  // answers the two halves below must both be picked, hence "12".
  EXPECT_EQ(choices(true, {1, 0, 1}).variant->answer, "1=3") << "either right choice";
  EXPECT_EQ(choices(true, {0, -0.5, 1, 0, 0}).variant->type_id, 0) << "five buttons";
  EXPECT_EQ(choices(false, {0.5, 0.5, -1}).variant->answer, "12");
  // The only credited choice is worth half, so no selection reaches full marks and the question is
  // left out.
  EXPECT_TRUE(Has(choices(false, {0.5, 0, 0}).left_out, "50 %"));
  EXPECT_TRUE(Has(choices(true, {0, 0}).left_out, "нет верного"));
  EXPECT_EQ(NumberAlternatives(4), "4");
  EXPECT_EQ(NumberAlternatives(-0.25), "-0.25=-0,25");
  // The comma form is added only where there is a decimal point to replace; "1e-07" has none and
  // stays a single alternative.
  EXPECT_EQ(NumberAlternatives(1e-7), "1e-07");
  ImportedQuestion typed;
  typed.kind = QuestionKind::kShortAnswer;
  // An asterisk in a typed answer is a reason to leave the question out, even when the answer is
  // worth full marks.
  typed.typed = {{"кот*", 1}};
  EXPECT_TRUE(Has(Decide(typed).left_out, "звёздочкой"));
  typed.typed = {{"", 1}};
  EXPECT_TRUE(Has(Decide(typed).left_out, "пуст"));
  // Partial credit alone is not enough: at least one typed answer must be fully right.
  typed.typed = {{"а", 0.5}};
  EXPECT_TRUE(Has(Decide(typed).left_out, "нет полностью верного"));
}

TEST(ImportReading, ImageSourcesAndTheFilesTheyName) {
  // Tag names match in any case, either kind of quote works, and an image without a source adds
  // nothing to the list.
  EXPECT_EQ(ImageSources("<p><img alt=\"a\" src=\"x.png\"><IMG><img src='y z.gif' /></p>"),
            (std::vector<std::string>{"x.png", "y z.gif"}));
  // Percent escapes are decoded as UTF-8 bytes. In "100%.png" the sign is not followed by two hex
  // digits, so it stays as it is. An address outside the export gives an empty name, meaning
  // nothing is embedded.
  EXPECT_EQ(EmbeddedName("@@PLUGINFILE@@/%D0%BB%D0%B8%D1%81%D1%82%201.png"), "лист 1.png");
  EXPECT_EQ(EmbeddedName("@@PLUGINFILE@@/100%.png"), "100%.png");
  EXPECT_EQ(EmbeddedName("https://example.org/a.png"), "");
  ImportedQuestion q;
  q.kind = QuestionKind::kTrueFalse;
  q.html = "<img src=\"@@PLUGINFILE@@/a.png\"> <img src='@@PLUGINFILE@@/b%20c.png'>";
  q.images = {{"a.png", "A"}, {"b c.png", "B"}};
  const ImportedBank bank = PlanBank({q}, false, "");
  // Two pictures come first and the page that shows them is last, at index 2. Pictures are renamed
  // after the question's number and their order, and the page's sources change to match while
  // keeping their quotes.
  ASSERT_EQ(bank.files.size(), 3u);
  EXPECT_TRUE(Has(bank.files[2].bytes, "<img src=\"q001_1.png\"> <img src='q001_2.png'>"))
      << bank.files[2].bytes;
  // Removes "b c.png" while the text still names it. One missing picture is enough to leave out
  // the whole question, and the reason quotes the source as written.
  q.images.pop_back();
  EXPECT_TRUE(Has(Decide(q).left_out, "«@@PLUGINFILE@@/b%20c.png» не вложен"))
      << Decide(q).left_out;
}

TEST(ImportReading, XmlThatIsNotAnExportIsRefusedWithItsLine) {
  EXPECT_THROW(ReadXmlExport("<html></html>"), Failure);
  try {
    // The question is still open when the quiz is closed on the third line, so that is the line
    // the message must name.
    ReadXmlExport("<quiz>\n<question type=\"essay\">\n</quiz>");
    FAIL() << "malformed XML read";
  } catch (const Failure& failure) {
    EXPECT_TRUE(Has(failure.what(), "строка 3")) << failure.what();
  }
  // A byte order mark and leading spaces are skipped before looking.
  EXPECT_TRUE(LooksLikeXml("\xEF\xBB\xBF  <?xml version=\"1.0\"?><quiz/>"));
  EXPECT_TRUE(LooksLikeXml("<quiz></quiz>"));
  EXPECT_FALSE(LooksLikeXml("::Т:: <b>текст</b> {T}"));
  // GIFT text may itself begin with an HTML tag, so a leading "<" does not prove XML.
  EXPECT_FALSE(LooksLikeXml("<p>Вопрос без названия</p> {T}"));
}

TEST(ImportPlan, EachQuestionATaskWithItsPage) {
  // With `false` each taken question becomes its own task: of the 16 in the file 5 are taken and
  // 11 left out, each with its name, place and reason.
  const ImportedBank bank = PlanBank(ReadXmlExport(Fixture("questions.xml")), false, "Биология");
  EXPECT_EQ(bank.tasks, 5);
  EXPECT_EQ(bank.variants, 5);
  EXPECT_EQ(bank.left_out.size(), 11u);
  EXPECT_EQ(bank.left_out[0],
            "«Формула воды» (вопрос 5, строка 41): ответ проверяется с учётом "
            "регистра букв, а станция регистр не различает");
  EXPECT_TRUE(Has(bank.ini, "Comment=Биология\n"));
  // Numbers run over taken questions only: Ускорение is sixth in the export, but becomes task 5
  // and page q005 because the fifth was left out.
  EXPECT_TRUE(
      Has(bank.ini, "[Ques_005_001]\nSortID=2\nTypeID=0\nAnswer=2.5=2,5\nRichText=q005.html\n"))
      << bank.ini;
  // A missing file gives a marker text instead of its bytes, so the checks below fail without
  // dereferencing the end iterator.
  const auto file = [&](const std::string& name) {
    const auto it = std::find_if(bank.files.begin(), bank.files.end(),
                                 [&](const FolderFile& f) { return f.name == name; });
    return it == bank.files.end() ? std::string("(нет файла)") : it->bytes;
  };
  EXPECT_TRUE(Has(file("q001.html"), "<img src=\"q001_1.png\"")) << file("q001.html");
  // Choices are printed with their numbers because the key refers to them by number. A true or
  // false question gets its two lines in the same way, so key 2 means Неверно.
  EXPECT_TRUE(Has(file("q001.html"), "<p>1. Красного</p>\n<p>2. Зелёного</p>\n<p>3. Синего</p>"));
  EXPECT_TRUE(file("q001_1.png").starts_with("\x89PNG"));
  EXPECT_TRUE(Has(file("q003.html"), "<p>1. Верно</p>\n<p>2. Неверно</p>"));
  EXPECT_TRUE(Has(file("q003.html"), "2 &lt; 1"));
  EXPECT_TRUE(Has(file("q004.html"), "<b>энергетическая станция</b>"));
}

TEST(ImportPlan, CategoriesBecomeTasksWithVariants) {
  // With `true` the questions of one category become variants of one task. Five are taken from the
  // first category and three from the second, which makes 8; those left out use up no variant
  // number.
  const ImportedBank bank = PlanBank(ReadGift(Fixture("questions.gift")), true, "g");
  EXPECT_EQ(bank.tasks, 2);
  EXPECT_EQ(bank.variants, 8);
  EXPECT_TRUE(Has(bank.ini, "[Ques_001_005]")) << bank.ini;
  EXPECT_FALSE(Has(bank.ini, "[Ques_001_006]"));
  EXPECT_TRUE(Has(bank.ini, "[Task_002]\nWeight=1\n; категория Математика\n"));
  EXPECT_TRUE(Has(bank.ini, "[Ques_002_003]"));
  EXPECT_FALSE(Has(bank.ini, "[Task_003]"));
}

}  // namespace
}  // namespace kvizor::tool
