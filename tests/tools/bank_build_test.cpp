// bank-build read back by the station's own bank reader, bank-info on the
// result, and the refusals of sources the station could not use.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "platform/cp1251.h"
#include "storage/bank.h"
#include "storage/digest.h"
#include "storage/packer.h"
#include "support/scratch_dir.h"
#include "tool_runner.h"

namespace kvizor::testing {
namespace {

// Emits the low byte first, so Le(54, 4) gives 36 00 00 00. The shift reaches 8 * (bytes - 1), so
// bytes must stay within 1..4 for a 32-bit value.
std::string Le(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// PNG stores its integers high byte first, the reverse of Le. Each cast keeps just the low eight
// bits of the shifted value, so Be32(3) gives 00 00 00 03.
std::string Be32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

// A 2×1 24-bit bitmap: one red and one blue pixel, rows padded to 4 bytes.
std::string TinyBmp() {
  // Bitmap pixels are stored blue, green, red: 00 00 FF is the red one and FF 00 00 the blue one.
  // The explicit length 6 is needed because the literal starts with zero bytes and would otherwise
  // end at once. Two zeros pad the row from 6 to 8 bytes.
  const std::string pixels = std::string("\x00\x00\xFF\xFF\x00\x00", 6) + std::string(2, '\0');
  // The pixels start at 54, after a 14-byte file header and a 40-byte info header, so the file
  // size field here is 54 + 8 = 62.
  return "BM" + Le(54 + pixels.size(), 4) + Le(0, 4) + Le(54, 4) + Le(40, 4) + Le(2, 4) + Le(1, 4) +
         Le(1, 2) + Le(24, 2) + Le(0, 4) + Le(pixels.size(), 4) + Le(2835, 4) + Le(2835, 4) +
         Le(0, 4) + Le(0, 4) + pixels;
}

// Builds one chunk in the order the format requires: data length, type, data, checksum.
std::string PngChunk(const std::string& type, const std::string& data) {
  // The checksum covers the type and the data together but not the length, hence the joined
  // buffer.
  const std::string body = type + data;
  const auto crc =
      ::crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  // The length field counts the data alone, so an IEND chunk with no data carries 0 here although
  // its body has four bytes.
  return Be32(static_cast<std::uint32_t>(data.size())) + body +
         Be32(static_cast<std::uint32_t>(crc));
}

// A 3×2 grey PNG, to be converted to a bitmap by the tool.
std::string TinyPng() {
  std::string raw;
  // Each row is a filter byte of 0, meaning no filter, followed by three 8-bit grey samples. The
  // length 4 is spelled out because the literal begins with a zero byte.
  for (int row = 0; row < 2; ++row) raw += std::string("\0\x10\x80\xF0", 4);
  // compressBound gives the largest size the packed data can take. compress then overwrites size
  // with the real length, and the resize below drops the unused tail, which would otherwise end up
  // inside the IDAT chunk.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size,
           reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
  packed.resize(size);
  // Width 3 and height 2, then bit depth 8, colour type 0 for grey, and zeros for compression,
  // filter method and no interlacing: 13 bytes in all.
  const std::string header = Be32(3) + Be32(2) + std::string("\x08\x00\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", packed) +
         PngChunk("IEND", "");
}

// The expectation is not fatal, because ASSERT_ macros cannot be used in a function that returns a
// value. After a failed unpack the caller goes on with whatever bytes reached the stream.
std::string Unpacked(const std::string& packed) {
  TMemoryStream out;
  EXPECT_TRUE(DecompressBlock(packed.data(), packed.size(), out));
  return out.bytes;
}

// Going through unsigned char keeps bytes of 0x80 and above from being sign-extended and spoiling
// the higher bits. The caller must make sure that at + 3 lies inside the string.
std::int32_t Le32At(const std::string& bytes, std::size_t at) {
  return static_cast<std::int32_t>(static_cast<unsigned char>(bytes[at]) |
                                   static_cast<unsigned char>(bytes[at + 1]) << 8 |
                                   static_cast<unsigned char>(bytes[at + 2]) << 16 |
                                   static_cast<unsigned char>(bytes[at + 3]) << 24);
}

// The tests below depend on details here. Counter and the first task's Number are left out, so the
// tool has to work them out. One section name is in lower case, values contain semicolons, quotes
// and further equals signs, and the doubled backslash puts a backslash and an n into the file, not
// a line break. The last Text has characters that CP1251 lacks, which is accepted because the
// wording is drawn as a picture.
const char kSource[] =
    "; a comment line\n"
    "[Bank]\nSubject=7\nComment=01 Проба; \"кавычки\", запятая\n"
    "[Test]\nPassWord=abc1\nFormular=2\nProgress=1\nMaxiTime=15\nText=Инструкция\\nвторая строка\n"
    "[Task_001]\nWeight=1\n"
    "[Ques_001_001]\nSortID=0\nTypeID=4\nAnswer=3\nPicture=pic.bmp\n"
    "[Ques_001_002]\nSortID=1\nAnswer=135\nPicture=art/pic.png\n"
    "[task_002]\nChoice=2\nWeight=2\nNumber=1\n"
    "[Ques_002_001]\nSortID=2\nTypeID=1\nAnswer=мир=Мир\nParam0=40\nCensus=примечание\nText=Вопрос "
    "− любой символ ∑\n";

// googletest makes a new fixture object for each test, so a test may damage the bank or build it
// with other options without touching the next one.
class BuiltBank : public ::testing::Test {
 protected:
  // The files lie at the paths that the Picture= lines name relative to bank.ini, one of them in a
  // subfolder.
  void SetUp() override {
    folder_.WriteFile("src/bank.ini", kSource);
    folder_.WriteFile("src/pic.bmp", TinyBmp());
    folder_.WriteFile("src/art/pic.png", TinyPng());
  }
  // Runs the tool without checking the outcome, so each test has to look at the exit code itself.
  // Extra options go after the two paths.
  ToolRun Build(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"bank-build", folder_.Path("src"), bank_};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunTool(args);
  }
  ScratchDir folder_;
  // Must stay declared after folder_: members are initialised in declaration order, and this
  // initialiser calls folder_.Path.
  const std::string bank_ = folder_.Path("out.tst");
};

TEST_F(BuiltBank, StationReaderSeesWhatTheAuthorWrote) {
  const ToolRun run = Build();
  // Fatal, since everything below reads the file this run should have written; the tool's own
  // message is printed with the failure.
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(CheckTrailer(bank_));

  TBank bank;
  ASSERT_TRUE(bank.Load(bank_, "abc1"));
  EXPECT_EQ(bank.Subject, 7);
  // The source is UTF-8 and the bank holds CP1251, so the expected text is converted before
  // comparing. The semicolon inside the value must not be taken for the start of a comment.
  EXPECT_EQ(bank.Comment, Cp1251FromUtf8("01 Проба; \"кавычки\", запятая"));
  // The source gives no Counter; 2 comes from its two task sections. In the same way
  // Tasks[0]->Number below is 2 because the first task has two variants.
  EXPECT_EQ(bank.Counter, 2);
  EXPECT_EQ(bank.PassWord, "abc1");
  EXPECT_EQ(bank.Formular, 2);
  EXPECT_EQ(bank.Progress, 1);
  EXPECT_EQ(bank.MaxiTime, 15);
  // Fatal, because the lines after it index into the list.
  ASSERT_EQ(bank.Tasks.size(), 2u);
  EXPECT_EQ(bank.Tasks[0]->Number, 2);
  EXPECT_EQ(bank.Tasks[1]->Choice, 2);
  EXPECT_EQ(bank.Tasks[1]->Weight, 2);
  ASSERT_EQ(bank.Tasks[1]->Variants.size(), 1u);
  const TQues& typed = *bank.Tasks[1]->Variants[0];
  EXPECT_EQ(typed.SortID, 2);
  EXPECT_EQ(typed.TypeID, 1);
  // Just the first equals sign splits key from value; the second belongs to the answer and
  // separates two accepted spellings.
  EXPECT_EQ(typed.Answer, Cp1251FromUtf8("мир=Мир"));
  EXPECT_EQ(typed.Param0, 40);
  EXPECT_EQ(typed.Census, Cp1251FromUtf8("примечание"));

  // Director holds the packed instruction picture. The source has only Text= for it, so the BM
  // signature shows that the wording was drawn into a bitmap.
  EXPECT_EQ(Unpacked(bank.Director).substr(0, 2), "BM");
  TQues& bmp = *bank.Tasks[0]->Variants[0];
  // Load is followed by LoadQues for each variant whose picture is wanted; it fills Picture from
  // the bank file.
  ASSERT_TRUE(bank.LoadQues(bank_, bmp));
  EXPECT_EQ(Unpacked(bmp.Picture.bytes), TinyBmp()) << "a bitmap is packed as it is";
  TQues& png = *bank.Tasks[0]->Variants[1];
  ASSERT_TRUE(bank.LoadQues(bank_, png));
  const std::string converted = Unpacked(png.Picture.bytes);
  // Guards the two Le32At calls below, which read up to byte 25 without a bounds check of their
  // own.
  ASSERT_GE(converted.size(), 54u);
  EXPECT_EQ(converted.substr(0, 2), "BM");
  // Width is at 18 and height at 22 in a bitmap: the 14-byte file header, the 4-byte size of the
  // info header, then the two fields. They must equal the 3 and 2 written in TinyPng's header.
  EXPECT_EQ(Le32At(converted, 18), 3) << "width";
  EXPECT_EQ(Le32At(converted, 22), 2) << "height";
  TQues& text = *bank.Tasks[1]->Variants[0];
  ASSERT_TRUE(bank.LoadQues(bank_, text));
  EXPECT_EQ(Unpacked(text.Picture.bytes).substr(0, 2), "BM");
}

TEST_F(BuiltBank, InfoShowsTheStoredHeaderAsJson) {
  ASSERT_EQ(Build().code, 0);
  const ToolRun info = RunTool({"bank-info", bank_, "--password", "abc1", "--json"});
  ASSERT_EQ(info.code, 0) << info.err;
  // Numbers appear as JSON strings, quotes inside values are escaped, and the CP1251 text comes
  // out as UTF-8 again.
  for (const char* fragment :
       {"\"header\": {", "\"Subject\": \"7\"",
        "\"Comment\": \"01 Проба; \\\"кавычки\\\", запятая\"", "\"Counter\": \"2\"",
        "\"Answer\": \"мир=Мир\"", "\"Number\": \"2\"", "\"trailer\": true"})
    EXPECT_NE(info.out.find(fragment), std::string::npos) << fragment << "\n" << info.out;
  // The instruction picture comes first, so the first variant starts where it ends.
  const std::size_t director = info.out.find("\"Director\": \"");
  // Fatal, as the arithmetic below would start from npos and cut out an unrelated piece of the
  // output.
  ASSERT_NE(director, std::string::npos) << info.out;
  // The searched text is 13 characters long, so the value starts at director + 13 and runs to the
  // next quote. Were Director "420", length would be 420 and the search below would look for an
  // Offset of "420".
  const std::string length =
      info.out.substr(director + 13, info.out.find('"', director + 13) - director - 13);
  EXPECT_GT(std::stoi(length), 0);
  EXPECT_NE(info.out.find("\"Offset\": \"" + length + "\""), std::string::npos) << info.out;
  EXPECT_EQ(info.out.find("\"Picture\""), std::string::npos)
      << "source-only keys stay out of the bank";
}

TEST_F(BuiltBank, InfoChecksEveryPictureAndTheTrailer) {
  ASSERT_EQ(Build().code, 0);
  const ToolRun good = RunTool({"bank-info", bank_, "--password", "abc1"});
  EXPECT_EQ(good.code, 0) << good.err;
  EXPECT_NE(good.out.find("Контрольная сумма: верна"), std::string::npos) << good.out;

  // Damage the last picture's bytes: its zlib stream no longer checks out,
  // and the trailer no longer matches.
  std::string bytes = ReadWholeFile(bank_);
  // The byte 74 places from the end has to fall inside the last picture, because the JSON check
  // below expects Ques_002_001 to be the damaged section. XOR with a non-zero value is certain to
  // change it.
  bytes[bytes.size() - 64 - 10] ^= 0x55;
  // Writes to the same path as bank_, so the runs below read the damaged copy.
  folder_.WriteFile("out.tst", bytes);
  const ToolRun bad = RunTool({"bank-info", bank_, "--password", "abc1"});
  // Damage is reported through exit code 1 while the findings still go to standard output, in both
  // the plain and the JSON form.
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.out.find("не распаковывается"), std::string::npos) << bad.out;
  EXPECT_NE(bad.out.find("НЕ СОВПАДАЕТ"), std::string::npos) << bad.out;
  const ToolRun json = RunTool({"bank-info", bank_, "--password", "abc1", "--json"});
  EXPECT_EQ(json.code, 1);
  // The instruction picture under Test must still be reported as in order: one damaged picture
  // does not spoil the verdict on the others.
  for (const char* fragment :
       {"{\"section\": \"Test\", \"ok\": true, \"state\": \"в порядке\"}",
        "{\"section\": \"Ques_002_001\", \"ok\": false, \"state\": \"не распаковывается\"}"})
    EXPECT_NE(json.out.find(fragment), std::string::npos) << fragment << "\n" << json.out;
}

TEST_F(BuiltBank, WrongPasswordIsReportedAsTheStationDoes) {
  ASSERT_EQ(Build().code, 0);
  // Both passes give the wrong password; the first one also asks for JSON. The "--password" entry
  // merely stands for the run without --json.
  for (const char* option : {"--json", "--password"}) {
    std::vector<std::string> args = {"bank-info", bank_, "--password", "abc2"};
    if (std::string(option) == "--json") args.push_back(option);
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.code, 1);
    // Compared whole, so any additional output on standard error would fail the test too.
    EXPECT_EQ(run.err, "Неправильный пароль.\n");
  }
}

