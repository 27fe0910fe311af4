/*
 * Pins the text of raised errors: a message gets a full stop only if it lacks one, while a detail
 * goes on a second line and no stop is added.
 */
#include "platform/errors.h"

#include <gtest/gtest.h>

#include "platform/cp1251.h"
#include "support/raised_message.h"

namespace kvizor {
namespace {

using testing::RaisedMessage;

TEST(RaiseError, FullStopRuleAndDetailLine) {
  EXPECT_EQ(RaisedMessage([] { RaiseError("Неправильный пароль."_cp); }), "Неправильный пароль.");
  EXPECT_EQ(RaisedMessage([] { RaiseError("Необходимо выбрать тест"_cp); }),
            "Необходимо выбрать тест.");
  // Empty text does not end in a stop, so it gains one.
  EXPECT_EQ(RaisedMessage([] { RaiseError(""); }), ".");
  EXPECT_EQ(RaisedMessage([] { RaiseCannot("сохранить файл"_cp, "/tmp/005-012.p"); }),
            "Не могу сохранить файл\n/tmp/005-012.p");
  EXPECT_EQ(RaisedMessage([] { RaiseCannot("показать задание"_cp); }), "Не могу показать задание.");
}

}  // namespace
}  // namespace kvizor
