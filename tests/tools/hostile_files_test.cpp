// Files that are no protocol or bank at all, met where the tools look for
// them: each is refused at once with its reason, and the rest goes on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "kvizor/installation_settings.h"
#include "storage/manual.h"
#include "storage/masker.h"
#include "support/scratch_dir.h"
#include "tool_runner.h"

namespace kvizor::testing {
namespace {

class HostileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::mkfifo(folder_.Path("001-001.p").c_str(), 0600), 0);
    {
      // Sparse: 3 GB long, yet it takes no room on disk.
      std::ofstream huge(folder_.Path("001-002.p"), std::ios::binary);
      huge.seekp(std::int64_t{3} << 30);
      huge.put('\0');
    }
    TManual store;
    store.WriteInteger("Info", "Host", 1);
    store.WriteInteger("Info", "User", 3);
    ASSERT_TRUE(SaveProtocol(store, folder_.Path("001-003.p"), settings::kProtocolPassphrase));
    std::filesystem::create_symlink("/dev/null", folder_.Path("001-004.p"));
    // Temporary files of writers that were cut off, old naming and new.
    folder_.WriteFile("001-005.p.tmp", "left over");
    folder_.WriteFile("001-006.p.0123456789abcdef.tmp", "left over");
  }
  ScratchDir folder_;
};

TEST_F(HostileFiles, ResultsGivesEachItsReasonAndSkipsTemporaryFiles) {
  const ToolRun run = RunTool({"results", folder_.Path(""), "--json"});
  ASSERT_EQ(run.code, 0) << run.err;
  for (const char* fragment :
       {"\"file\": \"001-001.p\"", "\"reason\": \"Не могу открыть файл: это не обычный файл",
        "\"file\": \"001-002.p\"", "файл больше, чем бывает настоящий",
        "{\"readable\": true, \"file\": \"001-003.p\"", "\"file\": \"001-004.p\""})
    EXPECT_NE(run.out.find(fragment), std::string::npos) << fragment << "\n" << run.out;
  EXPECT_EQ(run.out.find("001-005"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("001-006"), std::string::npos) << run.out;
}

TEST_F(HostileFiles, OtherCommandsRefuseAPipeWithoutWaitingForIt) {
  const std::string fifo = folder_.Path("001-001.p");
  const struct {
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {{"protocol-show", fifo}, "это не обычный файл"},
      {{"bank-info", fifo, "--password", "p"}, "это не обычный файл"},
      {{"plan", fifo, "--password", "p", "--host", "1", "--user", "1"}, "это не обычный файл"},
      {{"trailer-check", fifo}, "это не обычный файл"},
      {{"trailer-add", fifo}, "Не могу дописать"},
      {{"digest", "md5", fifo}, "файл не открывается"},
  };
  for (const auto& c : cases) {
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.code, 1) << c.args[0];
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.args[0] << ": " << run.err;
  }
}

}  // namespace
}  // namespace kvizor::testing
