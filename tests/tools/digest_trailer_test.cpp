// digest by name and by number, over whole files and byte ranges; the
// integrity trailer added and checked.
#include <gtest/gtest.h>

#include "support/scratch_dir.h"
#include "tool_runner.h"

namespace kvizor::testing {
namespace {

// One row runs the command once; the expected digest leaves out the trailing newline, which the
// test adds itself.
struct DigestCase {
  std::string algorithm;
  std::string contents;
  // Empty for the whole file, otherwise the first and last byte positions, counted from zero and
  // both inclusive, as command-line text.
  std::vector<std::string> range;
  std::string digest;
};

class ToolDigest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(ToolDigest, PrintsTheDigestText) {
  const DigestCase& c = GetParam();
  ScratchDir folder;
  std::vector<std::string> args = {"digest", c.algorithm, folder.WriteFile("data", c.contents)};
  // The range follows the file path. An empty one adds nothing, so the command sees just the
  // algorithm and the file.
  args.insert(args.end(), c.range.begin(), c.range.end());
  const ToolRun run = RunTool(args);
  EXPECT_EQ(run.code, 0) << run.err;
  // Full equality, so any extra line on standard output fails the case too.
  EXPECT_EQ(run.out, c.digest + "\n");
}

// Numbers stand beside names: 259 must give what md5 gives, and 260 what crc32-bzip2 gives.
// Mixed-case rows show that letter case is ignored. Both CRCs are printed low byte first: the
// usual CRC-32 of "abc" is 0x352441C2, shown here as c2412435. An empty file is valid input and
// yields the MD5 of zero bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolDigest,
    ::testing::Values(DigestCase{"md5", "abc", {}, "900150983cd24fb0d6963f7d28e17f72"},
                      DigestCase{"259", "abc", {}, "900150983cd24fb0d6963f7d28e17f72"},
                      DigestCase{"MD5", "abc", {}, "900150983cd24fb0d6963f7d28e17f72"},
                      DigestCase{"Crc32-BZip2", "abc", {}, "73bb8c64"},
                      DigestCase{"md2", "abc", {}, "da853b0d3f88d99b30283a69e6ded6bb"},
                      DigestCase{"crc32", "abc", {}, "c2412435"},
                      DigestCase{"crc32-bzip2", "abc", {}, "73bb8c64"},
                      DigestCase{"260", "abc", {}, "73bb8c64"},
                      DigestCase{
                          "gost94",
                          "abc",
                          {},
                          "f3134348c44fb1b2a277729e2285ebb5cb5e0f29c975bc753b70497c06a4d51d"},
                      DigestCase{"sha1", "abc", {}, "a9993e364706816aba3e25717850c26c9cd0d89d"},
                      DigestCase{"sha512",
                                 "abc",
                                 {},
                                 "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2"
                                 "192992a274fc1a836ba3c23"
                                 "a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
                      // bytes 2..4 inclusive are "abc"; a last position past the end is clipped
                      DigestCase{"md5", "xxabcxx", {"2", "4"}, "900150983cd24fb0d6963f7d28e17f72"},
                      DigestCase{"md5", "xxabc", {"2", "99"}, "900150983cd24fb0d6963f7d28e17f72"},
                      DigestCase{"md5", "", {}, "d41d8cd98f00b204e9800998ecf8427e"}));

// Both failures exit with 1, so the number inside the message is what tells an unknown algorithm
// from an unreadable range.
TEST(ToolDigestFailure, UnknownNumberAndUnreadableRangeAreErrors) {
  ScratchDir folder;
  const std::string file = folder.WriteFile("data", "abc");
  const ToolRun unknown = RunTool({"digest", "262", file});
  EXPECT_EQ(unknown.code, 1);
  EXPECT_NE(unknown.err.find("код 1"), std::string::npos) << unknown.err;
  // The file has positions 0 to 2. A last position past the end is clipped, but a first one past
  // it is an error, not the digest of zero bytes.
  const ToolRun beyond = RunTool({"digest", "md5", file, "5", "10"});
  EXPECT_EQ(beyond.code, 1);
  EXPECT_NE(beyond.err.find("код 4"), std::string::npos) << beyond.err;
  EXPECT_EQ(beyond.out, "");
}

TEST(ToolTrailer, AddedTrailerChecksAndAnyChangeBreaksIt) {
  ScratchDir folder;
  const std::string file = folder.WriteFile("bank.tst", "some bank bytes");
  EXPECT_EQ(RunTool({"trailer-check", file}).code, 1) << "no trailer yet";
  ASSERT_EQ(RunTool({"trailer-add", file}).code, 0);
  // The contents are 15 bytes and the trailer adds 64, so the file grows to 79.
  EXPECT_EQ(ReadWholeFile(file).size(), 15u + 64u);
  const ToolRun check = RunTool({"trailer-check", file});
  EXPECT_EQ(check.code, 0) << check.err;
  // Adding again succeeds without writing a second trailer: the size stays 79 instead of becoming
  // 143.
  ASSERT_EQ(RunTool({"trailer-add", file}).code, 0);
  EXPECT_EQ(ReadWholeFile(file).size(), 15u + 64u) << "a file that has its trailer keeps it";

  std::string bytes = ReadWholeFile(file);
  // Flips the lowest bit of the fourth byte, turning "e" into "d". Length and trailer stay as they
  // were, so the check can fail on the contents alone.
  bytes[3] ^= 1;
  folder.WriteFile("bank.tst", bytes);
  const ToolRun broken = RunTool({"trailer-check", file});
  EXPECT_EQ(broken.code, 1);
  EXPECT_NE(broken.err.find("не совпадает"), std::string::npos) << broken.err;
}

TEST(ToolTrailer, MissingOrShortFilesFail) {
  ScratchDir folder;
  // A trailer alone would fail its own check.
  const std::string empty = folder.WriteFile("empty", "");
  const ToolRun add_to_empty = RunTool({"trailer-add", empty});
  EXPECT_EQ(add_to_empty.code, 1);
  EXPECT_NE(add_to_empty.err.find("Файл пуст"), std::string::npos) << add_to_empty.err;
  // The refusal must come before anything is written.
  EXPECT_EQ(ReadWholeFile(empty), "");
  EXPECT_EQ(RunTool({"trailer-add", folder.Path("missing")}).code, 1);
}

// A file that cannot be checked is not called changed: the organiser would
// look for tampering where there is only a wrong path.
TEST(ToolTrailer, TellsAFileItCannotCheckFromAChangedOne) {
  ScratchDir folder;
  struct Case {
    std::string path;
    const char* says;
  };
  // The last file is exactly 64 bytes, the trailer's own length, which leaves no contents to
  // check.
  const Case cases[] = {
      {folder.Path("missing"), "нет такого файла"},
      {folder.Path(""), "это не обычный файл"},
      {folder.WriteFile("short", std::string(64, 'x')), "не длиннее контрольной суммы"},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunTool({"trailer-check", c.path});
    EXPECT_EQ(run.code, 1) << c.path;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // This is the phrase the changed bank above must produce, so here it has to be absent.
    EXPECT_EQ(run.err.find("не совпадает"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace kvizor::testing