TEST_F(BuiltBank, PasswordOptionKeysTheHeaderInsteadOfPassWord) {
  ASSERT_EQ(Build({"--password", "Other9"}).code, 0);
  TBank bank;
  // Load returns true even though the password does not fit. What gives the mismatch away is
  // Subject staying at 0, so the return value alone does not show that a bank was opened properly.
  ASSERT_TRUE(bank.Load(bank_, "abc1"));
  EXPECT_EQ(bank.Subject, 0) << "the stored PassWord no longer opens it";
  ASSERT_TRUE(bank.Load(bank_, "Other9"));
  EXPECT_EQ(bank.Subject, 7);
}

// One source that must be refused. The name becomes part of the test's name, so it has to be
// unique in the list and made of letters and digits.
struct RefusalCase {
  const char* name;
  std::string ini;
  const char* where;     // "bank.ini:N:" expected in the message
  const char* fragment;  // part of the reason
};

const std::string kHead = "[Bank]\nSubject=1\n[Test]\nPassWord=ab\n";                  // lines 1-4
const std::string kTask = "[Task_001]\n[Ques_001_001]\nSortID=0\nAnswer=1\nText=q\n";  // lines 5-9

// A grey 24-bit bitmap of any size.
std::string GreyBmp(int width, int height) {
  // Rounds the row up to a multiple of 4 bytes: for a width of 591, 1773 bytes become 1776.
  const int row = (width * 3 + 3) / 4 * 4;
  // The cast makes the multiplication run in size_t instead of int. Padding bytes get the same
  // 0x80 as the pixels.
  const std::string pixels(static_cast<std::size_t>(row) * height, '\x80');
  return "BM" + Le(54 + pixels.size(), 4) + Le(0, 4) + Le(54, 4) + Le(40, 4) + Le(width, 4) +
         Le(height, 4) + Le(1, 2) + Le(24, 2) + Le(0, 4) + Le(pixels.size(), 4) + Le(2835, 4) +
         Le(2835, 4) + Le(0, 4) + Le(0, 4) + pixels;
}

