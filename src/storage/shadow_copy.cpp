/*
 * Maps a protocol file to its copy on the station's disk and writes that copy. The path is built
 * from the root taken from the environment, a folder name encoded from the protocol folder's path,
 * and the file's own name. Only WriteShadow changes the disk; the other functions just compose
 * strings.
 */
#include "storage/shadow_copy.h"

#include <cstdlib>
#include <filesystem>

#include "storage/replace_file.h"

namespace kvizor {
namespace {

std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  // A relative value counts as unset, so the shadow root never depends on the working directory.
  return value != nullptr && value[0] == '/' ? value : "";
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string ShadowRoot() {
  const std::string state = AbsoluteEnv("XDG_STATE_HOME");
  if (!state.empty()) return state + "/kvizor";
  const std::string home = AbsoluteEnv("HOME");
  return home.empty() ? "" : home + "/.local/state/kvizor";
}

std::string ShadowFolderName(const std::string& protocol_folder) {
  std::error_code error;
  std::string absolute = std::filesystem::absolute(protocol_folder, error).lexically_normal();
  if (error) absolute = protocol_folder;
  while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  std::string name;
  // Skipping the leading slash keeps the name from starting with "-": "/mnt/a-b" becomes
  // "mnt-a\x2db", while "/mnt/a/b" becomes "mnt-a-b".
  for (std::size_t i = absolute.starts_with('/') ? 1 : 0; i < absolute.size(); ++i) {
    const char c = absolute[i];
    if (c == '/')
      name += '-';
    else if (c == '-')
      name += "\\x2d";
    else if (c == '\\')
      name += "\\x5c";
    else
      name += c;
  }
  // The root folder itself.
  return name.empty() ? "-" : name;
}

std::string ShadowFolderOf(const std::string& protocol_folder, const std::string& root) {
  return root + "/" + ShadowFolderName(protocol_folder);
}

std::string ShadowPathOf(const std::string& protocol_path, const std::string& root) {
  return ShadowFolderOf(DirectoryOf(protocol_path), root) + "/" + BaseName(protocol_path);
}

bool WriteShadow(const std::string& protocol_path, const std::string& root,
                 const std::string& bytes) {
  // With an empty root the joined path would start at "/", so no copy is attempted.
  if (root.empty()) return false;
  const std::string shadow = ShadowPathOf(protocol_path, root);
  std::error_code error;
  std::filesystem::create_directories(DirectoryOf(shadow), error);
  return !error && ReplaceFileContents(shadow, bytes);
}

}  // namespace kvizor
