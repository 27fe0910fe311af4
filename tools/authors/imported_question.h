#pragma once
// A question as the import reads it from a GIFT file or an XML export,
// before it is judged against what the station can ask.
#include <string>
#include <vector>

namespace kvizor::tool {

enum class QuestionKind {
  kChoice,       // choices with fractions: one right, or several sharing the mark
  kTrueFalse,    // right when `truth` is the answer
  kShortAnswer,  // typed text, `typed` lists the alternatives
  kNumerical,    // typed number, `numbers` lists the accepted values
  kUnsupported,  // `unsupported` says what it is
};

struct Choice {
  std::string html;       // the choice's text as HTML
  double fraction = 0.0;  // share of the mark, 1 for a fully right choice
};

struct TypedAnswer {
  std::string text;  // UTF-8, as the examinee would type it
  double fraction = 0.0;
};

struct NumberAnswer {
  double value = 0.0;
  double tolerance = 0.0;  // accepted distance either side of the value
  double fraction = 0.0;
};

struct EmbeddedImage {
  std::string name;   // as the text refers to it
  std::string bytes;  // the file's contents
};

struct ImportedQuestion {
  std::string name;      // the author's title, or the start of the text
  std::string place;     // "строка 12" or "вопрос 3, строка 40"
  std::string category;  // "" when the file has none
  std::string html;      // the question's text as HTML, images referred to by name
  QuestionKind kind = QuestionKind::kUnsupported;
  bool single = true;  // a choice question that takes exactly one choice
  std::vector<Choice> choices;
  bool truth = true;
  std::vector<TypedAnswer> typed;
  bool case_sensitive = false;
  std::vector<NumberAnswer> numbers;
  std::string unsupported;  // why the kind cannot be taken, in words
  std::vector<EmbeddedImage> images;
};

}  // namespace kvizor::tool
