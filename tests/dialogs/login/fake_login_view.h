/*
 * Stands in for the login window: calls from the logic are stored in public fields, and a test
 * plays the user by setting the same fields or calling the same setters before a click. Most
 * fields keep just the latest value, while the cursor changes are kept in order and clipboard
 * clearings are counted.
 */
#pragma once
// A login window held in memory: the list, the three fields, the focus, the
// selection, the cursor and how it closed.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/login.h"

namespace kvizor::testing {

class FakeLoginView final : public LoginView {
 public:
  void AddTest(const std::string& name) override { tests.push_back(name); }
  int SelectedTest() const override { return selected; }
  void SelectTest(int index) override { selected = index; }
  std::string Text(LoginField field) const override {
    const auto it = texts.find(field);
    // A field not yet set reads as empty, like an untouched edit box.
    return it == texts.end() ? std::string() : it->second;
  }
  void SetText(LoginField field, const std::string& text) override { texts[field] = text; }
  void Focus(LoginControl control) override { focus = control; }
  void SelectAll(LoginField field) override { selected_all = field; }
  void SetWaitCursor(bool wait) override { cursor_changes.push_back(wait); }
  void EmptyClipboard() override { ++clipboard_emptied; }
  void Close(bool accepted) override { closed = accepted; }

  std::vector<std::string> tests;
  int selected = -1;
  std::map<LoginField, std::string> texts;
  // Starts on the test list, so a test that expects the focus to be moved there must first put it
  // elsewhere.
  LoginControl focus = LoginControl::kTest;
  std::optional<LoginField> selected_all;
  std::vector<bool> cursor_changes;
  int clipboard_emptied = 0;
  // Unset while the window is open, false after a cancel, true after an accepted login.
  std::optional<bool> closed;
};

}  // namespace kvizor::testing
