/*
 * Builds the session a window test runs against: fills a bank in memory, writes the variants'
 * compressed pictures to a temporary file and points Master at the result. Offset and Length tie
 * each variant to that file, so they change together with it. Master is set last and cleared on
 * destruction, so only one session may be alive at a time.
 */
#include "test_session.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "bitmap_builder.h"
#include "storage/extra_time.h"
#include "storage/packer.h"

namespace kvizor::testing {

// Each task adds one to every channel, so task 1 gives 0x112131; blue starts at 0x30 and would
// carry into green from task 208.
std::uint32_t TaskColour(int task) {
  return 0x102030u + static_cast<std::uint32_t>(task) * 0x010101u;
}

std::string CompressedPicture(int width, int height, std::uint32_t colour) {
  BitmapShape shape;
  shape.width = width;
  shape.height = height;
  shape.rows.assign(static_cast<std::size_t>(width) * height, colour);
  // The first pixel of the last row, index 3 in a 3 x 2 picture.
  shape.rows[static_cast<std::size_t>(height - 1) * width] = 0xFFFFFF;
  const std::string file = BuildBitmap(shape);
  TMemoryStream packed;
  if (!CompressBlock(file.data(), file.size(), packed)) throw std::runtime_error("no zlib");
  return packed.bytes;
}

TestSession::TestSession(const TestBankShape& shape) {
  master.Host = 1;
  master.User = 2;
  master.Jump = shape.jump;
  master.Stage = 31;
  master.TestFile = dir + "/bank.tst";
  master.ProtFile = dir + "/001-002.p";
  TBank& bank = master.Bank;
  bank.Counter = shape.counter;
  bank.MaxiTime = shape.maxi_time;
  bank.MiniTask = shape.mini_task;
  if (shape.extra_ms > 0) RecordExtraMs(master.Manual, shape.extra_ms);
  bank.Director = CompressedPicture(4, 4, 0x0000FF);
  std::string pictures;
  for (int k = 1; k <= shape.counter; ++k) {
    auto task = std::make_unique<TTask>();
    task->Weight = 1;
    task->Number = 1;
    auto variant = std::make_unique<TQues>();
    // Tasks count from 1, so with three modes task 4 takes the first again; `modes` must not be
    // empty.
    const auto& mode = shape.modes[(k - 1) % shape.modes.size()];
    variant->SortID = mode.first;
    variant->TypeID = mode.second;
    variant->Answer = "1";
    const std::string picture = CompressedPicture(shape.picture_side, 2, TaskColour(k));
    // Counts from the end of the four-byte prefix: the first picture has offset 0 but lies at byte
    // 4.
    variant->Offset = static_cast<std::int32_t>(pictures.size());
    variant->Length = static_cast<std::int32_t>(picture.size());
    pictures += picture;
    task->Variants.push_back(std::move(variant));
    bank.Tasks.push_back(std::move(task));
  }
  std::ofstream file(master.TestFile, std::ios::binary);
  file.write("\0\0\0\0", 4);  // no header block: the bank is already in memory
  file << pictures;
  Master = &master;
}

TestSession::~TestSession() {
  Master = nullptr;
}

// Tasks beyond the end of `pictures` keep the Offset and Length of the old file, and surplus
// pictures are dropped.
void TestSession::ReplacePictures(const std::vector<std::string>& pictures) {
  std::ofstream file(master.TestFile, std::ios::binary | std::ios::trunc);
  file.write("\0\0\0\0", 4);
  std::int32_t offset = 0;
  for (std::size_t k = 0; k < pictures.size() && k < master.Bank.Tasks.size(); ++k) {
    TQues& variant = *master.Bank.Tasks[k]->Variants[0];
    variant.Offset = offset;
    variant.Length = static_cast<std::int32_t>(pictures[k].size());
    offset += variant.Length;
    file << pictures[k];
  }
}

void TestSession::RemoveBankFile() {
  std::filesystem::remove(master.TestFile);
}

}  // namespace kvizor::testing
