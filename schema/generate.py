#!/usr/bin/env python3
"""Writes the C++ enumeration tables and record classes of the entry schema.

Usage: generate.py --schema <schema folder> --output <folder>

Writes <folder>/schema_enums_fwd.h, <folder>/schema_enums.h,
<folder>/records_fwd.h, <folder>/record_tables.cpp and one header per record
under <folder>/records/. The output depends on the data only (no dates, paths
or dictionary order), so two runs give the same bytes; a file whose content
would not change is left untouched so that nothing recompiles needlessly.
"""

import argparse
import json
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # keep the source folder free of caches
from generate_records import Generator, cpp_name, cpp_string  # noqa: E402


JSON_FORMS = {"code": "EnumJsonForm::Code", "name": "EnumJsonForm::Name", "none": "EnumJsonForm::None"}

HEADER_NOTE = "// Generated from schema/enumerations.json by schema/generate.py. Do not edit.\n"


def member_values(enum):
    """The enumerator value of every member: its code, or its position where
    the enumeration has no integer codes."""
    if enum["json"] == "code":
        return [m["code"] for m in enum["members"]]
    return list(range(len(enum["members"])))


def forward_header(enums):
    lines = [
        "#pragma once",
        "",
        HEADER_NOTE.rstrip("\n"),
        "// Opaque declarations of every enumeration: complete types, enough for",
        "// members of type std::optional<E> in record headers.",
        "",
        "#include <cstdint>",
        "",
        "namespace korvane::schema {",
        "",
    ]
    for enum in enums:
        lines.append("enum class %s : std::int32_t;" % enum["name"])
    lines += ["", "}  // namespace korvane::schema", ""]
    return "\n".join(lines)


def full_header(enums):
    lines = [
        "#pragma once",
        "",
        HEADER_NOTE.rstrip("\n"),
        "// Every enumeration of the entry schema (and the few the program uses",
        "// elsewhere with the same text form) with its table of members. The",
        "// runtime is in shared/core/models/schema/enum_runtime.h.",
        "",
        '#include "schema_enums_fwd.h"',
        '#include "shared/core/models/schema/enum_table.h"',
        "",
        "#include <array>",
        "#include <cstdint>",
        "#include <string_view>",
        "",
        "namespace korvane::schema {",
    ]
    for enum in enums:
        name = enum["name"]
        members = enum["members"]
        values = member_values(enum)
        positional = values == list(range(len(values)))
        lines.append("")
        if positional:
            enumerators = ", ".join(cpp_name(m["name"]) for m in members)
            lines.append("enum class %s : std::int32_t { %s };" % (name, enumerators))
        else:
            lines.append("enum class %s : std::int32_t {" % name)
            for m, value in zip(members, values):
                lines.append("    %s = %d," % (cpp_name(m["name"]), value))
            lines.append("};")
        lines.append("template <>")
        lines.append("struct EnumInfo<%s> {" % name)
        lines.append("    static constexpr std::array<%s, %d> values{{" % (name, len(members)))
        for m in members:
            lines.append("        %s::%s," % (name, cpp_name(m["name"])))
        lines.append("    }};")
        lines.append("    static constexpr std::array<EnumRow, %d> rows{{" % len(members))
        for m, value in zip(members, values):
            lines.append("        {%d, %s, %s}," % (value, cpp_string(m["name"]), cpp_string(m["text"])))
        lines.append("    }};")
        lines.append(
            "    static constexpr EnumTable table{%s, %s, %s, rows.data(), rows.size()};"
            % (cpp_string(name), JSON_FORMS[enum["json"]], "true" if positional else "false")
        )
        lines.append("};")
    lines += [
        "",
        "// The table of every enumeration above, in the data's order, for code that",
        "// visits them all.",
        "inline constexpr std::array<const EnumTable*, %d> allEnumTables{{" % len(enums),
    ]
    for enum in enums:
        lines.append("    &EnumInfo<%s>::table," % enum["name"])
    lines.append("}};")
    lines += ["", "}  // namespace korvane::schema", ""]
    return "\n".join(lines)


def write_if_changed(path, text):
    data = text.encode("utf-8")
    if path.exists() and path.read_bytes() == data:
        return
    tmp = path.with_name(path.name + ".tmp")
    tmp.write_bytes(data)
    tmp.replace(path)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--schema", required=True, type=Path)
    parser.add_argument("--output", required=True, type=Path)
    args = parser.parse_args(argv[1:])
    with open(args.schema / "enumerations.json", encoding="utf-8") as f:
        enums = json.load(f)["enumerations"]
    (args.output / "records").mkdir(parents=True, exist_ok=True)
    write_if_changed(args.output / "schema_enums_fwd.h", forward_header(enums))
    write_if_changed(args.output / "schema_enums.h", full_header(enums))
    for name, text in Generator(args.schema).outputs().items():
        write_if_changed(args.output / name, text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
