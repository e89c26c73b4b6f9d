/*
 * Keeps clips, textures and materials in one map per type, keyed by name, and builds an entry when
 * it is first asked for. Clips and textures come from files under the asset folder; JSON
 * definitions fill materials directly and leave a recipe from which an unloaded one is rebuilt.
 * Unloading walks the three maps, tells the listeners of each asset without handles and erases it,
 * while the recipes stay. The WAV reader at the end fills a clip only once its checks have passed.
 */
#include "engine/core/assets.h"

#include <nlohmann/json.hpp>

#include <stb/stb_image.h>

#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/file_io.h"

namespace engine {

Assets::Assets(std::string assetDir, Log& log) : assetDir_(std::move(assetDir)), log_(log) {}

// Members go in reverse order: materials before the textures they hold.
Assets::~Assets() = default;

Asset* Assets::find(const std::string& name, const std::type_info& type) {
    if (type == typeid(AudioClip)) return clip(name);
    if (type == typeid(Texture)) return texture(name);
    if (type == typeid(Material)) return material(name);
    return nullptr;
}

AudioClip* Assets::clip(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second.get();
    auto clip = std::make_unique<AudioClip>(name);
    std::string error;
    // A clip that cannot be read is stored all the same, with no samples and its default length of
    // one second. Later calls find it in the map, so the file is not tried again until the clip
    // has been unloaded.
    if (!readWav(path(name), *clip, error))
        log_.warning("audio clip '{0}' plays silent: {1}", name, error);
    return (clips_[name] = std::move(clip)).get();
}

Texture* Assets::texture(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second.get();
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(path(name).c_str(), &w, &h, &n, 4);
    // Unlike a clip, a failed texture is not stored: the next call reads the file and warns again.
    if (!pixels) {
        log_.warning("texture '{0}' could not be read: {1}", name, stbi_failure_reason());
        return nullptr;
    }
    auto tex = std::make_unique<Texture>(name);
    tex->width = w;
    tex->height = h;
    tex->rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return (textures_[name] = std::move(tex)).get();
}

Material* Assets::material(const std::string& name) {
    if (auto it = materials_.find(name); it != materials_.end()) return it->second.get();
    // Unloaded while unused: its definition makes it again.
    if (auto recipe = recipes_.find(name); recipe != recipes_.end())
        return &remake(name, recipe->second);
    return nullptr;
}

Material& Assets::createMaterial(const std::string& name) {
    auto& slot = materials_[name];
    if (!slot) slot = std::make_unique<Material>(name);
    return *slot;
}

// An existing texture is refilled in place, which keeps handles to it valid. Its bytes all return
// to zero and the version rises, so even a new texture leaves here at version 2.
Texture& Assets::createTexture(const std::string& name, int width, int height) {
    auto& slot = textures_[name];
    if (!slot) slot = std::make_unique<Texture>(name);
    slot->width = width;
    slot->height = height;
    slot->rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    ++slot->version;
    return *slot;
}

// Reached from material() only when the name is not loaded, so the material starts from its
// defaults. The texture offset is not part of a recipe and is zero again afterwards.
Material& Assets::remake(const std::string& name, const MaterialRecipe& recipe) {
    Material& mat = createMaterial(name);
    mat.color = recipe.color;
    mat.skyHorizon = recipe.skyHorizon;
    mat.skyZenith = recipe.skyZenith;
    mat.unlit = recipe.unlit;
    mat.mainTextureScale = recipe.tiling;
    if (!recipe.texture.empty()) mat.mainTexture = texture(recipe.texture);
    return mat;
}

namespace {
// Anything but an array of at least three entries gives the whole fallback. With exactly three,
// alpha becomes 1 rather than the fallback's: [0.2, 0.4, 0.6] yields (0.2, 0.4, 0.6, 1).
Vec4 colorFrom(const nlohmann::json& j, Vec4 fallback) {
    if (!j.is_array() || j.size() < 3) return fallback;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
            j.size() > 3 ? j[3].get<float>() : 1.0f};
}
}  // namespace

void Assets::defineMaterials(const nlohmann::json& list) {
    if (!list.is_array()) return;
    for (const auto& m : list) {
        if (!m.is_object() || !m.contains("name") || !m["name"].is_string()) {
            log_.warning("material without a name skipped");
            continue;
        }
        const std::string name = m["name"].get<std::string>();
        // A definition applies over what the material holds now, even if it was unloaded.
        Material* existing = material(name);
        Material& mat = existing ? *existing : createMaterial(name);
        // Must come after material(): were the blank recipe in the map earlier, a new name would
        // be remade from it and get its white sky colours instead of Material's defaults.
        MaterialRecipe& recipe = recipes_[name];
        mat.color = colorFrom(m.value("color", nlohmann::json()), mat.color);
        mat.skyHorizon = colorFrom(m.value("horizon", nlohmann::json()), mat.skyHorizon);
        mat.skyZenith = colorFrom(m.value("zenith", nlohmann::json()), mat.skyZenith);
        mat.unlit = m.value("unlit", mat.unlit);
        if (m.contains("texture") && m["texture"].is_string()) {
            // The name is recorded even if the load fails, so a later remake tries the file again.
            recipe.texture = m["texture"].get<std::string>();
            mat.mainTexture = texture(recipe.texture);
        }
        if (m.contains("tiling") && m["tiling"].is_array() && m["tiling"].size() == 2)
            mat.mainTextureScale = {m["tiling"][0].get<float>(), m["tiling"][1].get<float>()};
        // Stores the resulting values rather than the JSON keys, so a partial entry still leaves a
        // full recipe: if one entry sets the colour and a later one only the tiling, a remake has
        // both.
        recipe.color = mat.color;
        recipe.skyHorizon = mat.skyHorizon;
        recipe.skyZenith = mat.skyZenith;
        recipe.unlit = mat.unlit;
        recipe.tiling = mat.mainTextureScale;
    }
}

