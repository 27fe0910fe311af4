#include "authors/answer_rules.h"

#include <algorithm>

#include "platform/char_classes.h"
#include "testwindow/answer_logic.h"
#include "testwindow/scoring.h"

namespace kvizor::tool {
namespace {

// The last button shown for the choice kinds, as a digit.
char LastButton(int type_id) {
  return static_cast<char>('0' + OptionCount(type_id));
}

bool ChoiceResponse(const std::string& response, int sort_id, char last) {
  if (response.empty() || (sort_id == 0 && response.size() > 1)) return false;
  for (std::size_t i = 0; i < response.size(); ++i)
    if (response[i] < '1' || response[i] > last || (i > 0 && response[i] <= response[i - 1]))
      return false;
  return true;
}

// Edit keys pass the field's filter but never become part of the answer.
bool AdmittedByField(unsigned char byte, int type_id) {
  return !IsEditKey(byte) && AnswerKeyAdmitted(type_id, byte);
}

// What a text field with these type bits admits, in words.
std::string AdmittedCharacters(int type_id) {
  std::string words;
  const auto add = [&](const char* what) {
    words += (words.empty() ? "" : ", ") + std::string(what);
  };
  if (type_id & 1) add("русские буквы");
  if (type_id & 2) add("латинские буквы");
  if (type_id & 4) add("цифры и дефис");
  return words.empty() ? "ничего" : words;
}

}  // namespace

std::optional<std::string> AnswerProblem(const std::string& key, int sort_id, int type_id) {
  // The station never takes a blank for right, so such a key could never be met.
  if (key.empty()) return "ответ пуст, а пустой ответ экзаменуемого не засчитывается";
  if (sort_id == 2) {
    for (const std::string& alternative : KeyAlternatives(key))
      if (alternative.empty())
        return "пустой вариант ответа: одиночный «=» в начале или в конце засчитал бы пустой "
               "ответ (знак «=» в ответе пишется «==»)";
    if (type_id == 0) return std::nullopt;  // the field admits everything
    for (const char c : key)
      if (c != '=' && !AdmittedByField(static_cast<unsigned char>(c), type_id))
        return "такой ответ не набрать: поле с TypeID=" + std::to_string(type_id) +
               " принимает только " + AdmittedCharacters(type_id);
    return std::nullopt;
  }
  const char last = LastButton(type_id);
  for (std::size_t start = 0; start <= key.size();) {
    const std::size_t end = std::min(key.find('=', start), key.size());
    if (!ChoiceResponse(key.substr(start, end - start), sort_id, last))
      return std::string("для SortID=") + std::to_string(sort_id) +
             (sort_id == 0 ? " нужен один номер" : " нужны номера по возрастанию") + " от 1 до " +
             last;
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace kvizor::tool
