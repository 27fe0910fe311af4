/*
 * Tests how TBank reads a bank file: the header and instruction picture through Load or Read, then
 * single variant pictures through LoadQues. Most files come from BankFileBuilder, which each test
 * may alter before the bytes are written to a scratch folder; the length-limit test lays out its
 * bytes by hand. Load answers with a bool, Read names the reason, and impossible counts or lengths
 * inside a readable header throw KvizorError. A header that cannot be unpacked is not a failure:
 * the bank loads with zero and empty fields.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "bank_file_builder.h"
#include "platform/cp1251.h"
#include "platform/errors.h"
#include "storage/bank.h"
#include "storage/digest.h"
#include "storage/packer.h"
#include "support/scratch_dir.h"

namespace kvizor {
namespace {

using testing::BankFileBuilder;
using testing::Compressed;
using testing::ScratchDir;

// A bank of two tasks: task 1 with two variants, task 2 with one.
void FillSampleBank(BankFileBuilder& b) {
  // Bytes() masks the header with this password, so a test has to pass the same one to Load to see
  // the values below.
  b.password = "Тест-42"_cp;
  TManual& h = b.header;
  h.WriteInteger("Bank", "Subject", 1107);
  h.WriteString("Bank", "Comment", "11 кл. (абитур.) Математика"_cp);
  h.WriteInteger("Bank", "Counter", 2);
  h.WriteString("Test", "PassWord", "secret");
  h.WriteInteger("Test", "Formular", 3);
  h.WriteInteger("Test", "Question", 1);
  h.WriteInteger("Test", "Exchange", 1);
  h.WriteInteger("Test", "Progress", 1);
  h.WriteInteger("Test", "MaxiTime", 90);
  h.WriteInteger("Test", "MiniTask", 5);
  h.WriteInteger("Test", "StdError", 4);
  h.WriteInteger("Test", "RawScore", 1);
  h.WriteInteger("Test", "FinScore", 0);
  h.WriteInteger("Task_001", "Choice", 1);
  h.WriteInteger("Task_001", "Weight", 2);
  h.WriteInteger("Task_001", "Number", 2);
  // Choice and Weight are left out here, and the second variant of task 1 and the variant of task
  // 2 get just an Offset and a Length, so the sample also takes the reader through absent keys.
  h.WriteInteger("Task_002", "Number", 1);
  h.WriteInteger("Ques_001_001", "SortID", 2);
  h.WriteInteger("Ques_001_001", "TypeID", 5);
  h.WriteString("Ques_001_001", "Answer", "ответ=answer"_cp);
  h.WriteInteger("Ques_001_001", "Param0", 35);
  h.WriteInteger("Ques_001_001", "Param1", 1);
  h.WriteInteger("Ques_001_001", "Param2", 2);
  h.WriteInteger("Ques_001_001", "Param3", -3);
  h.WriteString("Ques_001_001", "Census", "note");
  // Has to come before the AddVariantPicture calls: the first picture's offset is the size of this
  // compressed block.
  b.instruction = Compressed("instruction bitmap");
  b.AddVariantPicture(1, 1, Compressed("picture 1.1"));
  b.AddVariantPicture(1, 2, Compressed("picture 1.2"));
  b.AddVariantPicture(2, 1, Compressed("picture 2.1"));
}

// Gives each test a fresh scratch folder, a builder already filled with the sample bank and one
// TBank. Tests that load several files reuse that TBank, so values left over from an earlier load
// would show up in their checks.
class BankFile : public ::testing::Test {
 protected:
  void SetUp() override { FillSampleBank(builder); }
  // Writes to the same bank.tst each time, so a second call replaces the file that an earlier
  // returned path refers to.
  std::string Write(const std::string& bytes) {
    dir.WriteFile("bank.tst", bytes);
    return path;
  }
  std::string Write() { return Write(builder.Bytes()); }

  // Must stay declared before path, whose initialiser calls dir.Path(); members are initialised in
  // declaration order.
  ScratchDir dir;
  std::string path = dir.Path("bank.tst");
  BankFileBuilder builder;
  TBank bank;
};

TEST_F(BankFile, LoadsTheHeaderAndTheInstruction) {
  ASSERT_TRUE(bank.Load(Write(), builder.password));
  EXPECT_EQ(bank.Subject, 1107);
  EXPECT_EQ(bank.Comment, "11 кл. (абитур.) Математика"_cp);
  EXPECT_EQ(bank.Counter, 2);
  EXPECT_EQ(bank.PassWord, "secret");
  EXPECT_EQ(bank.Formular, 3);
  EXPECT_EQ(bank.Question, 1);
  EXPECT_EQ(bank.Exchange, 1);
  EXPECT_EQ(bank.Progress, 1);
  EXPECT_EQ(bank.MaxiTime, 90);
  EXPECT_EQ(bank.MiniTask, 5);
  EXPECT_EQ(bank.StdError, 4);
  EXPECT_EQ(bank.RawScore, 1);
  EXPECT_EQ(bank.FinScore, 0);
  // The header's Director key holds a byte count, while the bank's Director holds the picture
  // itself, still compressed.
  EXPECT_EQ(bank.Director, builder.instruction);
  ASSERT_EQ(bank.Tasks.size(), 2u);
  const TTask& first = *bank.Tasks[0];
  EXPECT_EQ(first.Choice, 1);
  EXPECT_EQ(first.Weight, 2);
  ASSERT_EQ(first.Number, 2);
  ASSERT_EQ(first.Variants.size(), 2u);
  const TQues& variant = *first.Variants[0];
  EXPECT_EQ(variant.SortID, 2);
  EXPECT_EQ(variant.TypeID, 5);
  EXPECT_EQ(variant.Answer, "ответ=answer"_cp);
  EXPECT_EQ(variant.Param0, 35);
  EXPECT_EQ(variant.Param1, 1);
  EXPECT_EQ(variant.Param2, 2);
  EXPECT_EQ(variant.Param3, -3);
  EXPECT_EQ(variant.Census, "note");
  // Load reads where a variant picture lies but not its bytes; they arrive with LoadQues.
  EXPECT_EQ(variant.Picture.Size(), 0u);
  EXPECT_EQ(bank.Tasks[1]->Variants.size(), 1u);
}

TEST_F(BankFile, LoadsEachVariantPicture) {
  ASSERT_TRUE(bank.Load(Write(), builder.password));
  const std::vector<std::pair<int, int>> variants = {{1, 1}, {1, 2}, {2, 1}};
  for (const auto& [task, number] : variants) {
    // Task and variant numbers start at 1 and the vectors at 0, so picture 2.1 is
    // Tasks[1]->Variants[0].
    TQues& variant = *bank.Tasks[task - 1]->Variants[number - 1];
    ASSERT_TRUE(bank.LoadQues(path, variant));
    // The picture comes back as stored; LoadQues does not decompress it.
    const std::string expected =
        Compressed("picture " + std::to_string(task) + "." + std::to_string(number));
    EXPECT_EQ(variant.Picture.bytes, expected);
  }
}

// A picture range outside the file makes LoadQues return false, while a negative length throws.
// Offset and Length are changed in the loaded variant, so the file on disk stays intact
// throughout.
TEST_F(BankFile, RefusesVariantPicturesThatCannotBeRead) {
  ASSERT_TRUE(bank.Load(Write(), builder.password));
  TQues& variant = *bank.Tasks[0]->Variants[0];
  const std::int64_t file_size = FileSize(path);
  // A start known to be good. With it, a length equal to the whole file size must run past the
  // end, because the header comes before the picture.
  const std::int32_t body = variant.Offset;
  struct Case {
    const char* name;
    std::int32_t offset, length;
  };
  const std::vector<Case> cases = {
      {"runs past the end of the file", body, static_cast<std::int32_t>(file_size)},
      {"starts past the end of the file", static_cast<std::int32_t>(file_size), 10},
      {"starts before the file", -1000000, 10},
      {"absurd length", body, 0x7FFFFFFF},
  };
  for (const auto& c : cases) {
    variant.Offset = c.offset;
    variant.Length = c.length;
    EXPECT_FALSE(bank.LoadQues(path, variant)) << c.name;
  }
  variant.Length = -1;
  EXPECT_THROW(bank.LoadQues(path, variant), KvizorError);
  // A small length at the good offset left by the last case, so the missing file alone accounts
  // for the refusal.
  variant.Length = 4;
  EXPECT_FALSE(bank.LoadQues(dir.Path("missing.tst"), variant));
}

// A wrong password is not reported by the return value: Load succeeds and leaves a bank without
// subject, tasks or instruction. A caller that needs to tell the two apart has to look at the
// fields.
TEST_F(BankFile, WrongPasswordGivesAnEmptyHeader) {
  ASSERT_TRUE(bank.Load(Write(), "wrong"));
  EXPECT_EQ(bank.Subject, 0);
  EXPECT_EQ(bank.Counter, 0);
  EXPECT_TRUE(bank.Tasks.empty());
  EXPECT_TRUE(bank.Director.empty());
}

// The builder masks with the empty password here and Load is given the same one. The bare banks in
// later tests rely on this too, since a new builder's password is empty.
TEST_F(BankFile, UnmaskedHeaderOpensWithAnEmptyPassword) {
  builder.password.clear();
  ASSERT_TRUE(bank.Load(Write(), ""));
  EXPECT_EQ(bank.Subject, 1107);
}

TEST_F(BankFile, HeaderLengthLimits) {
  struct Case {
    const char* name;
    std::string bytes;
    bool loads;
  };
  // Builds just the four length bytes, lowest first, and a block of zero bytes. The length and the
  // real block size are separate so that they can disagree, as in the case that promises 100 bytes
  // and holds 99.
  auto with_length = [](std::int32_t length, std::size_t block_bytes) {
    const auto bits = static_cast<std::uint32_t>(length);
    std::string file = {static_cast<char>(bits), static_cast<char>(bits >> 8),
                        static_cast<char>(bits >> 16), static_cast<char>(bits >> 24)};
    return file + std::string(block_bytes, '\0');
  };
  // The limit is inclusive: kMaxBankHeader bytes load and one more is refused. A length of zero is
  // accepted as well, with nothing after it, whereas a file too short for the length field itself
  // is not.
  const std::vector<Case> cases = {
      {"largest header", with_length(kMaxBankHeader, kMaxBankHeader), true},
      {"one byte too long", with_length(kMaxBankHeader + 1, kMaxBankHeader + 1), false},
      {"negative", with_length(-1, 100), false},
      {"header cut short", with_length(100, 99), false},
      {"zero", with_length(0, 0), true},
      {"no length field", std::string("\x01\x00", 2), false},
      {"empty file", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bank.Load(Write(c.bytes), "pw"), c.loads) << c.name;
    // Holds for the accepted files too, because a block of zero bytes yields no header values.
    EXPECT_EQ(bank.Subject, 0) << c.name;
  }
  EXPECT_FALSE(bank.Load(dir.Path("missing.tst"), "pw"));
  EXPECT_FALSE(bank.Load(dir.Path(""), "pw"));
}

TEST_F(BankFile, ReadStatesWhyAFileIsNotABank) {
  // Taken before director_field is set; the override affects each later Bytes() call, and the good
  // and cut files need the true length.
  const std::string good = builder.Bytes();
  // One byte above the picture limit. The file does not contain such a picture, so the answer must
  // be kTooLarge on the strength of the stored length, not kDamaged.
  builder.director_field = static_cast<std::int32_t>(kMaxPictureBytes + 1);
  dir.WriteFile("huge-picture.tst", builder.Bytes());
  // Twenty bytes are the length field and 16 bytes of the header block, so the header is cut
  // short.
  dir.WriteFile("cut.tst", good.substr(0, 20));
  // Opening a FIFO for reading normally blocks until something opens it for writing, so a reader
  // that opened it that way would hang the test.
  ASSERT_EQ(::mkfifo(dir.Path("fifo.tst").c_str(), 0600), 0);
  const struct {
    std::string path;
    LoadResult result;
  } cases[] = {
      {Write(good), LoadResult::kLoaded},
      {dir.Path("missing.tst"), LoadResult::kMissing},
      {dir.Path("fifo.tst"), LoadResult::kNotAFile},  // must not wait for a writer
      {dir.Path(""), LoadResult::kNotAFile},
      {dir.Path("cut.tst"), LoadResult::kDamaged},
      {dir.Path("huge-picture.tst"), LoadResult::kTooLarge},
  };
  for (const auto& c : cases) EXPECT_EQ(bank.Read(c.path, builder.password), c.result) << c.path;
}

// A header may inflate to 16 MiB and no further: a small forged file must
// not make the reader build a huge store.
TEST_F(BankFile, AHeaderInflatingBeyondItsBoundReadsAsNoHeader) {
  // The two sizes lie 4096 bytes either side of the bound. The other sample keys fit in that
  // margin, so the first header stays below it as a whole.
  for (const std::size_t pad : {kMaxHeaderBytes - 4096, kMaxHeaderBytes + 4096}) {
    BankFileBuilder padded;
    FillSampleBank(padded);
    // A run of one letter compresses to a tiny part of its size, which keeps the stored block
    // within the file's header limit while the unpacked text is huge.
    padded.header.WriteString("Pad", "k", std::string(pad, 'x'));
    EXPECT_EQ(bank.Read(Write(padded.Bytes()), padded.password), LoadResult::kLoaded);
    // Going over the bound still reads as kLoaded, as with a wrong password. The 0 also shows that
    // the 1107 from the first pass was cleared.
    EXPECT_EQ(bank.Subject, pad < kMaxHeaderBytes ? 1107 : 0) << pad;
  }
}

TEST_F(BankFile, InstructionPictureMustBeThereInFull) {
  // Without the trailer the file ends with the variant pictures, so the cut below can be counted
  // back from them.
  builder.with_trailer = false;
  std::string bytes = builder.Bytes();
  // Drops the three variant pictures and the last byte of the instruction. This relies on the
  // three texts, which differ in their digits alone, compressing to the same size; keep them alike
  // if they are changed.
  bytes.resize(bytes.size() - 3 * Compressed("picture 1.1").size() - 1);
  EXPECT_FALSE(bank.Load(Write(bytes), builder.password));
  // What was read before the failure stays until the next load.
  EXPECT_EQ(bank.Subject, 1107);
}

TEST_F(BankFile, MissingTestSectionAndMissingTasks) {
  ASSERT_TRUE(bank.Load(Write(), builder.password));  // nothing of it may remain
  BankFileBuilder bare;
  bare.header.WriteInteger("Bank", "Subject", 7);
  // Counter decides how many tasks are made, not the sections present: with Task_002 alone
  // described, tasks 1 and 3 still exist, with Number 0 and no variants.
  bare.header.WriteInteger("Bank", "Counter", 3);
  bare.header.WriteInteger("Task_002", "Number", 1);
  bare.header.WriteString("Bank", "Comment", std::string(60, '.'));
  ASSERT_TRUE(bank.Load(Write(bare.Bytes()), ""));
  EXPECT_EQ(bank.Subject, 7);
  // The sample's comment from the first load must be gone.
  EXPECT_TRUE(bank.Comment.find("Математика"_cp) == std::string::npos);
  EXPECT_EQ(bank.PassWord, "");
  EXPECT_EQ(bank.Formular, 0);
  EXPECT_EQ(bank.MaxiTime, 0);
  EXPECT_TRUE(bank.Director.empty());
  ASSERT_EQ(bank.Tasks.size(), 3u);
  EXPECT_EQ(bank.Tasks[0]->Number, 0);
  EXPECT_TRUE(bank.Tasks[0]->Variants.empty());
  ASSERT_EQ(bank.Tasks[1]->Variants.size(), 1u);
  // There is no Ques_002_001 section, yet Number 1 creates the variant with zero fields.
  EXPECT_EQ(bank.Tasks[1]->Variants[0]->SortID, 0);
  EXPECT_TRUE(bank.Tasks[2]->Variants.empty());
}

// Three digits are a minimum width: task 12 is Task_012, but task 1000 is Task_1000. Code that cut
// or fixed the number at three digits would miss the last task.
TEST_F(BankFile, SectionNamesGrowPastThreeDigits) {
  BankFileBuilder big;
  big.header.WriteInteger("Bank", "Subject", 9);
  big.header.WriteInteger("Bank", "Counter", 1000);
  big.header.WriteInteger("Task_1000", "Weight", 1);
  big.header.WriteInteger("Task_012", "Number", 5);
  big.header.WriteString("Ques_012_005", "Answer", "five");
  // Padding so that the stored header can describe this many tasks.
  for (int i = 0; i < 400; ++i) big.header.WriteInteger("Pad", "k" + std::to_string(i), i * 7919);
  ASSERT_TRUE(bank.Load(Write(big.Bytes()), ""));
  ASSERT_EQ(bank.Tasks.size(), 1000u);
  EXPECT_EQ(bank.Tasks[999]->Weight, 1);
  EXPECT_EQ(bank.Tasks[11]->Variants[4]->Answer, "five");
}

// Counts are checked before the lists are built, and a bad one raises an error that quotes it. The
// limit also depends on the header: 100000 variants are refused because a header of this size
// could not describe them.
TEST_F(BankFile, AbsurdCountsAndLengthsAreErrors) {
  struct Case {
    const char* name;
    const char* section;
    const char* key;
    std::int32_t value;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"negative Counter", "Bank", "Counter", -1, "List count out of bounds (-1)"},
      {"huge Counter", "Bank", "Counter", 2000000000, "List count out of bounds (2000000000)"},
      {"negative Number", "Task_002", "Number", -5, "List count out of bounds (-5)"},
      {"huge Number", "Task_001", "Number", 0x7FFFFFFF, "List count out of bounds (2147483647)"},
      {"more variants than the header could describe", "Task_002", "Number", 100000,
       "List count out of bounds (100000)"},
      {"negative Director", "Test", "Director", -2, "Недопустимая длина рисунка (-2)"_cp},
  };
  for (const auto& c : cases) {
    BankFileBuilder forged;
    FillSampleBank(forged);
    // Bytes() writes Test.Director itself, so a value put in the header would be overwritten; the
    // override is the way to forge it. Wrapping the literal in std::string compares the text
    // rather than two pointers.
    if (c.key == std::string("Director")) {
      forged.director_field = c.value;
    } else {
      forged.header.WriteInteger(c.section, c.key, c.value);
    }
    try {
      bank.Load(Write(forged.Bytes()), forged.password);
      // Reached when Load returns normally; it records a failure without throwing, so the
      // remaining cases still run.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const KvizorError& error) {
      EXPECT_EQ(error.Message(), c.message) << c.name;
    }
  }
}

}  // namespace
}  // namespace kvizor
