#pragma once

// The shapes of the generated enumeration tables. The generated header
// specialises EnumInfo<E> for every enumeration; the runtime in enum_runtime.h
// works on those specialisations only.

#include <cstddef>
#include <cstdint>
#include <string_view>

// Xlib defines None, Bool, Status, True, False ... as macros, which would
// rewrite the schema's member names; Xlib belongs only in the files that talk
// to the X server, never next to the schema.
#if defined(None) || defined(Bool) || defined(Status) || defined(True) || defined(False) || defined(Always)
#error "Xlib's macros clash with member names of the entry schema: do not include Xlib here"
#endif

namespace korvane::schema {

// How a member travels in JSON.
enum class EnumJsonForm {
    Code,  // its integer code
    Name,  // its name, as a JSON string
    None,  // never written to JSON
};

// One member: its enumerator's value, its name as the schema spells it and its
// text form (the enumeration's name, a point and the member's name). The value
// is the member's integer code, or its position in enumerations without codes.
struct EnumRow {
    std::int32_t value;
    std::string_view name;
    std::string_view text;
};

// One enumeration's rows in declaration order, the same for every enumeration
// so that the runtime needs no template per enumeration.
struct EnumTable {
    std::string_view name;
    EnumJsonForm jsonForm;
    // Every value equals its position, so a value finds its row directly.
    bool valuesArePositions;
    const EnumRow* rows;
    std::size_t count;
};

// Specialised by the generated header with:
//   static constexpr std::array<E, N> values;       // the members, declaration order
//   static constexpr std::array<EnumRow, N> rows;   // row i belongs to values[i]
//   static constexpr EnumTable table;
template <typename E>
struct EnumInfo;

}  // namespace korvane::schema