// What the examinee would have to scroll, or a limit in seconds typed for
// minutes, is told but built.
TEST(BankBuildWarnings, TellWithoutRefusing) {
  struct Case {
    const char* what;
    std::string source;
    const char* warning;  // nullptr: none expected
  };
  const std::string picture_task =
      "[Task_001]\n[Ques_001_001]\nSortID=0\nAnswer=1\nPicture=p.bmp\n";
  // MaxiTime can be put straight after kHead because that text ends inside [Test].
  const Case cases[] = {
      {"an ordinary bank", kHead + kTask, nullptr},
      {"a picture of 591 × 10", kHead + picture_task, "591×10"},
      {"MaxiTime of 1500 minutes", kHead + "MaxiTime=1500\n" + kTask, "MaxiTime=1500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir folder;
    folder.WriteFile("src/bank.ini", c.source);
    // Written for each case, including those that do not name it; the ordinary bank then also
    // shows that an unused picture in the folder causes no warning.
    folder.WriteFile("src/p.bmp", GreyBmp(591, 10));
    const ToolRun run = RunTool({"bank-build", folder.Path("src"), folder.Path("b.tst")});
    EXPECT_EQ(run.code, 0) << run.err;
    if (c.warning) {
      EXPECT_NE(run.err.find("Предупреждение"), std::string::npos) << run.err;
      EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
    } else {
      // Exact comparison: an ordinary source must leave standard error empty.
      EXPECT_EQ(run.err, "");
    }
  }
}

// The file is deliberately not called bank.ini, the name used when a folder is given, so the build
// can succeed only by taking the path as it was passed.
TEST(BankBuildSource, TheIniFileMayBeNamedInsteadOfItsFolder) {
  ScratchDir folder;
  const std::string ini = folder.WriteFile("src/exam.ini", kHead + kTask);
  const ToolRun run = RunTool({"bank-build", ini, folder.Path("b.tst")});
  ASSERT_EQ(run.code, 0) << run.err;
  TBank bank;
  ASSERT_TRUE(bank.Load(folder.Path("b.tst"), "ab"));
  EXPECT_EQ(bank.Subject, 1);
}

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusalCase. It prints the short name in place of the whole source.
void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

class BankRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BankRefusal, NamesFileAndLineAndWritesNothing) {
  const RefusalCase& c = GetParam();
  ScratchDir folder;
  folder.WriteFile("src/bank.ini", c.ini);
  const std::string out = folder.Path("out.tst");
  const ToolRun run = RunTool({"bank-build", folder.Path("src"), out});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find(std::string("bank.ini:") + c.where), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(c.fragment), std::string::npos) << run.err;
  // A refused source must leave neither the bank nor the .part file beside it.
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_FALSE(std::filesystem::exists(out + ".part"));
}

