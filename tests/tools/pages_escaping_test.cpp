// Text that came from examinees and authors — a response, a name, a task's
// wording, a key, a bank comment — reaches every page the tools write as
// text: markup in it never becomes markup of the page.
#include <gtest/gtest.h>

#include <regex>

#include "platform/cp1251.h"
#include "station_record.h"
#include "tool_runner.h"

namespace kvizor::testing {
namespace {

// Planted in every text a page may show.
const char kMarkup[] = "<script>alert(1)</script> & <b>";
const char kEscaped[] = "&lt;script&gt;alert(1)&lt;/script&gt; &amp; &lt;b&gt;";

const std::string kBank = std::string("[Bank]\nSubject=4\nComment=04 ") + kMarkup +
                          "\n[Test]\nPassWord=pw\nRawScore=1\nFinScore=1\n"
                          "[Task_001]\nWeight=1\n[Ques_001_001]\nSortID=2\nTypeID=0\nAnswer=" +
                          kMarkup + "\nText=" + kMarkup +
                          "\n"
                          "[Task_002]\nWeight=1\n[Ques_002_001]\nAnswer=2\nPicture=block.png\n";

// What is left of a page once its own markup is taken out: every "<" must
// open one of the page's tags and every "&" an entity.
void ExpectNoStrayMarkup(const std::string& page, const std::string& what) {
  EXPECT_EQ(page.find("<script"), std::string::npos) << what;
  EXPECT_EQ(page.find("<b>"), std::string::npos) << what;
  static const std::regex stray_ampersand("&(?!(amp|lt|gt|quot|#[0-9]+);)");
  EXPECT_FALSE(std::regex_search(page, stray_ampersand)) << what;
}

class EscapedPages : public ::testing::Test {
 protected:
  void SetUp() override {
    bank_path = BuildBank(folder, "markup", kBank);
    ASSERT_TRUE(bank.Load(bank_path, "pw"));
    StationRecord record(bank, 4, 21);
    record.store.WriteString("Formular", "Fio", Cp1251FromUtf8(kMarkup));
    record.Answer(1, kMarkup);
    record.Answer(2, "1");
    record.store.WriteString("Events", "1", Cp1251FromUtf8(kMarkup));
    // The stored key is not the bank's: its notice quotes both.
    record.store.WriteString(StationRecord::Clip(2), "Answer", Cp1251FromUtf8(kMarkup));
    record_path = record.Save(folder);
  }

  std::string Page(const std::vector<std::string>& args, const std::string& name) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--html", folder.Path(name)});
    const ToolRun run = RunTool(all);
    EXPECT_NE(run.code, -1) << run.err;
    EXPECT_NE(run.code, 2) << run.err;
    return folder.ReadFile(name);
  }

  ScratchDir folder;
  std::string bank_path, record_path;
  TBank bank;
};

TEST_F(EscapedPages, EveryPageShowsPlantedMarkupAsText) {
  const struct {
    std::vector<std::string> args;
    std::string name;
    int shown;  // places the planted text stands escaped, at least
  } pages[] = {
      // comment, name, response, stored key, key note, event
      {{"appeal", record_path}, "appeal.html", 6},
      // and the bank's key beside the stored one, with the pictures
      {{"appeal", record_path, "--bank", bank_path, "--password", "pw"}, "appeal-bank.html", 7},
      // comment and key
      {{"preview", bank_path, "--password", "pw"}, "preview.html", 2},
      // comment and the response among the task's answers
      {{"report", folder.Path("")}, "report.html", 2},
      {{"report", folder.Path(""), "--bank", bank_path, "--password", "pw"}, "report-bank.html", 2},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    const std::string html = Page(page.args, page.name);
    ASSERT_FALSE(html.empty());
    ExpectNoStrayMarkup(html, page.name);
    int shown = 0;
    for (std::size_t at = html.find(kEscaped); at != std::string::npos;
         at = html.find(kEscaped, at + 1))
      ++shown;
    EXPECT_GE(shown, page.shown) << html;
  }
}

}  // namespace
}  // namespace kvizor::testing
