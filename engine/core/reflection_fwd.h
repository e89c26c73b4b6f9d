// reflection_fwd — the reflection names a type needs to declare its own `describe`.
//
// A reflected type declares `static void describe(TypeBuilder<T>&)` beside its fields and
// defines it in its source file; headers include this instead of the registry and its codecs.
#pragma once

namespace engine {

class Registry;
template <typename T>
class TypeBuilder;

}  // namespace engine
