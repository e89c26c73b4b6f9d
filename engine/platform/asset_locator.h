// asset_locator — where the game's data folder is, found at run time.
//
// Owns: the search order for the asset folder (scenes, sounds, models, build settings).
// Depends on: the standard library (std::filesystem, /proc/self/exe).
//
// The binary carries no source path. A folder counts as the asset folder when it holds the
// build settings file `build.json`. Searched in order:
//   1. `assets/` beside the executable or up to two folders above it (a build folder, whose
//      configure step links `assets` to the source tree; test programs sit one level below);
//   2. `<prefix>/share/curbside` for an executable installed in `<prefix>/bin`.
#pragma once

#include <string>
#include <vector>

namespace engine {

// The folder of the running executable, or empty when /proc/self/exe cannot be read.
std::string executableDir();

// Every folder searched, in order, for an executable in `exeDir`.
std::vector<std::string> assetDirCandidates(const std::string& exeDir);

// The first candidate that holds `build.json`, or empty when none does.
std::string findAssetDir();

// Whether `dir` is a readable asset folder; `why` says what is wrong when it is not.
bool isAssetDir(const std::string& dir, std::string& why);

}  // namespace engine
