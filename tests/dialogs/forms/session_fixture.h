#pragma once
// A running session for the form logic: a TMaster whose protocol file goes
// to a fresh temporary folder, with scripted boxes and a hand-driven clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/cp1251.h"
#include "shell/master.h"
#include "support/test_doubles.h"

namespace kvizor::testing {

class SessionFixture : public ::testing::Test {
 protected:
  SessionFixture() {
    folder_ = std::filesystem::temp_directory_path() /
              ("kvizor-forms-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    master.ProtFile = (folder_ / "001-017.p").string();
    master.Host = 1;
    master.User = 17;
    master.Stage = 11;
  }
  ~SessionFixture() override { std::filesystem::remove_all(folder_); }

  bool ProtocolWritten() const { return std::filesystem::exists(master.ProtFile); }
  // A stored value as UTF-8, or "<none>" when the key is absent.
  std::string Stored(const std::string& section, const std::string& key) {
    const std::string none = "\x01";
    const std::string value = master.Manual.ReadString(section, key, none);
    return value == none ? "<none>" : Utf8FromCp1251(value);
  }
  // Puts the protocol file where it cannot be written.
  void BreakProtocolPath() { master.ProtFile = (folder_ / "missing" / "001-017.p").string(); }

  FakeClock clock;
  ScriptedBoxes boxes;
  TMaster master;

 private:
  std::filesystem::path folder_;
};

}  // namespace kvizor::testing
