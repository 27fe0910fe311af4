/*
 * Checks an answer key against what the examinee could actually enter, and returns a message in
 * Russian, or nullopt when the key is fine. With SortID 2 each byte must be one the text field
 * takes. Otherwise the key is split at '=' and each alternative must be a possible choice of
 * buttons.
 */
#include "answer_rules.h"

#include <algorithm>
#include <cctype>

namespace kvizor::tool {
namespace {

// Buttons shown for the choice kinds: bit 0 gives 2, else bit 1 gives 3,
// else bit 2 gives 4, else 5.
char LastButton(int type_id) {
  // TypeID 6 has bit 0 clear and bit 1 set, so it gives '3'.
  return (type_id & 1) ? '2' : (type_id & 2) ? '3' : (type_id & 4) ? '4' : '5';
}

bool ChoiceResponse(const std::string& response, int sort_id, char last) {
  if (response.empty() || (sort_id == 0 && response.size() > 1)) return false;
  // Strictly ascending digits also rule out repeats: "13" passes, "31" and "11" do not.
  for (std::size_t i = 0; i < response.size(); ++i)
    if (response[i] < '1' || response[i] > last || (i > 0 && response[i] <= response[i - 1]))
      return false;
  return true;
}

bool AdmittedByField(unsigned char byte, int type_id) {
  // In Windows-1251 the letters Ё and ё, 0xA8 and 0xB8, lie outside the 0xC0-0xFF run.
  const bool cyrillic = byte >= 0xC0 || byte == 0xA8 || byte == 0xB8;
  const bool latin = byte < 0x80 && std::isalpha(byte);
  const bool digit = std::isdigit(byte) || byte == '-';
  return ((type_id & 1) && cyrillic) || ((type_id & 2) && latin) || ((type_id & 4) && digit);
}

}  // namespace

std::optional<std::string> AnswerProblem(const std::string& key, int sort_id, int type_id) {
  if (sort_id == 2) {
    if (type_id == 0) return std::nullopt;  // the field admits everything
    for (const char c : key)
      if (c != '=' && !AdmittedByField(static_cast<unsigned char>(c), type_id))
        return "ответ содержит символы, которые поле с TypeID=" + std::to_string(type_id) +
               " не примет";
    return std::nullopt;
  }
  const char last = LastButton(type_id);
  // "<=" lets an empty key, or the empty part after a trailing '=', be checked and refused.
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
