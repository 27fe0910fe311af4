// bank-unpack turns a bank back into a source folder from which bank-build
// makes a bank with the same header (the picture table aside) and the same
// pictures.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "bank_file_builder.h"
#include "bitmap_builder.h"
#include "platform/cp1251.h"
#include "storage/bank.h"
#include "storage/manual.h"
#include "storage/packer.h"
#include "support/scratch_dir.h"
#include "tool_runner.h"

namespace kvizor::testing {
namespace {

using Entries = std::map<std::pair<std::string, std::string>, std::string>;

std::string Upper(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// Every header entry but the picture table, names in one letter case.
Entries HeaderEntries(const std::string& path, const std::string& password) {
  TManual header;
  EXPECT_EQ(ReadBankHeader(path, password, header), LoadResult::kLoaded);
  Entries entries;
  for (int s = 0; s < header.SectionCount(); ++s) {
    const TFinder* keys = header.KeyList(s);
    for (int k = 0; keys && k < keys->Count(); ++k) {
      const std::string& line = keys->Line(k);
      const std::string key = Upper(line.substr(0, line.find('=')));
      if (key == "DIRECTOR" || key == "OFFSET" || key == "LENGTH") continue;
      entries[{Upper(header.SectionName(s)), key}] = line.substr(line.find('=') + 1);
    }
  }
  return entries;
}

std::string Unpacked(const std::string& packed) {
  TMemoryStream out;
  EXPECT_TRUE(DecompressBlock(packed.data(), packed.size(), out));
  return out.bytes;
}

// The instruction picture, then every variant's, unpacked.
std::vector<std::string> Pictures(const std::string& path, const std::string& password) {
  TBank bank;
  EXPECT_TRUE(bank.Load(path, password));
  std::vector<std::string> pictures = {bank.Director.empty() ? "" : Unpacked(bank.Director)};
  for (const auto& task : bank.Tasks) {
    for (const auto& variant : task->Variants) {
      EXPECT_TRUE(bank.LoadQues(path, *variant));
      pictures.push_back(Unpacked(variant->Picture.bytes));
    }
  }
  return pictures;
}

// A bank laid out by the tests' own writer, with keys of every kind, text in
// CP1251 and pictures of a depth the tool never makes itself.
std::string ForeignBank() {
  BankFileBuilder builder;
  builder.password = "pw";
  TManual& h = builder.header;
  h.WriteString("Bank", "Subject", "3");
  h.WriteString("Bank", "Comment", Cp1251FromUtf8("Проба (ЛУМ-2002); ключи = и «кавычки»"));
  h.WriteString("Bank", "Counter", "2");
  h.WriteString("Test", "PassWord", "pw");
  h.WriteString("Test", "Formular", "3");
  h.WriteString("Test", "MaxiTime", "30");
  h.WriteString("Task_001", "Choice", "1");
  h.WriteString("Task_001", "Weight", "2");
  h.WriteString("Task_001", "Number", "2");
  h.WriteString("Ques_001_001", "SortID", "2");
  h.WriteString("Ques_001_001", "TypeID", "0");
  h.WriteString("Ques_001_001", "Answer", Cp1251FromUtf8("мир==мир=World"));
  h.WriteString("Ques_001_001", "Param0", "25");
  h.WriteString("Ques_001_001", "Census", Cp1251FromUtf8("заметка автора"));
  h.WriteString("Ques_001_002", "SortID", "1");
  h.WriteString("Ques_001_002", "TypeID", "4");
  h.WriteString("Ques_001_002", "Answer", "13=24");
  h.WriteString("Task_002", "Number", "1");
  h.WriteString("Ques_002_001", "Answer", "1");
  const auto indexed = [](std::uint32_t colour) {
    return BuildBitmap({.width = 3,
                        .height = 2,
                        .bits = 4,
                        .palette = {0xFFFFFF, colour},
                        .rows = {0, 1, 0, 1, 1, 1}});
  };
  builder.instruction = Compressed(indexed(0x112233));
  builder.AddVariantPicture(1, 1, Compressed(indexed(0xFF0000)));
  builder.AddVariantPicture(1, 2, Compressed(indexed(0x00FF00)));
  builder.AddVariantPicture(2, 1, Compressed(indexed(0x0000FF)));
  return builder.Bytes();
}

struct RoundTrip {
  const char* name;
  std::string example;  // a folder under examples/, or empty for the foreign bank
  const char* password;
};

void PrintTo(const RoundTrip& c, std::ostream* os) {
  *os << c.name;
}

class BankUnpack : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(BankUnpack, RebuildsTheSameHeaderAndPictures) {
  const RoundTrip& c = GetParam();
  ScratchDir folder;
  const std::string original = folder.Path("original.tst");
  if (c.example.empty()) {
    folder.WriteFile("original.tst", ForeignBank());
  } else {
    const ToolRun build = RunTool(
        {"bank-build", std::string(KVIZOR_SOURCE_DIR) + "/examples/" + c.example, original});
    ASSERT_EQ(build.code, 0) << build.err;
  }
  const ToolRun unpack =
      RunTool({"bank-unpack", original, "--password", c.password, folder.Path("source")});
  ASSERT_EQ(unpack.code, 0) << unpack.err;
  EXPECT_EQ(unpack.err, "");
  const std::string again = folder.Path("again.tst");
  const ToolRun rebuild = RunTool({"bank-build", folder.Path("source"), again});
  ASSERT_EQ(rebuild.code, 0) << rebuild.err << "\n" << folder.ReadFile("source/bank.ini");

  const Entries before = HeaderEntries(original, c.password);
  EXPECT_GT(before.size(), 5u);
  EXPECT_EQ(HeaderEntries(again, c.password), before);
  const std::vector<std::string> pictures = Pictures(original, c.password);
  EXPECT_GT(pictures.size(), 1u);
  EXPECT_EQ(Pictures(again, c.password), pictures);
}

INSTANTIATE_TEST_SUITE_P(Banks, BankUnpack,
                         ::testing::Values(RoundTrip{"Demo", "demo", "demo"},
                                           RoundTrip{"Adaptive", "adaptive", "adapt"},
                                           RoundTrip{"Pictures", "pictures", "pict"},
                                           RoundTrip{"ForeignWriter", "", "pw"}),
                         [](const ::testing::TestParamInfo<RoundTrip>& test) {
                           return std::string(test.param.name);
                         });

// bank.ini cannot hold a line break or blanks at a value's ends: the value
// is written without them, the organiser is told, and the source still builds.
TEST(BankUnpackValues, ThoseBankIniCannotHoldAreToldAndStillBuild) {
  BankFileBuilder builder;
  builder.password = "pw";
  builder.header.WriteString("Bank", "Subject", "1");
  builder.header.WriteString("Bank", "Comment", "first\nsecond ");
  builder.header.WriteString("Bank", "Counter", "1");
  builder.header.WriteString("Test", "PassWord", "pw");
  builder.header.WriteString("Task_001", "Number", "1");
  builder.header.WriteString("Ques_001_001", "Answer", "1");
  builder.AddVariantPicture(1, 1, Compressed(BuildBitmap({.width = 1, .height = 1, .rows = {0}})));
  ScratchDir folder;
  folder.WriteFile("b.tst", builder.Bytes());
  const ToolRun unpack =
      RunTool({"bank-unpack", folder.Path("b.tst"), "--password", "pw", folder.Path("src")});
  ASSERT_EQ(unpack.code, 0) << unpack.err;
  EXPECT_NE(unpack.err.find("[Bank] Comment: пробелы по краям и управляющие символы"),
            std::string::npos)
      << unpack.err;
  const ToolRun rebuild = RunTool({"bank-build", folder.Path("src"), folder.Path("again.tst")});
  ASSERT_EQ(rebuild.code, 0) << rebuild.err << folder.ReadFile("src/bank.ini") << unpack.err;
  TBank bank;
  ASSERT_TRUE(bank.Load(folder.Path("again.tst"), "pw"));
  EXPECT_EQ(bank.Comment, "first second");
}

TEST(BankUnpackRefusal, KeepsAnExistingSourceAndNamesAWrongPassword) {
  ScratchDir folder;
  folder.WriteFile("b.tst", ForeignBank());
  const std::string source = folder.WriteFile("src/bank.ini", "; the author's own\n");
  const ToolRun kept =
      RunTool({"bank-unpack", folder.Path("b.tst"), "--password", "pw", folder.Path("src")});
  EXPECT_EQ(kept.code, 1);
  EXPECT_NE(kept.err.find("уже есть bank.ini"), std::string::npos) << kept.err;
  EXPECT_EQ(folder.ReadFile("src/bank.ini"), "; the author's own\n");
  const ToolRun wrong =
      RunTool({"bank-unpack", folder.Path("b.tst"), "--password", "px", folder.Path("other")});
  EXPECT_EQ(wrong.code, 1);
  EXPECT_EQ(wrong.err, "Неправильный пароль.\n");
  EXPECT_FALSE(std::filesystem::exists(folder.Path("other")));
}

}  // namespace
}  // namespace kvizor::testing
