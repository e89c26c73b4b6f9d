/*
 * Saves a compiled plan as bytes and restores it, so that a scene whose text has not changed need
 * not be compiled again. The writing side fills a Writer with the body, then puts a header in
 * front that carries the caller's scene key and the body's size and hash. The reading side checks
 * that header first, then walks the body with a Reader in exactly the order it was laid down, so a
 * change to one side must be matched in the other. Pointers never go into the file: component
 * types are stored by name and looked up again in the Registry.
 */
#include "engine/core/scene_plan_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_plan.h"

// File format, version 1 (little-endian):
//
//   header   "CURBPLAN", u32 version, u32 0, u64 scene size, u64 scene hash,
//            u64 body size, u64 body hash
//   body     u32 count, then each interned string as u32 length + bytes
//            u32 count, then each component type name as u32 length + bytes
//            value: the materials
//            u32 count, then each object in scene order:
//              u32 name, i32 parent (an earlier object, or -1), i32 tag (-1: none), u32 scope,
//              u8 has-bits, u8 active, then 3 × f32 for each of position, rotation, scale
//              that the has-bits name, u32 component count, then each component:
//                u32 type, i8 enabled (-1, 0, 1), u32 field count, then each field:
//                  u32 key (a string), value
//            u32 count, then each scoped id as u32 length + bytes + i32 object
//
// A value is one JSON value: a tag byte (0 null, 1 false, 2 true, 3 i64, 4 u64, 5 f64,
// 6 string, 7 array, 8 object) and its payload: 8 bytes for a number, u32 length + bytes for a
// string, u32 count + values for an array, u32 count + (string key, value) pairs for an object.
// Numbers keep their JSON kind (signed, unsigned, floating), so field readers see exactly
// what they would have parsed. Ids are written in sorted order and the rest in plan order, so
// one scene always bakes to the same bytes.

namespace engine {

namespace {

using json = nlohmann::json;

constexpr char kMagic[8] = {'C', 'U', 'R', 'B', 'P', 'L', 'A', 'N'};
constexpr size_t kHeaderBytes = 8 + 4 + 4 + 8 * 4;
constexpr int kMaxDepth = SceneLoader::kMaxJsonDepth;

// These values are written to the file as they stand. Reordering them, or inserting one before the
// end, would make existing files read as other kinds of value unless kFormatVersion changes too.
enum Tag : uint8_t { kNull, kFalse, kTrue, kSigned, kUnsigned, kFloat, kString, kArray, kObject };

// Carries a failure out of the nested Writer and Reader calls. ScenePlanFile::write and read catch
// it, so callers see an empty string or a null plan instead; in read its message becomes `why`.
class PlanFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Appends the body's primitives to one growing byte string. Multi-byte numbers pass through
// little(), which fixes their byte order whatever the machine's own is.
class Writer {
public:
    std::string out;

    void u8(uint8_t v) { out.push_back(static_cast<char>(v)); }
    void u32(uint32_t v) { little(v); }
    void u64(uint64_t v) { little(v); }
    // Negative numbers keep their two's complement bits: -1 goes out as FF FF FF FF, and the cast
    // in Reader::i32 turns it back into -1.
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    // Stores the bit pattern, not a decimal text, so a float comes back exactly as it was.
    void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
    void vec3(const Vec3& v) {
        for (int i = 0; i < 3; ++i)
            f32(v[i]);
    }
    void text(std::string_view s) {
        u32(static_cast<uint32_t>(s.size()));
        out.append(s);
    }
    // Writes the tag, then the payload, recursing into arrays and objects. Reader::value must take
    // the same steps for each tag.
    void value(const json& v) {
        switch (v.type()) {
            case json::value_t::null:
                return u8(kNull);
            case json::value_t::boolean:
                return u8(v.get<bool>() ? kTrue : kFalse);
            case json::value_t::number_integer:
                u8(kSigned);
                return u64(static_cast<uint64_t>(v.get<int64_t>()));
            case json::value_t::number_unsigned:
                u8(kUnsigned);
                return u64(v.get<uint64_t>());
            case json::value_t::number_float:
                u8(kFloat);
                return u64(std::bit_cast<uint64_t>(v.get<double>()));
            case json::value_t::string:
                u8(kString);
                return text(v.get_ref<const std::string&>());
            case json::value_t::array:
                u8(kArray);
                u32(static_cast<uint32_t>(v.size()));
                for (const json& item : v)
                    value(item);
                return;
            case json::value_t::object:
                u8(kObject);
                u32(static_cast<uint32_t>(v.size()));
                // nlohmann::json keeps object keys sorted by default, so this order depends on the
                // keys alone and equal objects give equal bytes.
                for (auto it = v.begin(); it != v.end(); ++it) {
                    text(it.key());
                    value(it.value());
                }
                return;
            case json::value_t::binary:
            case json::value_t::discarded:
                break;
        }
        // Reached for binary and discarded values only, since the other cases return.
        // ScenePlanFile::write turns this into an empty result.
        throw PlanFileError("a value no JSON text holds");
    }

private:
    template <typename T>
    void little(T v) {
        // Lowest byte first: 0x01020304 becomes 04 03 02 01.
        for (size_t i = 0; i < sizeof(T); ++i)
            u8(static_cast<uint8_t>(v >> (8 * i)));
    }
};

// Reads what Writer wrote; any read past the end, or any count or index that cannot be right,
// throws PlanFileError.
class Reader {
public:
    // Keeps a view and copies nothing, so the bytes must outlive the Reader and whatever text()
    // returns.
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool atEnd() const { return pos_ == bytes_.size(); }
    size_t left() const { return bytes_.size() - pos_; }

