#include "platform/errors.h"

#include <gtest/gtest.h>

#include "platform/cp1251.h"

namespace kvizor {
namespace {

std::string MessageOf(void (*raise)()) {
  try {
    raise();
  } catch (const KvizorError& error) {
    return Utf8FromCp1251(error.Message());
  }
  return "(nothing raised)";
}

TEST(RaiseError, FullStopRuleAndDetailLine) {
  EXPECT_EQ(MessageOf([] { RaiseError("Неправильный пароль."_cp); }), "Неправильный пароль.");
  EXPECT_EQ(MessageOf([] { RaiseError("Необходимо выбрать тест"_cp); }),
            "Необходимо выбрать тест.");
  EXPECT_EQ(MessageOf([] { RaiseError(""); }), ".");
  EXPECT_EQ(MessageOf([] { RaiseCannot("сохранить файл"_cp, "/tmp/005-012.p"); }),
            "Не могу сохранить файл\n/tmp/005-012.p");
  EXPECT_EQ(MessageOf([] { RaiseCannot("показать задание"_cp); }), "Не могу показать задание.");
}

}  // namespace
}  // namespace kvizor
