// scene_plan_file — a compiled scene plan stored beside its scene file ("baked"), so that the
// first load of a large scene skips parsing and compiling its JSON.
//
// Owns: the file format of a baked plan and the rule for when one may stand in for its scene.
// A baked plan carries the key of the scene text it was compiled from (its size and a 64-bit
// hash of its bytes) and a hash of its own contents; it is used only when both match, so a
// changed scene, a damaged or truncated plan, or one of another format version is refused and
// the scene's JSON is compiled as before. Component types and fields are stored by name and
// looked up in the registry when the plan is read, as compiling the JSON would look them up; a
// plan naming a type the registry lacks is refused (the JSON then reports it). Every count,
// index and length is checked against the bytes there are: outside bytes never crash a read.
// Depends on: scene_plan (whose insides it reads and writes), reflection (types by name).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Registry;
class ScenePlan;

class ScenePlanFile {
public:
    // What a plan was compiled from.
    struct Key {
        uint64_t size = 0;  // bytes of the scene text
        uint64_t hash = 0;  // hashOf(scene text)
    };

    static constexpr uint32_t kFormatVersion = 1;
    static constexpr size_t kMaxFileBytes = 64u << 20;  // as a scene file

    // The baked plan of `sceneFile` (a path relative to the asset folder): the same name with
    // ".plan" in place of ".json".
    static std::string pathFor(const std::string& sceneFile);

    static Key keyOf(std::string_view sceneText);
    // A 64-bit hash of `bytes` (FNV-1a over 8-byte words in four lanes, folded): a change
    // anywhere changes it.
    static uint64_t hashOf(std::string_view bytes);

    // The bytes of a baked plan of `plan`, compiled from a scene text of key `key`. Empty when
    // the plan holds a value no JSON text can (a binary value).
    static std::string write(const ScenePlan& plan, Key key);

    // The plan stored in `bytes`, when they are a whole baked plan of this format whose key is
    // `expected` and whose types are all registered; otherwise null and `why` says what did not
    // fit. `source` names the scene in the messages of the plan's later builds.
    static std::unique_ptr<ScenePlan> read(std::string_view bytes, Key expected, std::string source,
                                           const Registry& registry, std::string& why);
};

}  // namespace engine