    uint8_t u8() {
        need(1);
        return static_cast<uint8_t>(bytes_[pos_++]);
    }
    uint32_t u32() { return little<uint32_t>(); }
    uint64_t u64() { return little<uint64_t>(); }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    float f32() {
        const float v = std::bit_cast<float>(u32());
        // NaN and the infinities have valid bit patterns, so a plain read would let them into an
        // object's transform.
        if (!std::isfinite(v)) throw PlanFileError("a transform that is not a finite number");
        return v;
    }
    Vec3 vec3() {
        Vec3 v;
        for (int i = 0; i < 3; ++i)
            v[i] = f32();
        return v;
    }
    // Returns a view into the input rather than a copy; a caller that keeps the text must make its
    // own string. need() runs before pos_ moves past the bytes.
    std::string_view text() {
        const uint32_t n = u32();
        need(n);
        const std::string_view s = bytes_.substr(pos_, n);
        pos_ += n;
        return s;
    }
    // A count of records that each take at least `minBytes`: no more than the bytes left hold.
    uint32_t count(size_t minBytes) {
        // Checking here, before callers reserve memory, keeps a wrong count from asking for a huge
        // allocation. Dividing avoids the overflow that n * minBytes could have: with 100 bytes
        // left and 22-byte records, 4 passes and 5 throws.
        const uint32_t n = u32();
        if (n > left() / minBytes) throw PlanFileError("a count larger than the file holds");
        return n;
    }
    // An index into a table of `size` entries.
    uint32_t index(size_t size, const char* what) {
        const uint32_t i = u32();
        if (i >= size) throw PlanFileError(std::string("a ") + what + " index out of range");
        return i;
    }

    // Rebuilds one value, the counterpart of Writer::value. `depth` is 0 for the outermost value
    // and grows by one per array or object entered, so the limit also bounds this function's
    // recursion.
    json value(int depth = 0) {
        if (depth > kMaxDepth) throw PlanFileError("values nested too deeply");
        switch (u8()) {
            case kNull:
                return json(nullptr);
            case kFalse:
                return json(false);
            case kTrue:
                return json(true);
            case kSigned:
                return json(static_cast<int64_t>(u64()));
            case kUnsigned:
                return json(u64());
            case kFloat: {
                const double d = std::bit_cast<double>(u64());
                if (!std::isfinite(d)) throw PlanFileError("a number no JSON text holds");
                return json(d);
            }
            case kString:
                return json(std::string(text()));
            case kArray: {
                // Even the smallest element, a null, takes its one tag byte.
                const uint32_t n = count(1);
                json a = json::array();
                // Reaches the vector inside the JSON array so that its space can be reserved once.
                auto& items = a.get_ref<json::array_t&>();
                items.reserve(n);
                for (uint32_t i = 0; i < n; ++i)
                    items.push_back(value(depth + 1));
                return a;
            }
            case kObject: {
                // A pair takes at least 5 bytes: 4 for the length of an empty key and 1 for the
                // value's tag.
                const uint32_t n = count(5);
                json o = json::object();
                for (uint32_t i = 0; i < n; ++i) {
                    // The key comes before its value in the file, so it is read in a statement of
                    // its own. Should a key occur twice, the later value replaces the earlier one.
                    std::string key(text());
                    o[std::move(key)] = value(depth + 1);
                }
                return o;
            }
            default:
                throw PlanFileError("an unknown value tag");
        }
    }

private:
    void need(size_t n) const {
        // Compares with what is left instead of adding n to pos_, so a large n cannot wrap around.
        // As reads pass through here first, pos_ never exceeds the size and left() cannot
        // underflow.
        if (n > left()) throw PlanFileError("truncated");
    }
    template <typename T>
    T little() {
        need(sizeof(T));
        T v = 0;
        // Each byte is widened to T before the shift; left as a byte it would be promoted to int,
        // too narrow for the upper half of a 64-bit number.
        for (size_t i = 0; i < sizeof(T); ++i)
            v |= static_cast<T>(static_cast<uint8_t>(bytes_[pos_++])) << (8 * i);
        return v;
    }

