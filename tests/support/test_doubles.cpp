/*
 * Records each box shown and answers it from the front of the scripted queue, falling back to
 * kResultYes once the queue is empty, so unscripted boxes still get an answer.
 */
#include "support/test_doubles.h"

#include "platform/cp1251.h"

namespace kvizor::testing {

int ScriptedBoxes::Present(const std::string& text_cp1251, int kind) {
  shown.push_back({text_cp1251, kind});
  if (answers.empty()) return kResultYes;
  const int result = answers.front();
  answers.pop_front();
  return result;
}

std::vector<std::string> ScriptedBoxes::TextsUtf8() const {
  std::vector<std::string> texts;
  for (const auto& box : shown) texts.push_back(Utf8FromCp1251(box.text));
  return texts;
}

}  // namespace kvizor::testing
