/*
 * Checks how a record is masked and kept on disk: MaskBlock on plain strings first, then
 * SaveProtocol, LoadProtocol and ReadProtocol on files in a scratch folder. A saved file is a zlib
 * stream under an XOR mask, so the tests can apply the mask again to look beneath it. ProtocolFile
 * supplies the folder and path, and FailedSave adds an old record already on disk and a larger one
 * to replace it. Directory listings show whether a save left other files behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kvizor/installation_settings.h"
#include "platform/cp1251.h"
#include "storage/digest.h"
#include "storage/masker.h"
#include "support/file_size_limit.h"
#include "support/scratch_dir.h"

namespace kvizor {
namespace {

using testing::ScratchDir;

const std::string kPassphrase = settings::kProtocolPassphrase;

// Takes the bytes by value, so the caller's block stays as it was for later comparison. The start
// is the block's offset within the whole masked data, which decides where in the mask it begins.
std::string Masked(std::string bytes, const std::string& key, std::int64_t start) {
  MaskBlock(bytes.data(), static_cast<std::int64_t>(bytes.size()), key, start);
  return bytes;
}

// Directory iteration has no fixed order, so the names are sorted before they are compared with a
// list.
std::vector<std::string> FilesIn(const ScratchDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Root()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Serialised(const TManual& manual) {
  TMemoryStream stream;
  manual.SaveToStream(stream);
  return stream.bytes;
}

// A session record of some size, Russian text included.
void FillRecord(TManual& manual) {
  manual.WriteInteger("Info", "Host", 5);
  manual.WriteInteger("Info", "User", 12);
  manual.WriteString("Formular", "Fio", "Петров Пётр"_cp);
  for (int clip = 0; clip < 40; ++clip) {
    // Adding 1000 and dropping the first digit pads to three places: clip 7 becomes "1007" and
    // then "007".
    const std::string section = "Clip_" + std::to_string(1000 + clip).substr(1);
    manual.WriteInteger(section, "Resp", clip * 7);
    manual.WriteString(section, "Answer", "a=b==c");
  }
}

TEST(MaskBlock, IsItsOwnInverseAndWorksInPieces) {
  std::string block(300, '\0');
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31);
  const std::string masked = Masked(block, "key", 0);
  EXPECT_NE(masked, block);
  EXPECT_EQ(Masked(masked, "key", 0), block);
  EXPECT_NE(Masked(block, "other", 0), masked);
  // The mask repeats every 64 bytes, so the splits fall just before, on and just after that
  // boundary as well as far from it. The second piece passes the split as its start; with 0
  // instead, its mask would begin anew and the pieces would not join up, except at a split of 64.
  for (std::size_t split : {1u, 63u, 64u, 65u, 200u}) {
    const std::string pieces =
        Masked(block.substr(0, split), "key", 0) + Masked(block.substr(split), "key", split);
    EXPECT_EQ(pieces, masked) << "split at " << split;
  }
}

// An empty key, a negative start, a length of zero or less and a null block must each be a
// harmless no-op.
TEST(MaskBlock, LeavesTheBlockAloneWhenThereIsNothingToDo) {
  const std::string block = "unchanged";
  EXPECT_EQ(Masked(block, "", 0), block);
  EXPECT_EQ(Masked(block, "key", -1), block);
  std::string copy = block;
  MaskBlock(copy.data(), 0, "key", 0);
  MaskBlock(copy.data(), -4, "key", 0);
  MaskBlock(nullptr, 10, "key", 0);
  EXPECT_EQ(copy, block);
}

TEST(MaskBlock, XorsWithTheKeysDigestFromTheOffset) {
  std::string digest;
  ASSERT_EQ(HashBuffer(kHashSha512, kPassphrase.data(), kPassphrase.size(), digest), kHashOk);
  // XOR with zero bytes leaves the mask itself. 130 bytes run through the 64-byte digest twice and
  // two bytes into a third round, so the wrap-around is covered too.
  const std::string zeros(130, '\0');
  const std::string mask = Masked(zeros, kPassphrase, 0);
  for (std::size_t k = 0; k < zeros.size(); ++k) {
    const std::size_t at = (k + settings::kMaskOffset) % 64;
    // The digest is hexadecimal text with two characters to a byte, so byte 5 is read from
    // characters 10 and 11. The mask byte is compared as unsigned, since a plain char from 0x80 up
    // may be negative.
    const int expected = std::stoi(digest.substr(2 * at, 2), nullptr, 16);
    ASSERT_EQ(static_cast<unsigned char>(mask[k]), expected) << "byte " << k;
  }
}

class ProtocolFile : public ::testing::Test {
 protected:
  ScratchDir dir;
  // Initialised from dir, so dir has to be declared before it.
  std::string path = dir.Path("005-012.p");
};

TEST_F(ProtocolFile, RoundTripsTheRecord) {
  TManual saved;
  FillRecord(saved);
  ASSERT_TRUE(SaveProtocol(saved, path, kPassphrase));
  TManual loaded;
  // Loading must replace the store's contents; this section would show up in the comparison if it
  // survived.
  loaded.WriteString("Stale", "k", "v");
  ASSERT_TRUE(LoadProtocol(loaded, path, kPassphrase));
  EXPECT_EQ(Serialised(loaded), Serialised(saved));
  // The record's own file must be the only one left, with no temporary file beside it.
  EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"005-012.p"});
}

TEST_F(ProtocolFile, StartsWithTheMaskedZlibHeader) {
  TManual saved;
  FillRecord(saved);
  ASSERT_TRUE(SaveProtocol(saved, path, kPassphrase));
  const std::string bytes = dir.ReadFile("005-012.p");
  ASSERT_GE(bytes.size(), 2u);
  // Masking is its own inverse, so applying it again from offset 0 uncovers the first two bytes of
  // the zlib stream.
  EXPECT_EQ(Masked(bytes.substr(0, 2), kPassphrase, 0), "\x78\x9C");
}

TEST_F(ProtocolFile, RejectsDamagedOrForeignFilesAndKeepsTheStore) {
  TManual saved;
  FillRecord(saved);
  ASSERT_TRUE(SaveProtocol(saved, path, kPassphrase));
  const std::string good = dir.ReadFile("005-012.p");
  std::string flipped = good;
  // One bit is changed in the middle of the file, which leaves the length and the header as they
  // were.
  flipped[flipped.size() / 2] ^= 0x40;
  struct Case {
    const char* name;
    std::string bytes;
    std::string passphrase;
  };
  const std::vector<Case> cases = {
      {"empty file", "", kPassphrase},
      {"last byte missing", good.substr(0, good.size() - 1), kPassphrase},
      {"a byte changed", flipped, kPassphrase},
      {"another passphrase", good, kPassphrase + "x"},
      {"unmasked", Masked(good, kPassphrase, 0), kPassphrase},
  };
  for (const auto& c : cases) {
    dir.WriteFile("005-012.p", c.bytes);
    TManual store;
    store.WriteString("Keep", "k", "v");
    EXPECT_FALSE(LoadProtocol(store, path, c.passphrase)) << c.name;
    // A refused file must not have touched the store: neither cleared it nor added part of a
    // record.
    EXPECT_EQ(Serialised(store), std::string("Keep\x01k=v\x02", 9)) << c.name;
  }
  TManual store;
  EXPECT_FALSE(LoadProtocol(store, dir.Path("missing.p"), kPassphrase));
  EXPECT_FALSE(LoadProtocol(store, dir.Path(""), kPassphrase));  // a directory
}

TEST_F(ProtocolFile, SaveFailsWhereNoFileCanBeWritten) {
  TManual saved;
  FillRecord(saved);
  EXPECT_FALSE(SaveProtocol(saved, dir.Path("no/such/dir/005-012.p"), kPassphrase));
}

TEST_F(ProtocolFile, SavesByBareNameInTheCurrentDirectory) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path(""));
  TManual saved;
  FillRecord(saved);
  // The results are stored and checked only after the old directory is back, because the current
  // directory belongs to the whole process and would affect later tests. A bare name has no folder
  // part for the save to work with.
  const bool ok = SaveProtocol(saved, "005-012.p", kPassphrase);
  TManual loaded;
  const bool loaded_ok = LoadProtocol(loaded, "005-012.p", kPassphrase);
  std::filesystem::current_path(previous);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(loaded_ok);
  EXPECT_EQ(Serialised(loaded), Serialised(saved));
}

// A save that fails leaves the previous record whole on disk.
class FailedSave : public ProtocolFile {
 protected:
  void SetUp() override {
    old_record.WriteString("Info", "Step", "old");
    // If this first save fails, the fatal assertion keeps the test body from running without an
    // old record to protect.
    ASSERT_TRUE(SaveProtocol(old_record, path, kPassphrase));
    FillRecord(new_record);
  }
  void ExpectOldRecordIntact() {
    TManual loaded;
    ASSERT_TRUE(LoadProtocol(loaded, path, kPassphrase));
    EXPECT_EQ(Serialised(loaded), Serialised(old_record));
    // A failed save must also clear away whatever it had begun to write.
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"005-012.p"});
  }
  TManual old_record, new_record;
};

TEST_F(FailedSave, WriteCutShortLeavesTheOldRecord) {
  // Files may grow only to 16 bytes: the write of the new record fails
  // part-way, as on a full disk.
  bool saved = true;
  {
    // The limit lasts only for this block, so the checks that follow run without it.
    const testing::FileSizeLimit full_disk(16);
    saved = SaveProtocol(new_record, path, kPassphrase);
  }
  EXPECT_FALSE(saved);
  ExpectOldRecordIntact();
}

TEST_F(ProtocolFile, SaveLeavesAnotherWritersTemporaryFileAlone) {
  // The obvious temporary name is already taken, so the save has to work under another one and
  // remove only its own file.
  dir.WriteFile("005-012.p.tmp", "someone else's");
  TManual saved;
  FillRecord(saved);
  ASSERT_TRUE(SaveProtocol(saved, path, kPassphrase));
  EXPECT_EQ(dir.ReadFile("005-012.p.tmp"), "someone else's");
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"005-012.p", "005-012.p.tmp"}));
}

TEST_F(ProtocolFile, LoadStatesWhyAFileIsNotAProtocol) {
  TManual saved;
  FillRecord(saved);
  ASSERT_TRUE(SaveProtocol(saved, dir.Path("good.p"), kPassphrase));
  ASSERT_EQ(::mkfifo(dir.Path("fifo.p").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.Path("folder.p"));
  // Ten bytes of a good file: a regular file of acceptable size whose contents stop too early,
  // hence kDamaged.
  dir.WriteFile("cut.p", dir.ReadFile("good.p").substr(0, 10));
  {
    // Sparse: larger than any protocol, yet it takes no room on disk.
    std::ofstream huge(dir.Path("huge.p"), std::ios::binary);
    // The 64-bit type is needed because 3 << 30 does not fit a 32-bit int. One byte written at
    // that offset makes the file 3 GiB and one byte long, and the end of the block closes it
    // before it is read.
    huge.seekp(std::int64_t{3} << 30);
    huge.put('\0');
  }
  const struct {
    std::string path;
    LoadResult result;
  } cases[] = {
      {dir.Path("good.p"), LoadResult::kLoaded},     {dir.Path("missing.p"), LoadResult::kMissing},
      {dir.Path("fifo.p"), LoadResult::kNotAFile},  // must not wait for a writer
      {dir.Path("folder.p"), LoadResult::kNotAFile}, {"/dev/zero", LoadResult::kNotAFile},
      {dir.Path("huge.p"), LoadResult::kTooLarge},   {dir.Path("cut.p"), LoadResult::kDamaged},
  };
  for (const auto& c : cases) {
    TManual store;
    EXPECT_EQ(ReadProtocol(store, c.path, kPassphrase), c.result) << c.path;
  }
}

}  // namespace
}  // namespace kvizor
