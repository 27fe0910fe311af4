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

// The cast to unsigned char is required: std::toupper has undefined behaviour for negative values,
// which a plain char may hold.
std::string Upper(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// Every header entry but the picture table, names in one letter case.
Entries HeaderEntries(const std::string& path, const std::string& password) {
  TManual header;
  // Not fatal, because ASSERT_ macros cannot be used in a function that returns a value. Callers
  // therefore also check that the map has entries, as two failed reads could compare equal.
  EXPECT_EQ(ReadBankHeader(path, password, header), LoadResult::kLoaded);
  Entries entries;
  for (int s = 0; s < header.SectionCount(); ++s) {
    // The key list may be null, which the loop condition checks before asking for its count.
    const TFinder* keys = header.KeyList(s);
    for (int k = 0; keys && k < keys->Count(); ++k) {
      const std::string& line = keys->Line(k);
      // Splits at the first equals sign, so a value such as 13=24 stays whole. For a line without
      // one, find gives npos: the whole line becomes the key, and npos + 1 wraps to 0, making it
      // the value as well.
      const std::string key = Upper(line.substr(0, line.find('=')));
      // These three describe where the packed pictures lie and how long they are. That may differ
      // between two banks with the same pictures, so the pictures themselves are compared
      // unpacked, through Pictures.
      if (key == "DIRECTOR" || key == "OFFSET" || key == "LENGTH") continue;
      // The map sorts its entries, so the order of sections and keys plays no part in the
      // comparison; for a repeated key the last value stays.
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
  // A bank without an instruction gets an empty string here instead of no element, so index 0 is
  // the instruction and the first variant is at index 1 in either case.
  std::vector<std::string> pictures = {bank.Director.empty() ? "" : Unpacked(bank.Director)};
  for (const auto& task : bank.Tasks) {
    for (const auto& variant : task->Variants) {
      // Has to come before Picture is read: it fetches the variant's packed picture from the file.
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
  // The same as the stored PassWord below. The rebuild is run without --password and keys the new
  // bank with PassWord, so if the two differed, the rebuilt bank would not open with the password
  // the test uses.
  builder.password = "pw";
  TManual& h = builder.header;
  h.WriteString("Bank", "Subject", "3");
  h.WriteString("Bank", "Comment", Cp1251FromUtf8("Проба (ЛУМ-2002); ключи = и «кавычки»"));
  // Counter here and both Number values must agree with the sections that follow: bank-build
  // refuses counts that disagree, and the test compares them afterwards.
  h.WriteString("Bank", "Counter", "2");
  h.WriteString("Test", "PassWord", "pw");
  h.WriteString("Test", "Formular", "3");
  h.WriteString("Test", "MaxiTime", "30");
  h.WriteString("Task_001", "Choice", "1");
  h.WriteString("Task_001", "Weight", "2");
  h.WriteString("Task_001", "Number", "2");
  h.WriteString("Ques_001_001", "SortID", "2");
  h.WriteString("Ques_001_001", "TypeID", "0");
  // Has both a literal equals sign, written double, and a separator: the accepted answers are
  // "мир=мир" and "World". Unpacking must carry the value over unchanged.
  h.WriteString("Ques_001_001", "Answer", Cp1251FromUtf8("мир==мир=World"));
  h.WriteString("Ques_001_001", "Param0", "25");
  h.WriteString("Ques_001_001", "Census", Cp1251FromUtf8("заметка автора"));
  h.WriteString("Ques_001_002", "SortID", "1");
  h.WriteString("Ques_001_002", "TypeID", "4");
  h.WriteString("Ques_001_002", "Answer", "13=24");
  h.WriteString("Task_002", "Number", "1");
  h.WriteString("Ques_002_001", "Answer", "1");
  // Makes a 3×2 picture with 4 bits per pixel, whose rows hold palette indexes: 0 is white, 1 the
  // given colour. Each call below uses another colour, so pictures that changed places would not
  // compare equal.
  const auto indexed = [](std::uint32_t colour) {
    return BuildBitmap({.width = 3,
                        .height = 2,
                        .bits = 4,
                        .palette = {0xFFFFFF, colour},
                        .rows = {0, 1, 0, 1, 1, 1}});
  };
  builder.instruction = Compressed(indexed(0x112233));
  // The first two arguments are the task and variant numbers, matching the Ques_ sections written
  // above.
  builder.AddVariantPicture(1, 1, Compressed(indexed(0xFF0000)));
  builder.AddVariantPicture(1, 2, Compressed(indexed(0x00FF00)));
  builder.AddVariantPicture(2, 1, Compressed(indexed(0x0000FF)));
  return builder.Bytes();
}

// One bank to unpack and rebuild. The password has to be the bank's own PassWord, because the
// rebuilt bank is opened with it too.
struct RoundTrip {
  const char* name;
  std::string example;  // a folder under examples/, or empty for the foreign bank
  const char* password;
};

// Shows the short name in failure messages; it must stay in the namespace of RoundTrip for
// googletest to find it.
void PrintTo(const RoundTrip& c, std::ostream* os) {
  *os << c.name;
}

class BankUnpack : public ::testing::TestWithParam<RoundTrip> {};

// Runs bank, source folder, bank again, then compares both ends. The source in between is not
// inspected, so its layout may change as long as the second bank matches.
TEST_P(BankUnpack, RebuildsTheSameHeaderAndPictures) {
  const RoundTrip& c = GetParam();
  ScratchDir folder;
  const std::string original = folder.Path("original.tst");
  if (c.example.empty()) {
    folder.WriteFile("original.tst", ForeignBank());
  } else {
    // The examples are built from the source tree on each run, so this case also fails when an
    // example no longer builds.
    const ToolRun build = RunTool(
        {"bank-build", std::string(KVIZOR_SOURCE_DIR) + "/examples/" + c.example, original});
    ASSERT_EQ(build.code, 0) << build.err;
  }
  const ToolRun unpack =
      RunTool({"bank-unpack", original, "--password", c.password, folder.Path("source")});
  ASSERT_EQ(unpack.code, 0) << unpack.err;
  // No warning is allowed, as a warning would mean that some value or picture source was not
  // carried over as it stood.
  EXPECT_EQ(unpack.err, "");
  const std::string again = folder.Path("again.tst");
  const ToolRun rebuild = RunTool({"bank-build", folder.Path("source"), again});
  ASSERT_EQ(rebuild.code, 0) << rebuild.err << "\n" << folder.ReadFile("source/bank.ini");

  const Entries before = HeaderEntries(original, c.password);
  // Keeps the comparison below from passing on two nearly empty maps; the check on the number of
  // pictures does the same for the lists.
  EXPECT_GT(before.size(), 5u);
  EXPECT_EQ(HeaderEntries(again, c.password), before);
  const std::vector<std::string> pictures = Pictures(original, c.password);
  EXPECT_GT(pictures.size(), 1u);
  EXPECT_EQ(Pictures(again, c.password), pictures);
}

// The last field but one is the folder name; the empty one selects ForeignBank. Names become part
// of the test names and so must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Banks, BankUnpack,
                         ::testing::Values(RoundTrip{"Demo", "demo", "demo"},
                                           RoundTrip{"Adaptive", "adaptive", "adapt"},
                                           RoundTrip{"Pictures", "pictures", "pict"},
                                           RoundTrip{"ForeignWriter", "", "pw"}),
                         [](const ::testing::TestParamInfo<RoundTrip>& test) {
                           return std::string(test.param.name);
                         });

// The arguments of one WriteString call on the header, which lets a test describe additional
// entries as a plain list.
struct Entry {
  std::string section, key, value;
};

// A bank of one task with one variant and its picture, by the tests' own
// writer, with `extra` header entries.
std::string OneTaskBank(const std::vector<Entry>& extra) {
  // Counter, Number and the stored PassWord agree with the rest of the bank, so that without extra
  // entries nothing stands in the way of a rebuild. No instruction picture is set.
  BankFileBuilder builder;
  builder.password = "pw";
  builder.header.WriteString("Bank", "Subject", "1");
  builder.header.WriteString("Bank", "Counter", "1");
  builder.header.WriteString("Test", "PassWord", "pw");
  builder.header.WriteString("Task_001", "Number", "1");
  builder.header.WriteString("Ques_001_001", "Answer", "1");
  for (const Entry& entry : extra)
    builder.header.WriteString(entry.section, entry.key, entry.value);
  builder.AddVariantPicture(1, 1, Compressed(BuildBitmap({.width = 1, .height = 1, .rows = {0}})));
  return builder.Bytes();
}

// bank.ini cannot hold a line break or blanks at a value's ends: the value
// is written without them, the organiser is told, and the source still builds.
TEST(BankUnpackValues, ThoseBankIniCannotHoldAreToldAndStillBuild) {
  ScratchDir folder;
  // The value has both troubles at once: a line break in the middle and a blank at the end.
  folder.WriteFile("b.tst", OneTaskBank({{"Bank", "Comment", "first\nsecond "}}));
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
  // The line break has become a space, which keeps the words apart, and the blank at the end is
  // gone.
  EXPECT_EQ(bank.Comment, "first second");
}

// One colour over the whole area. The cast makes the pixel count a size_t product instead of an
// int one.
std::string Filled(int width, int height, std::uint32_t colour) {
  return BuildBitmap(
      {.width = width,
       .height = height,
       .rows = std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, colour)});
}

// A drawn picture comes back as the text or HTML it was drawn from, so the
// wording stays editable; a picture file comes back as a bitmap.
TEST(BankUnpackSources, TextAndRichTextComeBackAsTheAuthorWroteThem) {
  ScratchDir folder;
  // The doubled backslash is a backslash and an n in the file, as an author would type it. The
  // percent sign matters too: a kept text of "50%" counts as damaged in a test below, so a real
  // one has to survive being stored and read back.
  const std::string text_line = "Text=Инструкция: 50 % ∑\\nвторая строка\n";
  folder.WriteFile("src/bank.ini", "[Bank]\nSubject=1\n[Test]\nPassWord=ab\n" + text_line +
                                       "[Task_001]\n[Ques_001_001]\nAnswer=1\nRichText=task.html\n"
                                       "[Ques_001_002]\nAnswer=2\nPicture=p.bmp\n");
  // Mixes both kinds of line ending, names one image twice and another from a different folder.
  // The result is compared byte for byte, so even the \r\n must come back.
  const std::string html =
      "<p>Какого цвета квадрат? ∑ 100%</p>\r\n<img src=\"img/red.bmp\"> "
      "<img src=\"img/red.bmp\">\n<p><img src=\"blue.bmp\"></p>";
  folder.WriteFile("src/task.html", html);
  const std::string red = folder.WriteFile("src/img/red.bmp", Filled(30, 20, 0xFF0000));
  const std::string blue = folder.WriteFile("src/blue.bmp", Filled(10, 10, 0x0000FF));
  folder.WriteFile("src/p.bmp", Filled(3, 2, 0x00FF00));
  const std::string original = folder.Path("original.tst");
  ASSERT_EQ(RunTool({"bank-build", folder.Path("src"), original}).code, 0);

  const ToolRun unpack = RunTool({"bank-unpack", original, "--password", "ab", folder.Path("out")});
  ASSERT_EQ(unpack.code, 0) << unpack.err;
  EXPECT_EQ(unpack.err, "");
  const std::string ini = folder.ReadFile("out/bank.ini");
  // The last variant was made from p.bmp but returns as ques_001_002.bmp: a picture file is named
  // after its section, while the HTML keeps the name the author gave it.
  for (const std::string& line :
       {text_line, std::string("RichText=task.html\n"), std::string("Picture=ques_001_002.bmp\n")})
    EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;
  // The kept sources are stored under keys beginning with Source; these must turn into Text= and
  // RichText= and not show up in bank.ini themselves.
  EXPECT_EQ(ini.find("Source"), std::string::npos) << ini;
  EXPECT_EQ(folder.ReadFile("out/task.html"), html);
  EXPECT_EQ(folder.ReadFile("out/img/red.bmp"), ReadWholeFile(red));
  EXPECT_EQ(folder.ReadFile("out/blue.bmp"), ReadWholeFile(blue));
  // Sections that got their wording back must not leave a bitmap beside it, since bank-build
  // refuses a section with both a picture and a text.
  EXPECT_FALSE(std::filesystem::exists(folder.Path("out/instruction.bmp")));
  EXPECT_FALSE(std::filesystem::exists(folder.Path("out/ques_001_001.bmp")));

  const std::string again = folder.Path("again.tst");
  const ToolRun rebuild = RunTool({"bank-build", folder.Path("out"), again});
  ASSERT_EQ(rebuild.code, 0) << rebuild.err << ini;
  // HeaderEntries leaves out just the picture table, so the kept Source entries are compared here
  // as well.
  EXPECT_EQ(HeaderEntries(again, "ab"), HeaderEntries(original, "ab"));
  const std::vector<std::string> pictures = Pictures(original, "ab");
  EXPECT_EQ(Pictures(again, "ab"), pictures);

  // The author edits the wording and rebuilds: only that picture changes.
  folder.WriteFile("out/task.html", "<p>Другой вопрос</p><img src=\"img/red.bmp\">");
  const std::string edited = folder.Path("edited.tst");
  ASSERT_EQ(RunTool({"bank-build", folder.Path("out"), edited}).code, 0);
  const std::vector<std::string> changed = Pictures(edited, "ab");
  // Fatal, because the three lines below use fixed places: 0 is the instruction, 1 the edited
  // variant, 2 the variant with a picture file.
  ASSERT_EQ(changed.size(), pictures.size());
  EXPECT_EQ(changed[0], pictures[0]);
  EXPECT_NE(changed[1], pictures[1]);
  EXPECT_EQ(changed[2], pictures[2]);
}

// Kept sources a bank cannot be trusted with are passed over with a warning:
// the variant comes back as its picture and nothing lands outside the folder.
TEST(BankUnpackSources, UntrustworthySourcesFallBackToThePicture) {
  // The entries go into the section of the single variant, so each case replaces nothing but that
  // variant's kept source.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> entries;
    const char* warning;
  };
  // BANK.INI differs only in letter case from the file the tool writes itself and must still be
  // turned down. The absolute path belongs to an image of an otherwise acceptable HTML source, so
  // one unusable image is enough to drop the whole source.
  const Case cases[] = {
      {"HTML named outside the folder",
       {{"SourceRichText", "../escaped.html"}, {"SourceHtml", "x"}},
       "вне папки банка"},
      {"an image named by an absolute path",
       {{"SourceRichText", "a.html"},
        {"SourceHtml", "x"},
        {"SourceImage1", "/tmp/escaped.png"},
        {"SourceImageData1", "TWFu"}},
       "вне папки банка"},
      {"HTML named bank.ini", {{"SourceRichText", "BANK.INI"}, {"SourceHtml", "x"}}, "bank.ini"},
      {"a damaged text", {{"SourceText", "50%"}}, "испорченное значение"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Entry> entries;
    for (const auto& [key, value] : c.entries) entries.push_back({"Ques_001_001", key, value});
    ScratchDir folder;
    folder.WriteFile("b.tst", OneTaskBank(entries));
    // Unpacks one level down, into in/src, so that "../escaped.html" would land at
    // in/escaped.html, still within the scratch folder, where the check below looks for it.
    const ToolRun unpack =
        RunTool({"bank-unpack", folder.Path("b.tst"), "--password", "pw", folder.Path("in/src")});
    // Falling back to the picture is not a failure: the exit code stays 0 and the change is told
    // on standard error.
    ASSERT_EQ(unpack.code, 0) << unpack.err;
    EXPECT_NE(unpack.err.find(c.warning), std::string::npos) << unpack.err;
    EXPECT_NE(unpack.err.find("вместо исходника будет рисунок"), std::string::npos) << unpack.err;
    const std::string ini = folder.ReadFile("in/src/bank.ini");
    EXPECT_NE(ini.find("Picture=ques_001_001.bmp"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("Source"), std::string::npos) << ini;
    EXPECT_FALSE(std::filesystem::exists(folder.Path("in/escaped.html")));
    EXPECT_FALSE(std::filesystem::exists("/tmp/escaped.png"));
    // The fallback has to be a complete source, so it must build without any further editing.
    const ToolRun rebuild =
        RunTool({"bank-build", folder.Path("in/src"), folder.Path("again.tst")});
    EXPECT_EQ(rebuild.code, 0) << rebuild.err << ini;
  }
}

// Only the instruction's and the variants' sections hold a picture to have
// a source; kept keys anywhere else give no Text= where bank-build takes none.
TEST(BankUnpackSources, KeysOutsideAPictureSectionAreLeftAlone) {
  ScratchDir folder;
  // The entry under Test is in the section that may have an instruction, but OneTaskBank sets no
  // instruction picture, so there is nothing for it to be the source of.
  folder.WriteFile("b.tst", OneTaskBank({{"Bank", "SourceText", "x"},
                                         {"Task_001", "SourceText", "y"},
                                         {"Test", "SourceText", "no instruction"}}));
  const ToolRun unpack =
      RunTool({"bank-unpack", folder.Path("b.tst"), "--password", "pw", folder.Path("src")});
  ASSERT_EQ(unpack.code, 0) << unpack.err;
  EXPECT_EQ(unpack.err, "");
  const std::string ini = folder.ReadFile("src/bank.ini");
  // This search also finds RichText= and SourceText=, so it rules out all three spellings at once.
  EXPECT_EQ(ini.find("Text="), std::string::npos) << ini;
  EXPECT_NE(ini.find("Picture=ques_001_001.bmp"), std::string::npos) << ini;
  const ToolRun rebuild = RunTool({"bank-build", folder.Path("src"), folder.Path("again.tst")});
  EXPECT_EQ(rebuild.code, 0) << rebuild.err << ini;
}

TEST(BankUnpackRefusal, KeepsAnExistingSourceAndNamesAWrongPassword) {
  ScratchDir folder;
  folder.WriteFile("b.tst", ForeignBank());
  // The target folder exists before the run and holds a bank.ini, which is what must stop the
  // tool.
  const std::string source = folder.WriteFile("src/bank.ini", "; the author's own\n");
  const ToolRun kept =
      RunTool({"bank-unpack", folder.Path("b.tst"), "--password", "pw", folder.Path("src")});
  EXPECT_EQ(kept.code, 1);
  EXPECT_NE(kept.err.find("уже есть bank.ini"), std::string::npos) << kept.err;
  // Refusing is not enough: the author's file must be left exactly as it was.
  EXPECT_EQ(folder.ReadFile("src/bank.ini"), "; the author's own\n");
  const ToolRun wrong =
      RunTool({"bank-unpack", folder.Path("b.tst"), "--password", "px", folder.Path("other")});
  EXPECT_EQ(wrong.code, 1);
  EXPECT_EQ(wrong.err, "Неправильный пароль.\n");
  // With a wrong password not even the target folder may appear.
  EXPECT_FALSE(std::filesystem::exists(folder.Path("other")));
}

}  // namespace
}  // namespace kvizor::testing
