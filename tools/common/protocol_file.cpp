/*
 * Loads protocol files in two steps, collecting the raw bytes and then decoding them into a store
 * with the installation's passphrase. A failure in either step ends in Fail, which puts the reason
 * on the first line and the path after it; ReasonOf depends on that layout.
 */
#include "common/protocol_file.h"

#include <algorithm>
#include <filesystem>

#include "common/cli.h"
#include "common/load_problem.h"
#include "kvizor/installation_settings.h"
#include "storage/masker.h"
#include "storage/read_only_file.h"

namespace kvizor::tool {

namespace {

[[noreturn]] void Fail(LoadResult result, const std::string& path) {
  if (result == LoadResult::kDamaged)
    throw Failure("Файл протокола повреждён или записан на другой установке\n" + path);
  throw Failure("Не могу открыть файл: " + LoadProblem(result) + "\n" + path);
}

}  // namespace

std::string ReadProtocolBytesToEnd(const std::string& path) {
  ReadOnlyFile file(path);
  if (!file.IsOpen()) Fail(file.OpenResult(), path);
  std::string bytes;
  char chunk[64 * 1024];
  for (;;) {
    const std::int64_t got = file.Read(chunk, sizeof chunk);
    if (got < 0) Fail(LoadResult::kUnreadable, path);
    bytes.append(chunk, static_cast<std::size_t>(got));
    // Checked after every chunk, so an oversized or endless source is dropped at most one chunk
    // past the limit.
    if (static_cast<std::int64_t>(bytes.size()) > kMaxProtocolFile)
      Fail(LoadResult::kTooLarge, path);
    // A short read marks the end. A file of exactly 65536 bytes fills the first chunk and needs a
    // second read, which returns 0.
    if (got < static_cast<std::int64_t>(sizeof chunk)) return bytes;
  }
}

void DecodeProtocolFile(std::string bytes, const std::string& path, TManual& store) {
  const LoadResult result =
      ReadProtocolBytes(store, std::move(bytes), settings::kProtocolPassphrase);
  if (result != LoadResult::kLoaded) Fail(result, path);
}

void ReadProtocolFile(const std::string& path, TManual& store) {
  DecodeProtocolFile(ReadProtocolBytesToEnd(path), path, store);
}

std::string ReasonOf(const Failure& failure) {
  const std::string message = failure.what();
  // Without a line feed, find gives npos and substr keeps the whole message.
  return message.substr(0, message.find('\n'));
}

std::vector<std::filesystem::path> ProtocolFiles(const std::string& folder) {
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) throw Failure("Не могу открыть папку\n" + folder);
  std::vector<std::filesystem::path> files;
  for (const auto& entry : it)
    if (entry.path().extension() == ".p" && !entry.is_directory()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace kvizor::tool