// Each where can be counted from the source text: four lines of kHead, then five of kTask if it is
// used. A wrong value is reported at its own line. A missing thing has no line, so the report
// points at a section: NoPictureAtAll expects 6, the line of [Ques_001_001], and GapInTasks
// expects 10, the line of [Task_003], where the gap shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, BankRefusal,
    ::testing::Values(
        RefusalCase{"UnknownSection", kHead + "[Tasks]\n" + kTask,
                    "5:", "неизвестный раздел [Tasks]"},
        RefusalCase{"UnshortenedNumber", kHead + "[Task_1]\n", "5:", "неизвестный раздел [Task_1]"},
        RefusalCase{"UnknownKey", kHead + "Colour=red\n" + kTask, "5:", "неизвестный ключ Colour"},
        RefusalCase{"ComputedKey", kHead + kTask + "Offset=0\n", "10:", "вычисляется"},
        RefusalCase{"BadNumber", kHead + "MaxiTime=20мин\n" + kTask, "5:", "не целое число"},
        RefusalCase{"NumberOutOfRange", kHead + "Formular=5\n" + kTask, "5:", "вне пределов 0..4"},
        RefusalCase{"NotCp1251", "[Bank]\nSubject=1\nComment=日本\n[Test]\nPassWord=ab\n" + kTask,
                    "3:", "CP1251"},
        RefusalCase{"MissingPicture",
                    kHead + "[Task_001]\n[Ques_001_001]\nAnswer=1\nPicture=gone.bmp\n",
                    "8:", "нет файла рисунка"},
        RefusalCase{"NoPictureAtAll", kHead + "[Task_001]\n[Ques_001_001]\nAnswer=1\n",
                    "6:", "нет ни Picture=, ни Text="},
        RefusalCase{"CounterDisagrees",
                    "[Bank]\nSubject=1\nCounter=2\n[Test]\nPassWord=ab\n" + kTask,
                    "3:", "Counter=2"},
        RefusalCase{"NumberDisagrees",
                    kHead + "[Task_001]\nNumber=3\n[Ques_001_001]\nAnswer=1\nText=q\n",
                    "6:", "Number=3"},
        RefusalCase{"GapInTasks", kHead + kTask + "[Task_003]\n", "10:", "нет [Task_002]"},
        RefusalCase{"GapInVariants", kHead + kTask + "[Ques_001_003]\nAnswer=1\nText=q\n",
                    "10:", "нет [Ques_001_002]"},
        RefusalCase{"VariantWithoutTask", kHead + kTask + "[Ques_002_001]\nAnswer=1\nText=q\n",
                    "10:", "без раздела [Task_002]"},
        RefusalCase{"TooManyTasks",
                    kHead +
                        [] {
                          std::string tasks;
                          for (int number = 1; number <= 1025; ++number) {
                            char task[64];
                            // %03d sets a minimum width, so numbers from 1000 on take four digits.
                            // The longest text is then 44 characters and a terminator, within the
                            // 64 bytes.
                            std::snprintf(task, sizeof task,
                                          "[Task_%03d]\n[Ques_%03d_001]\nAnswer=1\nText=q\n",
                                          number, number);
                            tasks += task;
                          }
                          return tasks;
                        }(),
                    "4101:", "заданий больше 1024"},
        RefusalCase{"TaskWithoutVariants", kHead + kTask + "[Task_002]\n", "10:", "нет вариантов"},
        RefusalCase{"OptionBeyondTypeID",
                    kHead + "[Task_001]\n[Ques_001_001]\nTypeID=1\nAnswer=3\nText=q\n",
                    "8:", "от 1 до 2"},
        RefusalCase{"ChoicesNotAscending",
                    kHead + "[Task_001]\n[Ques_001_001]\nSortID=1\nAnswer=31\nText=q\n",
                    "8:", "по возрастанию"},
        RefusalCase{"TypedAnswerFilterRefuses",
                    kHead + "[Task_001]\n[Ques_001_001]\nSortID=2\nTypeID=4\nAnswer=12a\nText=q\n",
                    "9:",
                    "Answer=«12a»: такой ответ не набрать: поле с TypeID=4 принимает только "
                    "цифры и дефис"},
        RefusalCase{"EmptyTypedKey",
                    kHead + "[Task_001]\n[Ques_001_001]\nSortID=2\nAnswer=\nText=q\n",
                    "8:", "Answer=«»: ответ пуст"},
        RefusalCase{"EmptyChoiceKey", kHead + "[Task_001]\n[Ques_001_001]\nAnswer=\nText=q\n",
                    "7:", "Answer=«»: ответ пуст"},
        RefusalCase{"TrailingSeparator",
                    kHead + "[Task_001]\n[Ques_001_001]\nSortID=2\nAnswer=cat=\nText=q\n",
                    "8:", "Answer=«cat=»: пустой вариант ответа"},
        RefusalCase{"LeadingSeparator",
                    kHead + "[Task_001]\n[Ques_001_001]\nSortID=2\nAnswer==cat\nText=q\n",
                    "8:", "Answer=«=cat»: пустой вариант ответа"},
        RefusalCase{"SeparatorAfterLiteral",
                    kHead + "[Task_001]\n[Ques_001_001]\nSortID=2\nAnswer=a===\nText=q\n",
                    "8:", "пустой вариант ответа"},
        RefusalCase{"PasswordNotLatin", "[Bank]\nSubject=1\n[Test]\nPassWord=пароль\n" + kTask,
                    "4:", "латинских букв"},
        RefusalCase{"RepeatedKey", kHead + "Progress=1\nProgress=0\n" + kTask, "6:", "повторяется"},
        RefusalCase{"RepeatedSection", kHead + kTask + "[Bank]\n", "10:", "повторяется"},
        RefusalCase{"ZeroSubject", "[Bank]\nSubject=0\n[Test]\nPassWord=ab\n" + kTask,
                    "2:", "не равен 0"},
        RefusalCase{"KeyOutsideSection", "Subject=1\n" + kHead + kTask, "1:", "вне раздела"},
        RefusalCase{"NotKeyValue", kHead + "Progress\n" + kTask, "5:", "Ключ=Значение"}),
    [](const ::testing::TestParamInfo<RefusalCase>& test) { return std::string(test.param.name); });

