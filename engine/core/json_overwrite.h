// json_overwrite — pours a JSON text over a live record, field by field.
//
// Keys equal to the record's field names (case included) replace those fields; absent keys
// keep their values; unknown keys are ignored; lists are replaced whole; statics are not
// fields and take no part. A null or empty text changes nothing. A text that does not parse,
// is not an object, or holds a value that does not fit its field changes nothing at all and
// says why in the log: the whole text is tried on a copy first.
#pragma once

#include <string_view>

namespace engine {

class TypeInfo;
class Registry;
class Assets;
class Log;

struct OverwriteResult {
    bool applied = false;  // the record changed (or would have, had values differed)
    int fieldsSet = 0;     // keys that matched a field
};

OverwriteResult overwriteFromJson(const TypeInfo& type, void* record, std::string_view text,
                                  Registry& registry, Assets& assets, Log& log);

template <typename T>
class TypeBuilder;

}  // namespace engine
