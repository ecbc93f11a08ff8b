#!/usr/bin/env python3
"""Writes the C++ enumeration tables and record classes of the entry schema.

Usage: generate.py --schema <schema folder> --output <folder>

Writes <folder>/schema_enums_fwd.h, <folder>/schema_enums.h, one header per
enumeration under <folder>/enums/, <folder>/records_fwd.h,
<folder>/records.h, the member tables in <folder>/record_tables_<n>.cpp and one
header per record under <folder>/records/. With --list-outputs it prints those
paths instead (the build reads them when it is configured). The output depends on the data only (no dates, paths
or dictionary order), so two runs give the same bytes; a file whose content
would not change is left untouched so that nothing recompiles needlessly.
"""

import argparse
import json
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # keep the source folder free of caches
from generate_records import Generator, cpp_name, cpp_string, snake  # noqa: E402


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


def enum_header_name(enum):
    return "enums/%s.h" % snake(enum["name"])


def enum_header(enum):
    """One enumeration with its table of members, for code that needs only it."""
    lines = [
        "#pragma once",
        "",
        HEADER_NOTE.rstrip("\n"),
        "// The enumeration %s with its table of members. The runtime is in" % enum["name"],
        "// shared/core/models/schema/enum_runtime.h.",
        "",
        '#include "shared/core/models/schema/enum_table.h"',
        "",
        "#include <array>",
        "#include <cstdint>",
        "",
        "namespace korvane::schema {",
    ]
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
    lines += ["", "}  // namespace korvane::schema", ""]
    return "\n".join(lines)


def full_header(enums):
    lines = [
        "#pragma once",
        "",
        HEADER_NOTE.rstrip("\n"),
        "// Every enumeration of the entry schema (and the few the program uses",
        "// elsewhere with the same text form) with its table of members. Code that",
        "// needs one enumeration includes its own header, schema/enums/<name>.h.",
        "",
        '#include "schema_enums_fwd.h"',
    ]
    for enum in enums:
        lines.append('#include "%s"' % enum_header_name(enum))
    lines += [
        "",
        "#include <array>",
        "",
        "namespace korvane::schema {",
        "",
        "// The table of every enumeration, in the data's order, for code that",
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


def outputs(schema):
    """Every file the generator writes, by path under the output folder."""
    with open(schema / "enumerations.json", encoding="utf-8") as f:
        enums = json.load(f)["enumerations"]
    files = {
        "schema_enums_fwd.h": lambda: forward_header(enums),
        "schema_enums.h": lambda: full_header(enums),
    }
    for enum in enums:
        files[enum_header_name(enum)] = lambda enum=enum: enum_header(enum)
    if len(files) != len(enums) + 2:
        raise SystemExit("two enumerations share the header name of one of them")
    for name, text in Generator(schema).outputs().items():
        files[name] = lambda text=text: text
    return files


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--schema", required=True, type=Path)
    parser.add_argument("--output", type=Path)
    parser.add_argument("--list-outputs", action="store_true",
                        help="print the paths of the files it would write, one a line, and write nothing")
    args = parser.parse_args(argv[1:])
    files = outputs(args.schema)
    if args.list_outputs:
        sys.stdout.write("".join(name + "\n" for name in files))
        return 0
    if args.output is None:
        parser.error("--output is required")
    (args.output / "records").mkdir(parents=True, exist_ok=True)
    (args.output / "enums").mkdir(parents=True, exist_ok=True)
    for name, text in files.items():
        write_if_changed(args.output / name, text())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
