/*
 * Builds a list of candidate folders from the executable's location and returns the first that
 * passes the checks for a folder, a settings file and read permission.
 */
#include "engine/platform/asset_locator.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {

namespace {
constexpr const char* kBuildSettings = "build.json";
}

std::string executableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path().string();
}

std::vector<std::string> assetDirCandidates(const std::string& exeDir) {
    std::vector<std::string> out;
    // Without a known executable folder there are no candidates, so findAssetDir returns an empty
    // text.
    if (exeDir.empty()) return out;
    fs::path dir = exeDir;
    // For "/opt/game/bin" the list is /opt/game/bin/assets, /opt/game/assets, /opt/assets and,
    // after the loop, /opt/game/share/curbside.
    for (int up = 0; up <= 2; ++up) {
        out.push_back((dir / "assets").string());
        // The parent of "/" is "/" itself, so the climb ends there instead of listing a folder
        // twice.
        if (!dir.has_parent_path() || dir.parent_path() == dir) break;
        dir = dir.parent_path();
    }
    out.push_back((fs::path(exeDir).parent_path() / "share" / "curbside").string());
    return out;
}

bool isAssetDir(const std::string& dir, std::string& why) {
    std::error_code ec;
    if (dir.empty()) {
        why = "no folder given";
        return false;
    }
    if (!fs::is_directory(dir, ec)) {
        why = "'" + dir + "' is not a folder";
        return false;
    }
    const fs::path settings = fs::path(dir) / kBuildSettings;
    if (!fs::is_regular_file(settings, ec)) {
        why = "'" + dir + "' holds no " + kBuildSettings;
        return false;
    }
    if (::access(settings.c_str(), R_OK) != 0) {
        why = "'" + settings.string() + "' cannot be read";
        return false;
    }
    return true;
}

std::string findAssetDir() {
    std::string why;
    for (const std::string& dir : assetDirCandidates(executableDir()))
        if (isAssetDir(dir, why)) return fs::weakly_canonical(dir).string();
    return {};
}

}  // namespace engine
