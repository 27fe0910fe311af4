/*
 * Keeps the exit password brake as a small text record, one per protocol folder. ExitBrakePath
 * gives the record's place, SaveExitBrake writes three name=digits lines there, and LoadExitBrake
 * takes them back through ReadLine. The reader accepts just the form the writer makes, in the same
 * order, so a change to one needs the same change in the other.
 */
#include "storage/exit_brake.h"

#include <charconv>
#include <filesystem>
#include <string_view>

#include "storage/read_only_file.h"
#include "storage/replace_file.h"
#include "storage/shadow_copy.h"

namespace kvizor {
namespace {

// A whole record is well under this; anything larger is no record.
constexpr std::int64_t kMaxRecordSize = 256;

// The value of the line "name=digits" at `pos`, moving `pos` past the line.
template <typename Number>
bool ReadLine(std::string_view text, std::size_t& pos, std::string_view name, Number& value) {
  const std::string_view rest = text.substr(pos);
  // The size test comes before the index, and the '=' keeps a longer name from passing for this
  // one.
  if (!rest.starts_with(name) || rest.size() <= name.size() || rest[name.size()] != '=')
    return false;
  const std::size_t end = rest.find('\n');
  // A last line without its newline is refused, as a cut-off number could still look whole.
  if (end == std::string_view::npos) return false;
  const char* first = rest.data() + name.size() + 1;
  const char* last = rest.data() + end;
  // from_chars would take a minus sign for a signed field; here the value must begin with a digit.
  if (first == last || *first < '0' || *first > '9') return false;
  const auto [stop, error] = std::from_chars(first, last, value);
  // Refuses a number too large for its field, and text after the digits.
  if (error != std::errc() || stop != last) return false;
  pos += end + 1;
  return true;
}

}  // namespace

std::string ExitBrakePath(const std::string& state_root, const std::string& protocol_folder) {
  if (state_root.empty()) return "";
  return state_root + "/exit-brake/" + ShadowFolderName(protocol_folder);
}

LoadResult LoadExitBrake(const std::string& path, ExitBrake& brake) {
  std::string text;
  const LoadResult read = ReadSmallFile(path, kMaxRecordSize, text);
  if (read == LoadResult::kTooLarge) return LoadResult::kDamaged;
  if (read != LoadResult::kLoaded) return read;
  // Filled apart from `brake`, which must stay as it was if a later line proves bad.
  ExitBrake loaded;
  std::size_t pos = 0;
  const bool whole = ReadLine(text, pos, "wrong", loaded.wrong_in_a_row) &&
                     ReadLine(text, pos, "shut_at", loaded.shut_at) &&
                     ReadLine(text, pos, "shut_for", loaded.shut_for) && pos == text.size();
  if (!whole) return LoadResult::kDamaged;
  brake = loaded;
  return LoadResult::kLoaded;
}

bool SaveExitBrake(const std::string& path, const ExitBrake& brake) {
  if (path.empty()) return false;
  std::error_code error;
  // Folders that already exist are no error here.
  std::filesystem::create_directories(DirectoryOf(path), error);
  if (error) return false;
  const std::string text = "wrong=" + std::to_string(brake.wrong_in_a_row) +
                           "\nshut_at=" + std::to_string(brake.shut_at) +
                           "\nshut_for=" + std::to_string(brake.shut_for) + "\n";
  return ReplaceFileContents(path, text);
}

}  // namespace kvizor
