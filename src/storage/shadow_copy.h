#pragma once
// The station's own copy of every protocol file it writes, so that a share
// that drops in the middle of a session loses no answer. The copies live
// under $XDG_STATE_HOME/kvizor (by default ~/.local/state/kvizor), in one
// folder per protocol folder named after that folder's path, each with the
// protocol file's own name.
#include <string>

namespace kvizor {

// $XDG_STATE_HOME/kvizor, or $HOME/.local/state/kvizor when it is unset or
// not absolute; empty when neither gives a place.
std::string ShadowRoot();

// The folder's absolute path with every "/" turned into "-" (and "-" and "\"
// themselves written as \x2d and \x5c), so that an organiser reads
// "mnt-room-protocols" as /mnt/room/protocols and no two folders share a
// name: "/mnt/room/protocols" → "mnt-room-protocols".
std::string ShadowFolderName(const std::string& protocol_folder);

// Where the shadow copies of `protocol_folder` live under `root`.
std::string ShadowFolderOf(const std::string& protocol_folder, const std::string& root);
// The shadow copy of the protocol file at `protocol_path` under `root`.
std::string ShadowPathOf(const std::string& protocol_path, const std::string& root);

// Writes `bytes` as the shadow copy of `protocol_path` under `root`, making
// its folders as needed, with the same crash-safe steps as the protocol
// file itself. False on any failure.
bool WriteShadow(const std::string& protocol_path, const std::string& root,
                 const std::string& bytes);

}  // namespace kvizor
