/*
 * Reads a question export in two stages: each child of <quiz> is first loaded whole into a tree of
 * nodes, then turned into an ImportedQuestion according to its type attribute. Category elements
 * yield no question but set the category of those that follow. A question of a kind that cannot be
 * imported is still returned, with the reason in its unsupported field, while broken XML ends the
 * whole reading with a Failure.
 */
#include "authors/xml_export_reader.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <algorithm>
#include <map>
#include <optional>

#include "authors/question_html.h"
#include "common/cli.h"

namespace kvizor::tool {
namespace {

// An element with what the import looks at: attributes, text and children.
struct Node {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;
  std::vector<Node> children;
  int line = 0;

  // The first direct child of that name, or null. The pointer goes into children, so it holds only
  // while this node lives and its children stay unchanged.
  const Node* Child(const std::string& child) const {
    for (const Node& node : children)
      if (node.name == child) return &node;
    return nullptr;
  }
  // The export writes a value either wrapped or bare: <name><text>A</text></name> gives "A" and
  // <single>true</single> gives "true". A missing child gives "", the same as an empty one.
  std::string ChildText(const std::string& child) const {
    const Node* node = Child(child);
    const Node* inner = node ? node->Child("text") : nullptr;
    return inner ? inner->text : node ? node->text : std::string();
  }
  std::string Attribute(const std::string& key) const {
    const auto it = attributes.find(key);
    return it == attributes.end() ? std::string() : it->second;
  }
};

std::string Utf8(QStringView text) {
  return text.toString().toStdString();
}

// Reads the element the reader stands at the start of, up to its end.
Node ReadNode(QXmlStreamReader& xml) {
  // The line is taken now, because the reader moves on with the children; error messages and
  // question places rely on it.
  Node node{Utf8(xml.name()), {}, {}, {}, static_cast<int>(xml.lineNumber())};
  for (const QXmlStreamAttribute& attribute : xml.attributes())
    node.attributes[Utf8(attribute.name())] = Utf8(attribute.value());
  // The recursive call consumes a child's end tag, so an end tag seen by this loop is the
  // element's own. On an XML error the node comes back incomplete, and the caller has to check
  // hasError().
  while (xml.readNext() != QXmlStreamReader::EndElement && !xml.hasError()) {
    if (xml.isStartElement()) node.children.push_back(ReadNode(xml));
    // Appended, since the reader may deliver one text in several pieces, for instance around CDATA
    // or child elements.
    if (xml.isCharacters()) node.text += Utf8(xml.text());
    if (xml.atEnd()) break;
  }
  return node;
}

TextFormat FormatOf(const Node& node) {
  return TextFormatNamed(node.Attribute("format")).value_or(TextFormat::kAuto);
}

// Searches the whole subtree, because files may sit in the question text as well as inside single
// answers.
void CollectImages(const Node& node, std::vector<EmbeddedImage>& images) {
  if (node.name == "file" && node.Attribute("encoding") == "base64") {
    const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(node.text));
    images.push_back({node.Attribute("name"), bytes.toStdString()});
  }
  for (const Node& child : node.children) CollectImages(child, images);
}

// Percent to a share: "50" becomes 0.5 and "-25" becomes -0.25. A missing or unreadable fraction
// counts as 0.
double FractionOf(const Node& answer) {
  return DecimalNumber(answer.Attribute("fraction")).value_or(0.0) / 100.0;
}

// The pointers refer to the question's own children, so the node must outlive the list.
std::vector<const Node*> Answers(const Node& question) {
  std::vector<const Node*> answers;
  for (const Node& child : question.children)
    if (child.name == "answer") answers.push_back(&child);
  return answers;
}

bool Flag(const Node& question, const std::string& key) {
  const std::string value = Trimmed(question.ChildText(key));
  return value == "1" || value == "true";
}

void ReadChoices(const Node& node, ImportedQuestion& q) {
  q.kind = QuestionKind::kChoice;
  const std::string single = Trimmed(node.ChildText("single"));
  // Without a <single> element the question takes one answer; any value other than "true" or "1"
  // allows several.
  q.single = single.empty() || single == "true" || single == "1";
  for (const Node* answer : Answers(node))
    q.choices.push_back(
        {InlineHtmlOf(answer->ChildText("text"), FormatOf(*answer)), FractionOf(*answer)});
}

void ReadNumbers(const Node& node, ImportedQuestion& q) {
  q.kind = QuestionKind::kNumerical;
  for (const Node* answer : Answers(node)) {
    const std::string text = Trimmed(answer->ChildText("text"));
    if (text == "*") continue;  // "any other answer", never the key
    const auto value = DecimalNumber(text);
    if (!value) {
      // One unreadable number rejects the whole question, since a key with an answer left out
      // would mark participants wrongly. Numbers read before it stay in q.numbers.
      q.kind = QuestionKind::kUnsupported;
      q.unsupported = "числовой ответ не читается: " + text;
      return;
    }
    const double tolerance = DecimalNumber(answer->ChildText("tolerance")).value_or(0.0);
    // A tolerance is a distance, so its sign is dropped: "-0.5" is stored as 0.5. A missing one
    // means an exact match.
    q.numbers.push_back({*value, tolerance < 0 ? -tolerance : tolerance, FractionOf(*answer)});
  }
}

const std::map<std::string, std::string>& UnsupportedKinds() {
  static const std::map<std::string, std::string> kinds = {
      {"matching", "вопрос на сопоставление"},
      {"randomsamatch", "вопрос на сопоставление"},
      {"essay", "эссе (развёрнутый ответ) станция не проверит"},
      {"cloze", "вопрос с вложенными ответами"},
      {"multianswer", "вопрос с вложенными ответами"},
      {"calculated", "вычисляемый вопрос"},
      {"calculatedsimple", "вычисляемый вопрос"},
      {"calculatedmulti", "вычисляемый вопрос"},
      {"ddwtos", "перетаскивание в текст"},
      {"ddimageortext", "перетаскивание на рисунок"},
      {"ddmarker", "перетаскивание меток"},
      {"gapselect", "выбор пропущенных слов"},
      {"description", "описание без вопроса"},
      {"random", "случайный вопрос из категории"},
  };
  return kinds;
}

void ReadKind(const std::string& type, const Node& node, ImportedQuestion& q) {
  if (type == "multichoice") return ReadChoices(node, q);
  if (type == "truefalse") {
    q.kind = QuestionKind::kTrueFalse;
    // The answer worth more than half names the truth: fraction 100 on "false" gives false. If no
    // answer does, q.truth keeps its initial value.
    for (const Node* answer : Answers(node))
      if (FractionOf(*answer) > 0.5) q.truth = Trimmed(answer->ChildText("text")) == "true";
    return;
  }
  if (type == "shortanswer") {
    q.kind = QuestionKind::kShortAnswer;
    q.case_sensitive = Flag(node, "usecase");
    for (const Node* answer : Answers(node))
      q.typed.push_back({Trimmed(answer->ChildText("text")), FractionOf(*answer)});
    return;
  }
  if (type == "numerical") return ReadNumbers(node, q);
  // Only the reason is set here, and q.kind keeps its initial value. A type not in the table is
  // named as the export spells it.
  const auto known = UnsupportedKinds().find(type);
  q.unsupported = known != UnsupportedKinds().end() ? known->second : "вопрос типа «" + type + "»";
}

ImportedQuestion QuestionOf(const Node& node, int index, const std::string& category) {
  ImportedQuestion q;
  q.place = "вопрос " + std::to_string(index) + ", строка " + std::to_string(node.line);
  q.category = category;
  const Node* text = node.Child("questiontext");
  q.html = text ? HtmlOf(text->ChildText("text"), FormatOf(*text)) : std::string();
  q.name = Trimmed(node.ChildText("name"));
  // Needs q.html, so the text has to be converted before the name is settled.
  if (q.name.empty()) q.name = NameFromText(q.html);
  ReadKind(node.Attribute("type"), node, q);
  CollectImages(node, q.images);
  return q;
}

}  // namespace

