/*
 * Checks CompressBlock and DecompressBlock against each other and against known zlib bytes. Pack
 * and Unpack wrap them for strings, each with a new output stream; the last test uses the streams
 * directly to show that output is added at the current position. Damaged input and output beyond a
 * given bound must be reported as failure, while bytes after the end of the stream are ignored.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "storage/packer.h"

namespace kvizor {
namespace {

std::string Pack(const std::string& bytes) {
  TMemoryStream out;
  // A fatal assertion needs a function that returns void, so a failure here is recorded and the
  // helper still returns what was written.
  EXPECT_TRUE(CompressBlock(bytes.data(), bytes.size(), out));
  return out.bytes;
}

bool Unpack(const std::string& packed, std::string& bytes) {
  TMemoryStream out;
  const bool ok = DecompressBlock(packed.data(), packed.size(), out);
  // Copied on failure too, so after a false result the string may hold part of the output.
  bytes = out.bytes;
  return ok;
}

std::string RandomBytes(std::size_t size, unsigned seed) {
  // The engine's sequence is set by the C++ standard, so a seed gives the same bytes on every
  // platform.
  std::mt19937 engine(seed);
  std::string bytes(size, '\0');
  for (auto& byte : bytes) byte = static_cast<char>(engine());
  return bytes;
}

TEST(Packer, RoundTripsBlocksOfEveryShape) {
  const std::vector<std::string> blocks = {
      "",
      "a",
      std::string(1023, 'x'),
      std::string(1024, 'x'),
      std::string(300000, 'z'),  // output spans many 1 KiB steps
      RandomBytes(5000, 1),      // incompressible: output larger than input
      RandomBytes(200000, 2),
  };
  for (const auto& block : blocks) {
    const std::string packed = Pack(block);
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(packed.substr(0, 2), "\x78\x9C");
    std::string back;
    EXPECT_TRUE(Unpack(packed, back)) << block.size();
    EXPECT_EQ(back, block) << block.size();
  }
}

TEST(Packer, EmptyBlockHasItsKnownForm) {
  // Two header bytes, the empty final deflate block 03 00, and the Adler-32 checksum of no data,
  // which is 1, stored high byte first.
  EXPECT_EQ(Pack(""), std::string("\x78\x9C\x03\x00\x00\x00\x00\x01", 8));
}

TEST(Packer, RejectsDamagedStreams) {
  const std::string block = "Info\x01Host=5\x02Step=11\x02 and some more text to pack";
  const std::string packed = Pack(block);
  std::string out;
  EXPECT_FALSE(Unpack("", out));
  // Only the last checksum byte is missing here, so the data itself is complete and the stream
  // must still be refused.
  EXPECT_FALSE(Unpack(packed.substr(0, packed.size() - 1), out));
  EXPECT_FALSE(Unpack(packed.substr(0, 2), out));
  for (std::size_t i = 0; i < packed.size(); ++i) {
    std::string damaged = packed;
    // Flips the lowest bit of one byte at a time, covering the header, the packed data and the
    // checksum.
    damaged[i] ^= 0x01;
    EXPECT_FALSE(Unpack(damaged, out)) << "byte " << i;
  }
}

TEST(Packer, RefusesABlockThatInflatesBeyondItsBound) {
  // Zeros: some KiB of zlib data stand for many MiB.
  const struct {
    std::size_t limit;
    std::size_t inflated;
    bool unpacks;
  } cases[] = {
      {kMaxPictureBytes, kMaxPictureBytes + (1u << 20), false},
      {kMaxPictureBytes, kMaxPictureBytes, true},
      {kMaxHeaderBytes, kMaxHeaderBytes + (1u << 20), false},
      {kMaxHeaderBytes, kMaxHeaderBytes, true},
  };
  for (const auto& c : cases) {
    const std::string packed = Pack(std::string(c.inflated, '\0'));
    TMemoryStream out;
    EXPECT_EQ(DecompressBlock(packed.data(), packed.size(), out, c.limit), c.unpacks)
        << c.inflated << " within " << c.limit;
    // Output may pass the limit by at most one 1 KiB step before unpacking stops, so memory stays
    // bounded even when the block is refused.
    EXPECT_LE(out.Size(), c.limit + 1024u);
  }
}

TEST(Packer, IgnoresBytesAfterTheStream) {
  std::string out;
  EXPECT_TRUE(Unpack(Pack("payload") + "trailing junk", out));
  EXPECT_EQ(out, "payload");
}

TEST(Packer, BothDirectionsAppendAtThePosition) {
  TMemoryStream out;
  // Moves the position to 4, so the packed bytes must follow "head" and not overwrite it.
  out.Write("head");
  ASSERT_TRUE(CompressBlock("abc", 3, out));
  EXPECT_EQ(out.bytes.substr(0, 4), "head");
  const std::string packed = out.bytes.substr(4);

  TMemoryStream plain;
  plain.Write("keep");
  ASSERT_TRUE(DecompressBlock(packed.data(), packed.size(), plain));
  EXPECT_EQ(plain.bytes, "keepabc");
}

}  // namespace
}  // namespace kvizor