    std::string_view bytes_;
    size_t pos_ = 0;
};

// Smallest records, for the count checks: an object, a component, a field, an id.
constexpr size_t kObjectBytes = 4 + 4 + 4 + 4 + 1 + 1 + 4;
constexpr size_t kComponentBytes = 4 + 1 + 4;
constexpr size_t kFieldBytes = 4 + 1;
constexpr size_t kIdBytes = 4 + 4;

}  // namespace

// Puts the plan beside its scene: "a/b.json" gives "a/b.plan", while a name without that exact
// lower-case ending keeps all of it, so "a/b.txt" gives "a/b.txt.plan".
std::string ScenePlanFile::pathFor(const std::string& sceneFile) {
    constexpr std::string_view kJson = ".json";
    const std::string_view name(sceneFile);
    if (name.ends_with(kJson))
        return std::string(name.substr(0, name.size() - kJson.size())) + ".plan";
    return sceneFile + ".plan";
}

// Both the scene key and the body checksum come from here. Any change to the arithmetic alters the
// results, so files written before it would no longer match in read().
uint64_t ScenePlanFile::hashOf(std::string_view bytes) {
    // Four independent lanes over 32-byte blocks keep the multiplier busy: a few hundred
    // microseconds for the level scene and its plan, where one lane of bytes took milliseconds.
    constexpr uint64_t kPrime = 0x100000001b3ull;
    constexpr uint64_t kBasis = 0xcbf29ce484222325ull;
    // Different starting values keep the lanes apart: the same words fed to two lanes still leave
    // them with different results.
    uint64_t lanes[4] = {kBasis, kBasis ^ 1, kBasis ^ 2, kBasis ^ 3};
    const auto mix = [](uint64_t h, uint64_t word) {
        // For a given word, every step can be undone (xor, multiplying by an odd number, folding
        // the top half down), so two different states never merge into one.
        h = (h ^ word) * kPrime;
        return h ^ (h >> 32);  // a multiply carries changes upwards only: fold the top back
    };
    // Whole blocks go through the lanes and the rest byte by byte after the lanes are joined: of
    // 70 bytes, 64 make two blocks and 6 are left over. `i` carries on from one loop into the
    // other.
    size_t i = 0;
    for (; i + 32 <= bytes.size(); i += 32)
        for (int lane = 0; lane < 4; ++lane) {
            uint64_t word = 0;
            // memcpy, because the text need not be aligned for 8-byte reads.
            std::memcpy(&word, bytes.data() + i + 8 * static_cast<size_t>(lane), 8);
            lanes[lane] = mix(lanes[lane], word);
        }
    uint64_t h = kBasis;
    for (const uint64_t lane : lanes)
        h = mix(h, lane);
    for (; i < bytes.size(); ++i)
        h = mix(h, static_cast<uint8_t>(bytes[i]));
    return mix(h, bytes.size());
}

// The key covers the raw text, so even a change of whitespace in the scene makes an existing plan
// stale.
ScenePlanFile::Key ScenePlanFile::keyOf(std::string_view sceneText) {
    return {sceneText.size(), hashOf(sceneText)};
}

// Returns the whole file as bytes, or an empty string when the plan holds a value the format has
// no tag for. A real result is never empty, as it has at least the 48 header bytes.
std::string ScenePlanFile::write(const ScenePlan& plan, Key key) {
    Writer body;
    try {
        body.u32(static_cast<uint32_t>(plan.strings_.size()));
        for (const std::string& s : plan.strings_)
            body.text(s);

        // Numbers the component types by first use, so each name is stored once. For components of
        // types A, B, A the table is A, B and the indices are 0, 1, 0; try_emplace reports false
        // for the second A, which is then not added again.
        std::vector<const TypeInfo*> types;
        std::unordered_map<const TypeInfo*, uint32_t> typeIndex;
        for (const ScenePlan::Component& c : plan.components_)
            if (typeIndex.try_emplace(c.type, static_cast<uint32_t>(types.size())).second)
                types.push_back(c.type);
        body.u32(static_cast<uint32_t>(types.size()));
        for (const TypeInfo* t : types)
            body.text(t->name());

        body.value(plan.materials_);

        body.u32(static_cast<uint32_t>(plan.objects_.size()));
        for (const ScenePlan::Object& o : plan.objects_) {
            body.u32(o.name);
            body.i32(o.parent);
            body.i32(o.tag);
            body.u32(o.scope);
            body.u8(o.has);
            body.u8(o.active ? 1 : 0);
            if (o.has & ScenePlan::kPosition) body.vec3(o.position);
            if (o.has & ScenePlan::kRotation) body.vec3(o.rotation);
            if (o.has & ScenePlan::kScale) body.vec3(o.scale);
            // Only the count is stored, not firstComponent or firstField. The reader gets both
            // back from how many components and fields it has already read.
            body.u32(o.componentCount);
            for (uint32_t ci = 0; ci < o.componentCount; ++ci) {
                const ScenePlan::Component& c = plan.components_[o.firstComponent + ci];
                body.u32(typeIndex.at(c.type));
                // -1 goes out as 255, and the cast to int8_t in read() restores it.
                body.u8(static_cast<uint8_t>(c.enabled));
                body.u32(c.fieldCount);
                for (uint32_t fi = 0; fi < c.fieldCount; ++fi) {
                    const ScenePlan::FieldValue& f = plan.fields_[c.firstField + fi];
                    body.u32(f.key);
                    body.value(f.value);
                }
            }
        }

        // The map's own order is unspecified, hence the sort. The views point at the map's keys,
        // which stay put while the plan does.
        std::vector<std::pair<std::string_view, int32_t>> ids(plan.ids_.begin(), plan.ids_.end());
        std::sort(ids.begin(), ids.end());
        body.u32(static_cast<uint32_t>(ids.size()));
        for (const auto& [id, object] : ids) {
            body.text(id);
            body.i32(object);
        }
    } catch (const PlanFileError&) {
        return {};
    }

    // The header comes second because it needs the finished body's size and hash.
    Writer file;
    file.out.append(kMagic, sizeof kMagic);
    file.u32(kFormatVersion);
    file.u32(0);
    file.u64(key.size);
    file.u64(key.hash);
    file.u64(body.out.size());
    file.u64(hashOf(body.out));
    file.out += body.out;
    return std::move(file.out);
}

// Restores a plan, or returns null with the reason in `why`. The header is judged first, so a
// stale or damaged file is refused before its body is parsed; `why` is left alone on success.
std::unique_ptr<ScenePlan> ScenePlanFile::read(std::string_view bytes, Key expected,
                                               std::string source, const Registry& registry,
                                               std::string& why) {
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        why = bytes.size() < kHeaderBytes ? "truncated" : "not a baked scene plan";
        return nullptr;
    }
    Reader header(bytes.substr(sizeof kMagic, kHeaderBytes - sizeof kMagic));
    const uint32_t version = header.u32();
    // Skips the zero word after the version. Its value is not checked, but it must be consumed for
    // the key to be read from the right place.
    header.u32();
    // Braces evaluate their items from left to right, so the size is read before the hash, as
    // written.
    const Key key{header.u64(), header.u64()};
    const uint64_t bodySize = header.u64();
    const uint64_t bodyHash = header.u64();
    if (version != kFormatVersion) {
        why =
            "format version " + std::to_string(version) + ", not " + std::to_string(kFormatVersion);
        return nullptr;
    }
    if (key.size != expected.size || key.hash != expected.hash) {
        why = "compiled from another version of the scene file";
        return nullptr;
    }
    const std::string_view body = bytes.substr(kHeaderBytes);
    // The sizes are compared first, so a body of the wrong length is not hashed. A file longer
    // than its header says is reported as damaged, a shorter one as truncated.
    if (bodySize != body.size() || hashOf(body) != bodyHash) {
        why = bodySize > body.size() ? "truncated" : "damaged (its checksum does not match)";
        return nullptr;
    }

