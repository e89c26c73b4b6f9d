/*
 * Parses a text and runs the same routine over it twice, first on a copy of the record when the
 * type can be copied, then on the record itself. A value that does not fit throws out of the trial
 * pass, before the live record is written. The caller sees no FieldError: it becomes a warning and
 * a result with `applied` false.
 */
#include "engine/core/json_overwrite.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_loader.h"

namespace engine {

namespace {

// Remote texts carry no scene references.
class DetachedContext : public ReadContext {
public:
    DetachedContext(Registry& registry, Assets& assets) : registry_(registry), assets_(assets) {}
    Registry& registry() override { return registry_; }
    Assets& assets() override { return assets_; }
    SceneObject* object(const nlohmann::json& ref) override {
        throw FieldError("scene references cannot be set from a text: " + ref.dump());
    }

private:
    Registry& registry_;
    Assets& assets_;
};

// Applies every matching key; throws FieldError on the first value that does not fit.
int applyAll(const TypeInfo& type, void* record, const nlohmann::json& j, ReadContext& ctx) {
    int set = 0;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const Field* f = type.findField(it.key());
        // Skipped keys are not counted, so one known and one unknown key give 1. readRecord, by
        // contrast, throws on an unknown key.
        if (!f) continue;
        try {
            f->read(record, it.value(), ctx);
        } catch (const FieldError& e) {
            // Puts the key in front of the message, so that the log names the field at fault.
            throw FieldError(it.key() + ": " + e.what());
        }
        ++set;
    }
    return set;
}

}  // namespace

OverwriteResult overwriteFromJson(const TypeInfo& type, void* record, std::string_view text,
                                  Registry& registry, Assets& assets, Log& log) {
    OverwriteResult result;
    if (text.empty()) return result;
    std::string error;
    const nlohmann::json j = SceneLoader::parse(text, "remote text", error);
    if (j.is_discarded()) {
        log.warning("{0}: {1}; nothing changed", type.name(), error);
        return result;
    }
    // The text `null` parses well but carries no fields, so it ends here without the warning other
    // non-objects get.
    if (j.is_null()) return result;
    if (!j.is_object()) {
        log.warning("{0}: remote text is not a JSON object; nothing changed", type.name());
        return result;
    }
    DetachedContext ctx(registry, assets);
    try {
        if (std::shared_ptr<void> trial = type.copyOf(record)) applyAll(type, trial.get(), j, ctx);
        result.fieldsSet = applyAll(type, record, j, ctx);
        result.applied = true;
    } catch (const FieldError& e) {
        log.warning("{0}: remote text not applied, {1}", type.name(), e.what());
    }
    return result;
}

}  // namespace engine
