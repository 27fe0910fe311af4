// A bank that keeps its pictures' sources is read and scored by the
// station's own code like any other: it reads none of the kept keys.
#include <gtest/gtest.h>

#include "platform/cp1251.h"
#include "station_record.h"
#include "storage/bank.h"
#include "storage/manual.h"
#include "support/scratch_dir.h"

namespace kvizor::testing {
namespace {

TEST(BankSourceKeysStation, ABankKeepingSourcesLoadsAndScores) {
  ScratchDir folder;
  // The page has to exist before BuildBank runs, because the ini names it in RichText.
  folder.WriteFile("kept-src/task.html", "<p>Сколько будет 2 + 2? ∑</p><img src=\"block.png\">");
  const std::string path =
      BuildBank(folder, "kept",
                "[Bank]\nSubject=1\n[Test]\nPassWord=pw\nText=Инструкция ∑\n"
                "[Task_001]\nWeight=1\n"
                "[Ques_001_001]\nSortID=2\nTypeID=4\nAnswer=4\nRichText=task.html\n"
                "[Task_002]\nWeight=1\n"
                "[Ques_002_001]\nSortID=0\nTypeID=4\nAnswer=3\nText=Какой ответ третий?\n");
  TManual header;
  // The kept keys are checked first. Without them in the header, everything below would pass for
  // an ordinary bank and show nothing about banks that keep sources.
  ASSERT_EQ(ReadBankHeader(path, "pw", header), LoadResult::kLoaded);
  EXPECT_NE(header.ReadString("Ques_001_001", "SourceHtml", ""), "");
  EXPECT_NE(header.ReadString("Ques_001_001", "SourceImageData1", ""), "");
  EXPECT_NE(header.ReadString("Ques_002_001", "SourceText", ""), "");
  EXPECT_NE(header.ReadString("Test", "SourceText", ""), "");

  TBank bank;
  ASSERT_TRUE(bank.Load(path, "pw"));
  ASSERT_EQ(bank.Tasks.size(), 2u);
  EXPECT_FALSE(bank.Director.empty());
  for (const auto& task : bank.Tasks) {
    ASSERT_EQ(task->Variants.size(), 1u);
    TQues& variant = *task->Variants[0];
    // The kept keys share the section with the variant's own keys, and these two must still read
    // as blank and zero.
    EXPECT_EQ(variant.Census, "");
    EXPECT_EQ(variant.Param1, 0);
    // The picture is asked for only after LoadQues has read the variant from the bank file.
    ASSERT_TRUE(bank.LoadQues(path, variant));
    EXPECT_FALSE(variant.Picture.bytes.empty());
  }
  // Both keys must come through unchanged, for the variant drawn from HTML and for the one drawn
  // from plain text.
  EXPECT_EQ(bank.Tasks[0]->Variants[0]->Answer, "4");
  EXPECT_EQ(bank.Tasks[1]->Variants[0]->Answer, "3");

  StationRecord record(bank, 1, 1);
  const int right = record.AnswerRight(1);
  const int wrong = record.Answer(2, "1");
  // With -1 as the default, a record that lacks "Comp" fails here and cannot pass for a scored
  // answer.
  EXPECT_EQ(record.store.ReadInteger(StationRecord::Clip(right), "Comp", -1), 1);
  EXPECT_EQ(record.store.ReadInteger(StationRecord::Clip(wrong), "Comp", -1), 0);
  EXPECT_EQ(record.store.ReadInteger(StationRecord::Clip(wrong), "Mark", -1), 1);
}

}  // namespace
}  // namespace kvizor::testing