    // The new plan's resolved_ stays empty: its keys are addresses of values, which mean nothing
    // outside the plan they came from. It fills again as references are resolved.
    auto plan = std::make_unique<ScenePlan>();
    ScenePlan& p = *plan;
    p.source_ = std::move(source);
    try {
        Reader in(body);
        // The strings come first because later name, tag, scope and key indices are checked
        // against this table. An empty string still takes its 4 length bytes.
        const uint32_t stringCount = in.count(4);
        p.strings_.reserve(stringCount);
        for (uint32_t i = 0; i < stringCount; ++i)
            p.strings_.emplace_back(in.text());

        const uint32_t typeCount = in.count(4);
        std::vector<const TypeInfo*> types;
        types.reserve(typeCount);
        for (uint32_t i = 0; i < typeCount; ++i) {
            const std::string_view name = in.text();
            // Looked up once per distinct type. The plan keeps the pointers, so the types must
            // outlive it.
            const TypeInfo* type = registry.find(name);
            if (!type || !type->isComponent())
                throw PlanFileError("names component type '" + std::string(name) +
                                    "', which this build does not register");
            types.push_back(type);
        }

        p.materials_ = in.value();

        const uint32_t objectCount = in.count(kObjectBytes);
        if (objectCount > SceneLoader::kMaxObjects) throw PlanFileError("too many objects");
        p.objects_.reserve(objectCount);
        for (uint32_t i = 0; i < objectCount; ++i) {
            ScenePlan::Object o;
            o.name = in.index(p.strings_.size(), "string");
            o.parent = in.i32();
            // Object 0 can only be a root, and object 3 may have -1, 0, 1 or 2 as its parent. This
            // rules out cycles and lets objects be created in order with the parent already there.
            if (o.parent < -1 || o.parent >= static_cast<int32_t>(i))
                throw PlanFileError("an object whose parent does not come before it");
            o.tag = in.i32();
            // index() does not fit here, since -1 is a valid tag and would read as a huge unsigned
            // number.
            if (o.tag < -1 || o.tag >= static_cast<int32_t>(p.strings_.size()))
                throw PlanFileError("a tag index out of range");
            o.scope = in.index(p.strings_.size(), "string");
            o.has = in.u8();
            if (o.has & ~(ScenePlan::kPosition | ScenePlan::kRotation | ScenePlan::kScale |
                          ScenePlan::kActive))
                throw PlanFileError("unknown object bits");
            const uint8_t active = in.u8();
            if (active > 1) throw PlanFileError("an active flag that is neither 0 nor 1");
            o.active = active != 0;
            if (o.has & ScenePlan::kPosition) o.position = in.vec3();
            if (o.has & ScenePlan::kRotation) o.rotation = in.vec3();
            if (o.has & ScenePlan::kScale) o.scale = in.vec3();
            // Components are appended object by object, so the present size is where this object's
            // run starts; firstField below works the same way.
            o.firstComponent = static_cast<uint32_t>(p.components_.size());
            o.componentCount = in.count(kComponentBytes);
            for (uint32_t ci = 0; ci < o.componentCount; ++ci) {
                ScenePlan::Component c;
                c.type = types[in.index(types.size(), "type")];
                c.enabled = static_cast<int8_t>(in.u8());
                if (c.enabled < -1 || c.enabled > 1)
                    throw PlanFileError("an enabled flag that is neither -1, 0 nor 1");
                c.firstField = static_cast<uint32_t>(p.fields_.size());
                c.fieldCount = in.count(kFieldBytes);
                for (uint32_t fi = 0; fi < c.fieldCount; ++fi) {
                    ScenePlan::FieldValue f;
                    f.key = in.index(p.strings_.size(), "string");
                    f.field = c.type->findField(p.strings_[f.key]);
                    f.value = in.value();
                    p.fields_.push_back(std::move(f));
                }
                p.components_.push_back(c);
            }
            p.objects_.push_back(o);
        }

        const uint32_t idCount = in.count(kIdBytes);
        p.ids_.reserve(idCount);
        for (uint32_t i = 0; i < idCount; ++i) {
            std::string id(in.text());
            const int32_t object = in.i32();
            // With no objects in the plan, this refuses every id.
            if (object < 0 || object >= static_cast<int32_t>(objectCount))
                throw PlanFileError("an id of no object");
            if (!p.ids_.emplace(std::move(id), object).second)
                throw PlanFileError("an id given twice");
        }
        // Leftover bytes mean that the counts do not describe the body, even though its checksum
        // matched.
        if (!in.atEnd()) throw PlanFileError("data after the plan");
    } catch (const PlanFileError& e) {
        // The partly filled plan is freed on return. Exceptions of other types, such as a failed
        // allocation, pass through to the caller.
        why = e.what();
        return nullptr;
    }
    return plan;
}

}  // namespace engine
