/*
 * Plays a session into a record held in memory and saves it as a protocol file. The constructor
 * seeds `store` from the bank, Show presents a position and returns its clip, and Leave takes that
 * clip to add the response, the times and the score. Show therefore comes before Leave; Answer and
 * AnswerRight make both calls in order. The bank is held by reference and must outlive the record.
 * The free functions build such a bank on disk with the real tool.
 */
#include "station_record.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <filesystem>

#include "kvizor/installation_settings.h"
#include "platform/cp1251.h"
#include "shell/master.h"
#include "storage/masker.h"
#include "testwindow/clip_log.h"
#include "testwindow/scoring.h"
#include "tool_runner.h"

namespace kvizor::testing {

// The name may include a folder, as "b-src/block.png" does, so the parent folders are made before
// the image is saved.
void WriteBlockPicture(const ScratchDir& folder, const std::string& name, int width, int height) {
  std::filesystem::create_directories(std::filesystem::path(folder.Path(name)).parent_path());
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  // The block takes the middle half each way: in a 200 × 100 picture, x from 50 to 149 and y from
  // 25 to 74.
  for (int y = height / 4; y < height * 3 / 4; ++y)
    for (int x = width / 4; x < width * 3 / 4; ++x) image.setPixel(x, y, kBlockColour);
  ASSERT_TRUE(image.save(QString::fromStdString(folder.Path(name)), "PNG"));
}

// A failed build is reported as a test failure, yet the path is still returned, so the caller goes
// on without a usable bank.
std::string BuildBank(const ScratchDir& folder, const std::string& name, const std::string& ini) {
  const std::string source = name + "-src/";
  folder.WriteFile(source + "bank.ini", ini);
  WriteBlockPicture(folder, source + "block.png", 200, 100);
  const std::string bank = folder.Path(name + ".tst");
  const ToolRun run = RunTool({"bank-build", folder.Path(source), bank});
  EXPECT_EQ(run.code, 0) << run.err;
  return bank;
}

StationRecord::StationRecord(const TBank& bank, int host, int user)
    : bank_(bank), host_(host), user_(user) {
  store.WriteInteger("Info", "Host", host);
  store.WriteInteger("Info", "User", user);
  store.WriteInteger("Info", "Step", 31);
  store.WriteInteger("Bank", "Subject", bank.Subject);
  store.WriteString("Bank", "Comment", bank.Comment);
  store.WriteInteger("Bank", "Counter", bank.Counter);
  store.WriteInteger("Test", "MaxiTime", bank.MaxiTime);
  store.WriteInteger("Test", "RawScore", bank.RawScore);
  store.WriteInteger("Test", "FinScore", bank.FinScore);
}

std::string StationRecord::Clip(int clip) {
  return ClipSection(clip);
}

int StationRecord::Show(int position) {
  const int clip = Present(store, bank_, host_, user_, position);
  const std::string section = Clip(clip);
  store.WriteInteger(section, "Access", store.ReadInteger(section, "Access", 0) + 1);
  store.WriteInteger("Info", "Clip", ClipOfTask(store, 0) - 1);
  return clip;
}

// Times add up over visits: leaving a clip twice after 5000 ms adds 10000 to both the clip and the
// session. ScoreClip gets no response as an argument, so the response has to be in the store
// before it runs.
void StationRecord::Leave(int clip, const std::string& response, int ms) {
  const std::string section = Clip(clip);
  store.WriteString(section, "Resp", Cp1251FromUtf8(response));
  store.WriteInteger(section, "Time", store.ReadInteger(section, "Time", 0) + ms);
  store.WriteInteger("Info", "Time", store.ReadInteger("Info", "Time", 0) + ms);
  ScoreClip(store, bank_, clip);
}

int StationRecord::Answer(int position, const std::string& response, int ms) {
  const int clip = Show(position);
  Leave(clip, response, ms);
  return clip;
}

// The key is read from the record after Show, since the variant is settled by presenting it. It is
// turned into UTF-8 because Leave converts back to CP1251.
int StationRecord::AnswerRight(int position, int ms) {
  const int clip = Show(position);
  Leave(clip, Utf8FromCp1251(store.ReadString(Clip(clip), "Answer", "")), ms);
  return clip;
}

// Station 1 and participant 12 give "001-012.p".
std::string StationRecord::Save(const ScratchDir& folder) const {
  char name[16];
  std::snprintf(name, sizeof name, "%.3d-%.3d.p", host_, user_);
  const std::string path = folder.Path(name);
  EXPECT_TRUE(SaveProtocol(store, path, settings::kProtocolPassphrase));
  return path;
}

}  // namespace kvizor::testing
