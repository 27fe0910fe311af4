/*
 * Tests the hashing calls at three levels: whole buffers and contexts fed in pieces, byte ranges
 * of files, and the trailer that seals a file. The buffer results are first compared with
 * published vectors, and the Digest helper then supplies expected values for the context and file
 * tests. A context goes through HashInit, HashUpdate and HashFinal in that order, and the result
 * codes for breaking the order are checked too. File tests share a scratch file with known
 * contents.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/digest.h"
#include "support/scratch_dir.h"

namespace kvizor {
namespace {

using testing::ScratchDir;

// Starts from a value no algorithm yields, so a call that wrote nothing is noticed. EXPECT is
// needed here, as the fatal ASSERT macros work only in functions returning void.
std::string Digest(std::int32_t algorithm, const std::string& bytes) {
  std::string digest = "unset";
  EXPECT_EQ(HashBuffer(algorithm, bytes.data(), bytes.size(), digest), kHashOk) << algorithm;
  return digest;
}

// Published test vectors; CRC values are written least significant byte first.
TEST(Digest, MatchesPublishedVectors) {
  struct Case {
    std::int32_t algorithm;
    std::string input;
    std::string digest;
  };
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
  // For the byte order, take "123456789": its CRC-32 is the number CBF43926, which is written as
  // 2639f4cb. The Msb form gives FC891918, written as 181989fc.
  const std::vector<Case> cases = {
      {kHashMd2, "", "8350e5a3e24c153df2275c9f80692773"},
      {kHashMd2, "abc", "da853b0d3f88d99b30283a69e6ded6bb"},
      {kHashMd2, alphabet, "4e8ddff3650292ab5a4108c3aa47940b"},
      {kHashMd4, "", "31d6cfe0d16ae931b73c59d7e0c089c0"},
      {kHashMd4, "abc", "a448017aaf21d8525fc10ae87aa6729d"},
      {kHashMd4, alphabet, "d79e1c308aa5bbcdeea8ed63df412da9"},
      {kHashMd5, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {kHashMd5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {kHashMd5, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {kHashCrc32, "123456789", "2639f4cb"},
      {kHashCrc32, "abc", "c2412435"},
      {kHashCrc32, "", "00000000"},
      {kHashCrc32Msb, "123456789", "181989fc"},
      {kHashCrc32Msb, "abc", "73bb8c64"},
      {kHashCrc32Msb, "", "00000000"},
      {kHashGost, "", "ce85b99cc46752fffee35cab9a7b0278abb4c2d2055cff685af4912c49490f8d"},
      {kHashGost, "abc", "f3134348c44fb1b2a277729e2285ebb5cb5e0f29c975bc753b70497c06a4d51d"},
      {kHashGost, "message digest",
       "ad4434ecb18f2c99b60cbe59ec3d2469582b65273f48de72db2fde16a4889a4d"},
      {kHashGost, "This is message, length=32 bytes",
       "b1c466d37519b82e8319819ff32595e047a28cb6f83eff1c6916a815a637fffa"},
      {kHashSha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {kHashSha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {kHashSha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {kHashSha384, "abc",
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c"
       "825a7"},
      {kHashSha512, "abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3f"
       "eebbd454d4423643ce80e2a9ac94fa54ca49f"},
      {kHashSha512, "",
       "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877"
       "eec2f63b931bd47417a81a538327af927da3e"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Digest(c.algorithm, c.input), c.digest) << c.algorithm << " of \"" << c.input << '"';
  }
}

// How the input is divided between HashUpdate calls must not matter, so each algorithm is compared
// with its own one-call result.
TEST(Digest, PiecewiseFeedingGivesTheSameDigest) {
  std::string data(10000, '\0');
  // Varies with the position, so that a piece skipped or fed twice would change the digest.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 13);
  for (std::int32_t algorithm : {257, 258, 259, 260, 261, 263, 269, 270, 271, 272}) {
    THashContext context;
    ASSERT_EQ(HashInit(&context, algorithm), kHashOk);
    std::size_t done = 0;
    // The sizes probe the block buffer: 0 adds nothing, 1 and 63 together fill a 64-byte block
    // exactly, 64 then arrives as a whole block, and 129 leaves one byte over. After these 1257
    // bytes the remaining 8743 go in at once.
    for (std::size_t piece : {0u, 1u, 63u, 64u, 129u, 1000u}) {
      ASSERT_EQ(HashUpdate(&context, data.data() + done, piece), kHashOk);
      done += piece;
    }
    ASSERT_EQ(HashUpdate(&context, data.data() + done, data.size() - done), kHashOk);
    std::string digest;
    ASSERT_EQ(HashFinal(&context, digest), kHashOk);
    EXPECT_EQ(digest, Digest(algorithm, data)) << algorithm;
  }
}

// Covers null contexts, unknown algorithm numbers and calls made out of order. Each is answered
// with a code, and the digest string is written by a successful HashFinal alone.
TEST(Digest, ResultCodesOfTheContextCalls) {
  std::string digest = "untouched";
  EXPECT_EQ(HashInit(nullptr, kHashMd5), kHashNoContext);
  EXPECT_EQ(HashUpdate(nullptr, "a", 1), kHashNoContext);
  EXPECT_EQ(HashFinal(nullptr, digest), kHashNoContext);

  // Numbers just outside the supported span, such as 256 and 273, and ones in its gaps, such as
  // 262 and 264, so a plain range check would not pass.
  for (std::int32_t unknown : {0, 256, 262, 264, 268, 273, -1}) {
    THashContext context;
    EXPECT_EQ(HashInit(&context, unknown), kHashUnknownAlgorithm) << unknown;
    EXPECT_EQ(HashUpdate(&context, "a", 1), kHashNoState) << unknown;
    // HashFinal reports the unknown algorithm where HashUpdate reports a missing state, so the
    // failed HashInit still leaves its mark on the context.
    EXPECT_EQ(HashFinal(&context, digest), kHashUnknownAlgorithm) << unknown;
    EXPECT_EQ(HashBuffer(unknown, "a", 1, digest), kHashUnknownAlgorithm) << unknown;
  }

  THashContext never_started;
  EXPECT_EQ(HashUpdate(&never_started, "a", 1), kHashNoState);

  THashContext context;
  ASSERT_EQ(HashInit(&context, kHashSha1), kHashOk);
  ASSERT_EQ(HashFinal(&context, digest), kHashOk);
  const std::string first = digest;
  // HashFinal ends the context: a second call, or more data, finds no state, and the digest
  // already delivered stays as it was. HashInit is needed before the context can be used again.
  EXPECT_EQ(HashFinal(&context, digest), kHashNoState);
  EXPECT_EQ(HashUpdate(&context, "a", 1), kHashNoState);
  EXPECT_EQ(digest, first);

  // A known context re-initialised with an unknown number keeps no state.
  ASSERT_EQ(HashInit(&context, kHashMd5), kHashOk);
  EXPECT_EQ(HashInit(&context, 262), kHashUnknownAlgorithm);
  EXPECT_EQ(HashUpdate(&context, "a", 1), kHashNoState);

  // Re-initialising a running context starts afresh.
  ASSERT_EQ(HashInit(&context, kHashMd5), kHashOk);
  ASSERT_EQ(HashUpdate(&context, "junk", 4), kHashOk);
  ASSERT_EQ(HashInit(&context, kHashMd5), kHashOk);
  ASSERT_EQ(HashUpdate(&context, "abc", 3), kHashOk);
  ASSERT_EQ(HashFinal(&context, digest), kHashOk);
  EXPECT_EQ(digest, "900150983cd24fb0d6963f7d28e17f72");
}

// Provides a 10000-byte file and the same bytes in memory, so that a range of the file can be
// compared with a substring.
class DigestFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pattern repeats every 251 bytes, which does not divide the usual power-of-two buffer
    // sizes, so a block read from the wrong place would differ.
    for (int i = 0; i < 10000; ++i) content.push_back(static_cast<char>(i % 251));
    dir.WriteFile("data.bin", content);
  }
  // Declared before path, which is initialised from it.
  ScratchDir dir;
  std::string content;
  std::string path = dir.Path("data.bin");
};

// Both ends of a range are inclusive: 5000 to 5999 is 1000 bytes, and 0 to 0 is one byte. An end
// past the file is clipped, which lets the largest 64-bit value stand for the end of the file.
TEST_F(DigestFile, HashesByteRanges) {
  const std::uint64_t size = content.size();
  struct Case {
    std::uint64_t first, last;
    std::string expected_bytes;
  };
  const std::vector<Case> cases = {
      {0, size - 1, content},
      {0, size + 100, content},         // clipped at the last byte
      {0, ~std::uint64_t{0}, content},  // "to the end"
      {5000, 5999, content.substr(5000, 1000)},
      {4095, 4096, content.substr(4095, 2)},
      {size - 1, size - 1, content.substr(size - 1)},
      {0, 0, content.substr(0, 1)},
  };
  for (const auto& c : cases) {
    std::string digest;
    EXPECT_EQ(HashFile(kHashSha256, path, c.first, c.last, digest), kHashOk) << c.first;
    EXPECT_EQ(digest, Digest(kHashSha256, c.expected_bytes)) << c.first << ".." << c.last;
  }
}

// The start is held to a stricter rule than the end: it must lie inside the file, so for 10000
// bytes the last valid start is 9999. Files whose size cannot be had, including directories, get a
// code of their own.
TEST_F(DigestFile, ReportsRangesAndFilesThatCannotBeRead) {
  struct Case {
    const char* name;
    std::int32_t algorithm;
    std::string path;
    std::uint64_t first, last;
    int code;
  };
  const std::uint64_t size = content.size();
  const std::vector<Case> cases = {
      {"start at the size", kHashMd5, path, size, size + 10, kHashRangeUnreadable},
      {"start past the end", kHashMd5, path, size + 5, size + 10, kHashRangeUnreadable},
      {"end before start", kHashMd5, path, 100, 50, kHashRangeUnreadable},
      {"missing file", kHashMd5, dir.Path("missing"), 0, 10, kHashNoFileSize},
      {"a directory", kHashMd5, dir.Path(""), 0, 10, kHashNoFileSize},
      {"unknown algorithm", 262, path, 0, 10, kHashUnknownAlgorithm},
  };
  for (const auto& c : cases) {
    std::string digest = "untouched";
    EXPECT_EQ(HashFile(c.algorithm, c.path, c.first, c.last, digest), c.code) << c.name;
    // A failed call leaves the caller's string alone, so an old digest may still be in it; callers
    // must look at the code.
    EXPECT_EQ(digest, "untouched") << c.name;
  }
  dir.WriteFile("empty", "");
  std::string digest;
  // An empty file has no byte 0, so even the smallest range cannot be read.
  EXPECT_EQ(HashFile(kHashMd5, dir.Path("empty"), 0, 0, digest), kHashRangeUnreadable);
  EXPECT_EQ(FileSize(path), static_cast<std::int64_t>(size));
  EXPECT_EQ(FileSize(dir.Path("missing")), -1);
}

// AppendTrailer changes the file in place, so the sealed bytes are read back and altered copies
// are written to another file.
TEST_F(DigestFile, TrailerIsAppendedAndChecked) {
  EXPECT_FALSE(CheckTrailer(path));
  ASSERT_TRUE(AppendTrailer(path));
  EXPECT_TRUE(CheckTrailer(path));
  const std::string sealed = dir.ReadFile("data.bin");
  ASSERT_EQ(sealed.size(), content.size() + kTrailerSize);

  struct Case {
    const char* name;
    std::string bytes;
    TrailerCheck found;
  };
  std::string body_changed = sealed, trailer_changed = sealed;
  // Flipping one bit guarantees a different byte, whatever value was there.
  body_changed[17] ^= 1;
  trailer_changed[sealed.size() - 1] ^= 1;
  // The trailer is looked for at the very end, so adding or cutting a byte shifts it and gives a
  // mismatch. Exactly kTrailerSize bytes count as too short, because no body is left to check.
  const std::vector<Case> cases = {
      {"a byte appended", sealed + "x", TrailerCheck::kMismatch},
      {"a body byte changed", body_changed, TrailerCheck::kMismatch},
      {"a trailer byte changed", trailer_changed, TrailerCheck::kMismatch},
      {"the last byte cut", sealed.substr(0, sealed.size() - 1), TrailerCheck::kMismatch},
      {"only a trailer", sealed.substr(sealed.size() - kTrailerSize), TrailerCheck::kTooShort},
      {"shorter than a trailer", sealed.substr(0, 10), TrailerCheck::kTooShort},
      {"empty", "", TrailerCheck::kTooShort},
  };
  for (const auto& c : cases) {
    dir.WriteFile("case.bin", c.bytes);
    EXPECT_EQ(ExamineTrailer(dir.Path("case.bin")), c.found) << c.name;
    // CheckTrailer folds the different findings into one false; ExamineTrailer is the call that
    // tells them apart.
    EXPECT_FALSE(CheckTrailer(dir.Path("case.bin"))) << c.name;
  }
  EXPECT_EQ(ExamineTrailer(dir.Path("missing")), TrailerCheck::kMissing);
  EXPECT_EQ(ExamineTrailer(dir.Path("")), TrailerCheck::kNotAFile);
  EXPECT_FALSE(CheckTrailer(dir.Path("missing")));
}

// The shortest file that can pass: one body byte and 64 trailer bytes make 65.
TEST_F(DigestFile, OneByteBodyWithItsTrailerPasses) {
  dir.WriteFile("one.bin", "Q");
  ASSERT_TRUE(AppendTrailer(dir.Path("one.bin")));
  EXPECT_EQ(dir.ReadFile("one.bin").size(), 65u);
  EXPECT_TRUE(CheckTrailer(dir.Path("one.bin")));
  EXPECT_FALSE(AppendTrailer(dir.Path("missing")));
}

}  // namespace
}  // namespace kvizor