TEST(BankRefusalBoth, PictureAndTextTogether) {
  ScratchDir folder;
  folder.WriteFile("src/pic.bmp", TinyBmp());
  folder.WriteFile("src/bank.ini", kHead + kTask + "Picture=pic.bmp\n");
  const ToolRun run = RunTool({"bank-build", folder.Path("src"), folder.Path("out.tst")});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("bank.ini:9:"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("а не оба"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace kvizor::testing

namespace kvizor::testing {
namespace {

// One source that must build. Each has to use the password ab, Subject 1 and exactly one task,
// since the shared test body checks for these.
struct AcceptCase {
  const char* name;
  std::string ini;
};

void PrintTo(const AcceptCase& c, std::ostream* os) {
  *os << c.name;
}

class BankAccepted : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(BankAccepted, BuildsAndOpens) {
  ScratchDir folder;
  folder.WriteFile("src/bank.ini", GetParam().ini);
  const ToolRun run = RunTool({"bank-build", folder.Path("src"), folder.Path("out.tst")});
  ASSERT_EQ(run.code, 0) << run.err;
  TBank bank;
  ASSERT_TRUE(bank.Load(folder.Path("out.tst"), "ab"));
  // Tells a properly opened bank from one read with the wrong password, where Load may succeed and
  // leave Subject at 0.
  EXPECT_EQ(bank.Subject, 1);
  EXPECT_EQ(bank.Counter, 1);
}

// In typed answers a doubled equals sign is a literal one and a single one separates alternatives,
// read from left to right. So a===b is accepted as "a=" or "b", while the refusal list has a===,
// where nothing follows the separator. The value == alone is one literal equals sign, not an empty
// answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, BankAccepted,
    ::testing::Values(
        AcceptCase{"Minimal", kHead + kTask},
        AcceptCase{"ByteOrderMarkAndComments",
                   "\xEF\xBB\xBF# hash comment\n" + kHead + "; semicolon comment\n\n" + kTask},
        AcceptCase{"BlanksAroundKeysAndNames",
                   "[ Bank ]\n  Subject = 1 \n[Test]\nPassWord=ab\n" + kTask},
        AcceptCase{"LetterCaseOfNames",
                   "[BANK]\nsubject=1\n[test]\npassword=ab\n[TASK_001]\n[ques_001_001]\nanswer="
                   "1\ntext=q\n"},
        AcceptCase{"CountsGivenAndRight",
                   "[Bank]\nSubject=1\nCounter=1\n[Test]\nPassWord=ab\n[Task_001]\nNumber=1\n"
                   "[Ques_001_001]\nAnswer=1\nText=q\n"},
        AcceptCase{"AlternativeButtons",
                   kHead + "[Task_001]\n[Ques_001_001]\nTypeID=2\nAnswer=1=3\nText=q\n"},
        AcceptCase{"AlternativeChoiceSets",
                   kHead + "[Task_001]\n[Ques_001_001]\nSortID=1\nAnswer=13=135\nText=q\n"},
        AcceptCase{"TypedAnythingGoes",
                   kHead + "[Task_001]\n[Ques_001_001]\nSortID=2\nAnswer=a b; c==d\nText=q\n"},
        AcceptCase{"TypedLiteralEqualsAlone",
                   kHead + "[Task_001]\n[Ques_001_001]\nSortID=2\nAnswer===\nText=q\n"},
        AcceptCase{"TypedLiteralEqualsBeforeSeparator",
                   kHead + "[Task_001]\n[Ques_001_001]\nSortID=2\nAnswer=a===b\nText=q\n"},
        AcceptCase{
            "TypedFilterLetters",
            kHead + "[Task_001]\n[Ques_001_001]\nSortID=2\nTypeID=3\nAnswer=Ёлка=tree\nText=q\n"},
        AcceptCase{"TypedFilterDigits",
                   kHead + "[Task_001]\n[Ques_001_001]\nSortID=2\nTypeID=4\nAnswer=-12\nText=q\n"},
        AcceptCase{"LongPictureText", kHead + "[Task_001]\n[Ques_001_001]\nAnswer=1\nText=" +
                                          std::string(3000, 'w') + " ∑ ; #\n"}),
    [](const ::testing::TestParamInfo<AcceptCase>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace kvizor::testing
