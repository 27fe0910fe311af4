#pragma once
// A bank as the examinee will meet it, for the author to look over: every
// task and variant with its picture as the station draws it, and what the
// author is warned of.
#include <string>
#include <vector>

#include "common/page_picture.h"
#include "storage/bank.h"

namespace kvizor::tool {

struct PreviewVariant {
  int number = 0;
  const TQues* ques = nullptr;
  PagePicture picture = {};
  std::vector<std::string> warnings = {};  // UTF-8
};

struct PreviewTask {
  int number = 0;
  const TTask* task = nullptr;
  std::vector<PreviewVariant> variants = {};
};

struct Preview {
  const TBank* bank = nullptr;
  PagePicture instruction = {};            // empty uri and problem when the bank has none
  std::vector<std::string> warnings = {};  // the bank's own, UTF-8
  std::vector<PreviewTask> tasks = {};

  // Every warning, each with where it applies ("Задание 2, вариант 1: …").
  std::vector<std::string> AllWarnings() const;
};

std::string PreviewHtml(const Preview& preview);

}  // namespace kvizor::tool