void Assets::loadMaterialFile(const std::string& relative) {
    std::ifstream in(path(relative));
    if (!in) return;
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        log_.error("{0}: not valid JSON, no materials loaded from it", relative);
        return;
    }
    // Takes a bare list or an object holding it under "materials"; an object without that key
    // defines nothing.
    defineMaterials(j.is_object() ? j.value("materials", nlohmann::json::array()) : j);
}

// ---- Unloading ------------------------------------------------------------------------------

template <typename A>
void Assets::unloadFrom(std::unordered_map<std::string, std::unique_ptr<A>>& library, int& count,
                        UnloadReport& report) {
    for (auto it = library.begin(); it != library.end();) {
        const A& asset = *it->second;
        if (asset.uses() > 0) {
            ++report.kept;
            ++it;
            continue;
        }
        // The asset is still alive and in its map here. A listener must not add or remove
        // listeners, since the vector is being walked.
        for (const auto& [id, listener] : unloadListeners_)
            listener(asset);
        report.bytes += asset.byteSize();
        ++count;
        it = library.erase(it);
    }
}

UnloadReport Assets::unloadUnused() {
    UnloadReport report;
    // Materials hold textures, so theirs are free to go once they are.
    unloadFrom(materials_, report.materials, report);
    unloadFrom(textures_, report.textures, report);
    unloadFrom(clips_, report.clips, report);
    // Adding 512 rounds to the nearest KB: 1536 bytes show as 2, 1535 as 1.
    log_.info(
        "unloaded unused assets: {0} audio clips, {1} textures, {2} materials, about {3} KB "
        "freed; {4} in use kept",
        report.clips, report.textures, report.materials, (report.bytes + 512) / 1024, report.kept);
    return report;
}

Assets::ListenerId Assets::addUnloadListener(std::function<void(const Asset&)> listener) {
    unloadListeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void Assets::removeUnloadListener(ListenerId id) {
    std::erase_if(unloadListeners_, [id](const auto& entry) { return entry.first == id; });
}

// ---- WAV ------------------------------------------------------------------------------------

namespace {
// Little-endian: the bytes 44 AC 00 00 give 44100. The top byte is made unsigned before its shift,
// which could otherwise reach the sign bit of an int.
uint32_t le32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
}  // namespace

bool readWav(const std::string& path, AudioClip& clip, std::string& error) {
    const FileRead file = readWholeFile(FileSystem::os(), path, kMaxWavBytes);
    if (file.status != FileRead::Status::Ok) {
        error = file.status == FileRead::Status::Missing ? "file not found: " + path
                                                         : path + " cannot be read: " + file.error;
        return false;
    }
    const std::string_view data(file.bytes);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 ||
        std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAV file: " + path;
        return false;
    }
    int channels = 0, bits = 0;
    uint32_t rate = 0;
    size_t pos = 12;
    // Each chunk is a four-letter id, the size of its body, then the body. Unknown chunks are
    // skipped, and one that claims more bytes than remain ends the search.
    while (pos + 8 <= data.size()) {
        const uint32_t size = le32(&bytes[pos + 4]);
        const size_t body = pos + 8;
        if (body + size > data.size()) break;
        if (std::memcmp(&data[pos], "fmt ", 4) == 0 && size >= 16) {
            if (le16(&bytes[body]) != 1) {
                error = "only PCM WAV files are supported: " + path;
                return false;
            }
            channels = le16(&bytes[body + 2]);
            rate = le32(&bytes[body + 4]);
            bits = le16(&bytes[body + 14]);
        } else if (std::memcmp(&data[pos], "data", 4) == 0) {
            // bits is still 0 when no "fmt " chunk came before the data, so such a file is turned
            // away here too.
            if (bits != 16 || channels < 1 || channels > 2 || rate == 0) {
                error = "only 16-bit mono or stereo WAV files are supported: " + path;
                return false;
            }
            if (rate > kMaxWavSampleRate) {
                error = "sample rate " + std::to_string(rate) + " Hz is above " +
                        std::to_string(kMaxWavSampleRate) + " Hz: " + path;
                return false;
            }
            clip.channels = channels;
            clip.sampleRate = static_cast<int>(rate);
            clip.samples.resize(size / 2);
            if (!clip.samples.empty())  // an empty data chunk leaves no buffer to copy into
                std::memcpy(clip.samples.data(), &bytes[body], clip.samples.size() * 2);
            // samples counts both channels, hence the product: 88200 stereo samples at 44100 Hz
            // last one second.
            clip.lengthSeconds = static_cast<float>(clip.samples.size()) /
                                 static_cast<float>(channels * clip.sampleRate);
            return true;
        }
        // Chunks start on even offsets, so an odd body is followed by a pad byte: from pos 12 with
        // size 5 the next chunk is at 26.
        pos = body + size + (size & 1);
    }
    error = "no audio data in " + path;
    return false;
}

}  // namespace engine