bool LooksLikeXml(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // A GIFT question may well start with an HTML tag, never with these.
  text.remove_prefix(std::min(text.find_first_not_of(" \t\r\n"), text.size()));
  return text.starts_with("<?xml") || text.starts_with("<quiz") || text.starts_with("<!--");
}

std::vector<ImportedQuestion> ReadXmlExport(std::string_view text) {
  QXmlStreamReader xml(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  const auto fail = [&](const std::string& why) {
    throw Failure("строка " + std::to_string(xml.lineNumber()) + ": " + why);
  };
  // Two cases share this exit: text that is not XML at all, reported in the parser's words, and
  // well-formed XML with another root element.
  if (!xml.readNextStartElement() || xml.name() != QLatin1String("quiz"))
    fail(xml.hasError() ? Utf8(xml.errorString()) : "нет элемента <quiz>: это не экспорт вопросов");
  std::vector<ImportedQuestion> questions;
  std::string category;
  int index = 0;
  while (xml.readNextStartElement()) {
    const Node node = ReadNode(xml);
    // The node may be cut short here, so it must not become a question; the error is thrown after
    // the loop.
    if (xml.hasError()) break;
    if (node.name != "question") continue;
    if (node.Attribute("type") == "category") {
      category = CategoryName(node.ChildText("category"));
    } else {
      // The index counts questions only. With a category element first, the question after it is
      // still number 1.
      questions.push_back(QuestionOf(node, ++index, category));
    }
  }
  // readNextStartElement() returns false both at </quiz> and on an error, so only this check tells
  // a complete export from a broken one.
  if (xml.hasError()) fail("XML не читается: " + Utf8(xml.errorString()));
  return questions;
}

}  // namespace kvizor::tool
