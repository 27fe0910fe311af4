// preview draws every picture of a bank through the station's decoder and
// lists what bank-build warns of; a picture the station would refuse is
// named on the page and fails the command.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "headless_chromium.h"
#include "station_record.h"
#include "storage/digest.h"
#include "storage/manual.h"
#include "storage/masker.h"
#include "storage/packer.h"
#include "tool_runner.h"

namespace kvizor::testing {
namespace {

// Two banks go through the preview command here. One is built from the text below and must pass,
// with remarks on stderr; the other is assembled by hand so that it can hold a picture the station
// refuses, and must end with exit code 1. Both tests run the tool as a user would, then look at
// its exit code, at stderr and at the HTML page it left in the scratch folder. The page is
// expected in both cases, so a refused picture fails the command without holding back the page.
const char kSource[] =
    "[Bank]\nSubject=3\nComment=03 Просмотр\n[Test]\nPassWord=pw\nMaxiTime=2000\n"
    "Instruction=wide.png\n"
    "[Task_001]\nWeight=2\nNumber=2\n"
    "[Ques_001_001]\nSortID=0\nTypeID=2\nAnswer=3\nParam0=25\nPicture=block.png\n"
    "[Ques_001_002]\nSortID=2\nTypeID=0\nAnswer=Ёж=a==b\nParam0=60\nText=Второй вариант\n"
    "[Task_002]\nChoice=2\nWeight=1\n"
    "[Ques_002_001]\nSortID=1\nTypeID=1\nAnswer=12\nPicture=block.png\n";

std::string Packed(const std::string& bytes) {
  TMemoryStream out;
  EXPECT_TRUE(CompressBlock(bytes.data(), bytes.size(), out));
  return out.bytes;
}

std::string ImageFile(int width, int height, const char* format) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  image.setPixel(width / 2, height / 2, kBlockColour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format));
  return bytes.toStdString();
}

// A bank written without kvizor-tool, byte by byte as the station reads it:
// one task whose first variant is a bitmap and whose second is a PNG, which
// the station cannot draw.
std::string WriteBankWithPng(const ScratchDir& folder) {
  // Pictures are packed one by one, and the lengths written below are those of the packed bytes,
  // not of the image files.
  const std::string bitmap = Packed(ImageFile(40, 20, "BMP"));
  const std::string png = Packed(ImageFile(40, 20, "PNG"));
  TManual header;
  header.WriteInteger("Bank", "Subject", 9);
  header.WriteInteger("Bank", "Counter", 1);
  header.WriteInteger("Task_001", "Weight", 1);
  header.WriteInteger("Task_001", "Number", 2);
  header.WriteInteger("Ques_001_001", "Length", static_cast<int>(bitmap.size()));
  // Offsets count from the start of the picture data, so the second picture begins where the
  // packed bitmap ends. The first variant gets no Offset at all.
  header.WriteInteger("Ques_001_002", "Offset", static_cast<int>(bitmap.size()));
  header.WriteInteger("Ques_001_002", "Length", static_cast<int>(png.size()));
  TMemoryStream serialised;
  header.SaveToStream(serialised);
  std::string block = Packed(serialised.bytes);
  // The header is compressed first and masked after; a reader has to undo the two in the opposite
  // order.
  EXPECT_TRUE(MaskBlock(block.data(), static_cast<std::int64_t>(block.size()), "pw", 0));
  std::string bytes(4, '\0');
  // The block's length goes in front as four bytes, lowest first: 300 would be written as 44, 1,
  // 0, 0.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(block.size() >> (8 * i));
  const std::string path = folder.WriteFile("png.tst", bytes + block + bitmap + png);
  EXPECT_TRUE(AppendTrailer(path));
  return path;
}

class Preview : public ::testing::Test {
 protected:
  ScratchDir folder;
  // Built from folder, so it must stay declared after it: members are initialised in the order of
  // declaration.
  const std::string page = folder.Path("preview.html");
};

TEST_F(Preview, ShowsEveryVariantWithItsFiguresAndTheAuthorsWarnings) {
  // kSource names this picture as its instruction, so it has to be in place before the bank is
  // built.
  WriteBlockPicture(folder, "bank-src/wide.png", 700, 200);
  const std::string bank = BuildBank(folder, "bank", kSource);
  const ToolRun run = RunTool({"preview", bank, "--password", "pw", "--html", page});
  ASSERT_EQ(run.code, 0) << run.err;
  for (const char* warning : {"Предупреждение: Инструкция: рисунок 700×200 больше, чем видно",
                              "Предупреждение: MaxiTime=2000 минут - больше суток"})
    EXPECT_NE(run.err.find(warning), std::string::npos) << run.err;

  const std::string html = ReadWholeFile(page);
  // Of the two figures, 75 is 100 − 25 from the first variant and 40 is 100 − 60 from the second.
  // The answer with several equals signs must arrive whole, cut at the first one only.
  for (const char* text :
       {"Задание 1", "Задание 2", "Вариант 2", "одна кнопка из 3", "ввод текста: любые знаки",
        "несколько кнопок из 2", "Ёж=a==b", "<td>Стоимость (100 − Param0)</td><td>75</td>",
        "<td>Баллы за верный ответ</td><td>40</td>", "адаптивно"})
    EXPECT_NE(html.find(text), std::string::npos) << text;
  std::size_t images = 0;
  for (std::size_t at = html.find("<img"); at != std::string::npos; at = html.find("<img", at + 1))
    ++images;
  // The second variant has only text and is counted too, so text reaches the page as an image.
  EXPECT_EQ(images, 4u) << "the instruction and three variants";
}

TEST_F(Preview, PictureTheStationCannotDrawIsNamedAndFails) {
  const std::string bank = WriteBankWithPng(folder);
  const ToolRun run = RunTool({"preview", bank, "--password", "pw", "--html", page});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("Станция не сможет показать рисунков: 1."), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Задание 1, вариант 2: станция не читает этот рисунок"), std::string::npos)
      << run.err;
  const std::string html = ReadWholeFile(page);
  // Equal first and last positions rule out a second image.
  EXPECT_EQ(html.find("<img"), html.rfind("<img")) << "only the bitmap is drawn";
  EXPECT_NE(html.find("«Не могу показать задание»"), std::string::npos);
}

}  // namespace
}  // namespace kvizor::testing
