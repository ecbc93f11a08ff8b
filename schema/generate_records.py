"""Writes the C++ record classes and member tables of the entry schema.

Used by generate.py. The output depends on the data only, so two runs give the
same bytes.
"""

import json
import re
from pathlib import Path

KINDS = {
    "text": "Text",
    "boolean": "Boolean",
    "integer": "Integer",
    "real": "Real",
    "date-time": "DateTime",
    "enum": "Enum",
    "record": "Record",
    "text-list": "TextList",
    "record-list": "RecordList",
    "enum-list": "EnumList",
    "untyped": "Untyped",
    "untyped-list": "UntypedList",
}

# Names the record base class uses; a member accessor must not hide them.
BASE_NAMES = {
    "schemaInfo", "staticInfo", "clone", "toJsonText", "toJson", "fromJson", "fromJsonText",
    "searchInProperties", "readValue", "fieldValue", "setFieldValue", "isSet", "setMembers", "findMember",
    "slotAt", "setSlot", "clearSlot", "textAt", "scalarAt", "enumAt", "enumListAt", "listAt",
    "recordAt", "jsonAt", "setOptional", "setEnum", "setEnumList", "setRecord", "setRecordList", "setJson",
}

NOTE = "// Generated from schema/records by schema/generate.py. Do not edit."

# The member tables are written as this many translation units (record i goes
# to record_tables_<i % TABLE_PIECES>.cpp) so that they compile in parallel.
TABLE_PIECES = 8


def snake(name):
    s = re.sub(r"([A-Z]+)([A-Z][a-z])", r"\1_\2", name)
    s = re.sub(r"([a-z0-9])([A-Z])", r"\1_\2", s)
    return s.lower()


def fnv1a(text):
    h = 2166136261
    for b in text.encode("utf-8"):
        h ^= b
        h = (h * 16777619) & 0xFFFFFFFF
    return h


def key_forms(key):
    upper = key[:1].upper() + key[1:]
    lower = key[:1].lower() + key[1:]
    return [(upper, 0)] if upper == lower else [(upper, 0), (lower, 1)]


def key_slots(members):
    size = 4
    while size < 4 * len(members):
        size *= 2
    slots = [0xFFFF] * size
    for index, member in enumerate(members):
        for form, lower in key_forms(member["key"]):
            slot = fnv1a(form) & (size - 1)
            while slots[slot] != 0xFFFF:
                slot = (slot + 1) & (size - 1)
            slots[slot] = index * 2 + lower
    return slots


CPP_KEYWORDS = set(
    """alignas alignof and and_eq asm auto bitand bitor bool break case catch char
    char8_t char16_t char32_t class compl concept const consteval constexpr constinit
    const_cast continue co_await co_return co_yield decltype default delete do double
    dynamic_cast else enum explicit export extern false float for friend goto if inline
    int long mutable namespace new noexcept not not_eq nullptr operator or or_eq private
    protected public register reinterpret_cast requires return short signed sizeof static
    static_assert static_cast struct switch template this thread_local throw true try
    typedef typeid typename union unsigned using virtual void volatile wchar_t while xor
    xor_eq""".split()
)


def cpp_name(name):
    """A schema name as a C++ identifier: keywords get a trailing underscore."""
    return name + "_" if name in CPP_KEYWORDS else name


def cpp_string(text):
    # Names are identifiers and text forms are "Enum.Member"; escape anyway so
    # that a bad edit of the data cannot break out of the literal.
    out = []
    for ch in text:
        if ch in '"\\':
            out.append("\\" + ch)
        elif " " <= ch <= "~":
            out.append(ch)
        else:
            out.append("\\x%02x" % ord(ch) if ord(ch) < 0x80 else ch)
    return '"' + "".join(out) + '"'


def lower_name(name):
    return name[:1].lower() + name[1:]


def upper_first(name):
    return name[:1].upper() + name[1:]


class Generator:
    def __init__(self, schema_dir):
        records_dir = Path(schema_dir) / "records"
        self.records = []
        for path in sorted(records_dir.glob("*.json")):
            with open(path, encoding="utf-8") as f:
                self.records.append(json.load(f))
        self.records.sort(key=lambda r: r["name"])
        self.by_name = {r["name"]: r for r in self.records}
        with open(Path(schema_dir) / "enumerations.json", encoding="utf-8") as f:
            self.enums = {e["name"] for e in json.load(f)["enumerations"]}

    def modelled(self, name):
        return name in self.by_name

    def kind(self, member):
        kind = KINDS[member["kind"]]
        if kind == "Record" and not self.modelled(member["type"]):
            return "RawRecord"
        if kind == "RecordList" and not self.modelled(member["type"]):
            return "RawRecordList"
        return kind

    def base_class(self, record):
        if record.get("derivesFrom"):
            return record["derivesFrom"]
        return "BaseConnection" if record.get("base") == "BaseConnection" else "Record"

    def has_derived(self, record):
        return any(r.get("derivesFrom") == record["name"] for r in self.records)

    def base_members(self, record):
        """For a derived record: its index of each member of its base."""
        base = self.by_name[record["derivesFrom"]]
        own = {m["key"]: i for i, m in enumerate(record["members"])}
        return [own[m["key"]] for m in base["members"]]

    def check_names(self, record):
        # A getter takes no argument and a setter one, so the getter of one
        # member may share its name with the setter of another ("SetBaudRate"
        # beside "BaudRate"): the two overload each other.
        getters, setters = set(), set()
        for i, member in enumerate(record["members"]):
            if record.get("base") == "BaseConnection" and i == 0:
                continue
            getter = cpp_name(member["member"])
            setter = "set" + upper_first(member["member"])
            for name, seen in ((getter, getters), (setter, setters)):
                if name in seen or name in BASE_NAMES:
                    raise ValueError("%s: accessor %s is used twice" % (record["name"], name))
                seen.add(name)

    # --- headers -----------------------------------------------------------

    def accessors(self, record):
        lines = []
        mapped = self.has_derived(record)
        for position, member in enumerate(record["members"]):
            # A record with derived records finds its members through the
            # dynamic class's table.
            index = "ownIndex(staticInfo(), %d)" % position if mapped else str(position)
            if record.get("base") == "BaseConnection" and position == 0:
                continue  # unknownProperties comes from BaseConnection
            kind = self.kind(member)
            get = cpp_name(member["member"])
            put = "set" + upper_first(member["member"])
            t = member.get("type")
            lines.append("    // %s" % cpp_string(member["key"]))
            if kind == "Text":
                lines.append("    std::optional<std::string_view> %s() const { return textAt(%s); }" % (get, index))
                lines.append("    void %s(std::optional<std::string> value) { setOptional(%s, std::move(value)); }" % (put, index))
            elif kind in ("Boolean", "Integer", "Real", "DateTime"):
                ctype = {"Boolean": "bool", "Integer": "std::int64_t", "Real": "double", "DateTime": "Timestamp"}[kind]
                lines.append("    std::optional<%s> %s() const { return scalarAt<%s>(%s); }" % (ctype, get, ctype, index))
                lines.append("    void %s(std::optional<%s> value) { setOptional(%s, std::move(value)); }" % (put, ctype, index))
            elif kind == "Enum":
                lines.append("    std::optional<%s> %s() const { return enumAt<%s>(%s); }" % (t, get, t, index))
                lines.append("    void %s(std::optional<%s> value) { setEnum(%s, value); }" % (put, t, index))
            elif kind == "EnumList":
                lines.append("    std::optional<std::vector<std::optional<%s>>> %s() const { return enumListAt<%s>(%s); }" % (t, get, t, index))
                lines.append("    void %s(std::optional<std::vector<std::optional<%s>>> value) { setEnumList(%s, std::move(value)); }" % (put, t, index))
            elif kind == "Record":
                lines.append("    const %s* %s() const;" % (t, get))
                lines.append("    %s* %s();" % (t, get))
                lines.append("    void %s(std::unique_ptr<%s> value);" % (put, t))
            elif kind == "TextList":
                lines.append("    const TextList* %s() const { return listAt<TextList>(%s); }" % (get, index))
                lines.append("    void %s(std::optional<TextList> value) { setOptional(%s, std::move(value)); }" % (put, index))
            elif kind == "RecordList":
                lines.append("    std::optional<RecordListView<%s>> %s() const {" % (t, get))
                lines.append("        const RecordList* list = listAt<RecordList>(%s);" % index)
                lines.append("        return list ? std::optional<RecordListView<%s>>(RecordListView<%s>(*list)) : std::nullopt;" % (t, t))
                lines.append("    }")
                lines.append("    void %s(std::optional<RecordList> value) { setRecordList(%s, std::move(value)); }" % (put, index))
            else:  # RawRecord, RawRecordList, Untyped, UntypedList
                lines.append("    const OrderedJson* %s() const { return jsonAt(%s); }" % (get, index))
                lines.append("    void %s(const OrderedJson& value) { setJson(%s, value); }" % (put, index))
        return lines

    def header(self, record):
        name = record["name"]
        base = self.base_class(record)
        self.check_names(record)
        lines = [
            "#pragma once",
            "",
            NOTE,
            "",
            '#include "schema/records_fwd.h"',
            '#include "schema/schema_enums_fwd.h"',
            '#include "shared/core/models/schema/record.h"',
        ]
        if record.get("derivesFrom"):
            lines.append('#include "schema/records/%s.h"' % snake(record["derivesFrom"]))
        lines += [
            "",
            "#include <cstdint>",
            "#include <memory>",
            "#include <optional>",
            "#include <string>",
            "#include <string_view>",
            "#include <vector>",
            "",
            "namespace korvane::schema {",
            "",
            "class %s : public %s {" % (name, base),
            "public:",
            "    %s() = default;" % name,
            "",
            "    static const RecordInfo& staticInfo();",
            "    const RecordInfo& schemaInfo() const override;",
            "    std::unique_ptr<Record> clone() const override;",
            "",
            "    // Throw SchemaTypeError, SchemaFormatError or SchemaValueError on bad input.",
            "    static %s fromJsonText(std::string_view text);" % name,
            "    static %s fromJson(const OrderedJson& value);" % name,
            "    static %s fromJson(const nlohmann::json& value);" % name,
            "",
        ]
        lines += self.accessors(record)
        lines += ["};", "", "}  // namespace korvane::schema", ""]
        return "\n".join(lines)

    def forward_header(self):
        lines = ["#pragma once", "", NOTE, "", "namespace korvane::schema {", ""]
        for record in self.records:
            lines.append("class %s;" % record["name"])
        lines += ["", "}  // namespace korvane::schema", ""]
        return "\n".join(lines)

    # --- tables ----------------------------------------------------------

    def member_row(self, member):
        kind = self.kind(member)
        flags = []
        if member.get("searchable"):
            flags.append("searchableMember")
        if member.get("resolved"):
            flags.append("resolvedMember")
        if "protects" in member:
            flags.append("protectedMember")
        t = member.get("type", "")
        enum_table = "&EnumInfo<%s>::table" % t if kind in ("Enum", "EnumList") else "nullptr"
        record_table = "&%s" % self.table_name(t) if kind in ("Record", "RecordList") else "nullptr"
        return "    {%s, %s, %s, MemberKind::%s, %s, %s, %s, %s, %s}," % (
            cpp_string(member["key"]),
            cpp_string(member["member"]),
            cpp_string('"%s":' % member["key"]),
            kind,
            " | ".join(flags) if flags else "0",
            enum_table,
            record_table,
            cpp_string(t),
            cpp_string(member.get("protects", "")),
        )

    @staticmethod
    def table_name(record_name):
        return record_name[:1].lower() + record_name[1:] + "Table"

    def piece_records(self, piece):
        return [r for i, r in enumerate(self.records) if i % TABLE_PIECES == piece]

    def tables(self, piece):
        records = self.piece_records(piece)
        headers, enums = set(), set()
        for record in records:
            headers.add(record["name"])
            for member in record["members"]:
                kind = self.kind(member)
                if kind == "Record":
                    headers.add(member["type"])  # the accessors cast to it
                elif kind in ("Enum", "EnumList"):
                    enums.add(member["type"])
        lines = [NOTE, "// Piece %d of %d: the records at positions %d, %d ... in name order." % (
            piece, TABLE_PIECES, piece, piece + TABLE_PIECES), ""]
        for name in sorted(headers, key=snake):
            lines.append('#include "schema/records/%s.h"' % snake(name))
        for name in sorted(enums, key=snake):
            lines.append('#include "schema/enums/%s.h"' % snake(name))
        lines += [
            "",
            "#include <array>",
            "",
            "namespace korvane::schema {",
            "",
            "namespace generated {",
            "",
        ]
        for record in self.records:
            lines.append("extern const RecordInfo %s;" % self.table_name(record["name"]))
        for record in records:
            name = record["name"]
            members = record["members"]
            slots = key_slots(members)
            lines += ["", "// %s" % name]
            lines.append("constexpr std::array<MemberInfo, %d> %sMembers{{" % (len(members), name[:1].lower() + name[1:]))
            lines += [self.member_row(m) for m in members]
            lines.append("}};")
            lines.append("constexpr std::array<std::uint16_t, %d> %sKeySlots{{" % (len(slots), name[:1].lower() + name[1:]))
            for i in range(0, len(slots), 16):
                lines.append("    " + ", ".join("0x%04X" % s for s in slots[i : i + 16]) + ",")
            lines.append("}};")
            base_table, base_map = "nullptr", "nullptr"
            if record.get("derivesFrom"):
                indices = self.base_members(record)
                lines.append("constexpr std::array<std::uint16_t, %d> %sBaseMembers{{" % (len(indices), lower_name(name)))
                lines.append("    " + ", ".join(str(i) for i in indices) + ",")
                lines.append("}};")
                base_table = "&" + self.table_name(record["derivesFrom"])
                base_map = "%sBaseMembers.data()" % lower_name(name)
            lines.append("constexpr auto %sKeyHeads = keyHeadsOf(%sMembers);" % (lower_name(name), lower_name(name)))
            lines.append("std::unique_ptr<Record> make%s() {" % name)
            lines.append("    return std::make_unique<%s>();" % name)
            lines.append("}")
            lower = name[:1].lower() + name[1:]
            lines.append(
                "constinit const RecordInfo %s{%s, %sMembers.data(), %sMembers.size(), %sKeyHeads.data(), %sKeySlots.data(), %sKeySlots.size(), %s, %s, %s, &make%s};"
                % (self.table_name(name), cpp_string(name), lower, lower, lower, lower, lower,
                   "true" if record.get("base") == "BaseConnection" else "false", base_table, base_map, name)
            )
        lines += ["", "}  // namespace generated", ""]
        for record in records:
            lines += self.class_definitions(record)
        lines += ["}  // namespace korvane::schema", ""]
        return "\n".join(lines)

    def class_definitions(self, record):
        name = record["name"]
        table = "generated::" + self.table_name(name)
        lines = [
            "const RecordInfo& %s::staticInfo() {" % name,
            "    return %s;" % table,
            "}",
            "const RecordInfo& %s::schemaInfo() const {" % name,
            "    return %s;" % table,
            "}",
            "std::unique_ptr<Record> %s::clone() const {" % name,
            "    return std::make_unique<%s>(*this);" % name,
            "}",
        ]
        for arg in ("std::string_view text", "const OrderedJson& value", "const nlohmann::json& value"):
            reader = "readRecordText(record, text)" if arg.startswith("std::string_view") else "readRecordJson(record, value)"
            lines += [
                "%s %s::%s(%s) {" % (name, name, "fromJsonText" if "text" in arg else "fromJson", arg),
                "    %s record;" % name,
                "    %s;" % reader,
                "    return record;",
                "}",
            ]
        mapped = self.has_derived(record)
        for position, member in enumerate(record["members"]):
            if self.kind(member) != "Record":
                continue
            index = "ownIndex(staticInfo(), %d)" % position if mapped else str(position)
            t = member["type"]
            get = cpp_name(member["member"])
            put = "set" + upper_first(member["member"])
            lines += [
                "const %s* %s::%s() const {" % (t, name, get),
                "    return static_cast<const %s*>(recordAt(%s));" % (t, index),
                "}",
                "%s* %s::%s() {" % (t, name, get),
                "    return static_cast<%s*>(recordAt(%s));" % (t, index),
                "}",
                "void %s::%s(std::unique_ptr<%s> value) {" % (name, put, t),
                "    setRecord(%s, std::move(value));" % index,
                "}",
            ]
        lines.append("")
        return lines

    def umbrella_header(self):
        lines = ["#pragma once", "", NOTE, "// Every record class, for code that walks nested records.", ""]
        for record in self.records:
            lines.append('#include "schema/records/%s.h"' % snake(record["name"]))
        lines.append("")
        return "\n".join(lines)

    def twins(self):
        """The records that have a resolved twin: the entry record and every
        record that a carried sub-record or list member holds."""
        names = {"Connection"}
        for record in self.records:
            for member in record["members"]:
                if member.get("resolved") and self.kind(member) in ("Record", "RecordList"):
                    names.add(member["type"])
        return [r for r in self.records if r["name"] in names]

    def resolved_twins_header(self):
        # Names only: the template itself is defined by the resolved-record
        # library, which includes this header. The entry record's twin is a
        # class of its own there.
        lines = [
            "#pragma once",
            "",
            NOTE,
            "// The resolved twin of every record that has one, under the name Resolved<Record>.",
            "",
            '#include "schema/records_fwd.h"',
            "",
            "namespace korvane::schema {",
            "",
            "template <class R>",
            "class Resolved;",
            "class ResolvedConnection;",
            "",
        ]
        twins = [r["name"] for r in self.twins() if r["name"] != "Connection"]
        for name in twins:
            lines.append("using Resolved%s = Resolved<%s>;" % (name, name))
        lines += ["", "}  // namespace korvane::schema", ""]
        # The same list for code that handles every twin class.
        lines.append("#define KORVANE_SCHEMA_RESOLVED_TWINS(TWIN) \\")
        lines += ["    TWIN(%s)%s" % (name, " \\" if i + 1 < len(twins) else "") for i, name in enumerate(twins)]
        lines.append("")
        return "\n".join(lines)

    def outputs(self):
        files = {
            "records_fwd.h": self.forward_header(),
            "records.h": self.umbrella_header(),
            "resolved_twins.h": self.resolved_twins_header(),
        }
        for piece in range(TABLE_PIECES):
            files["record_tables_%d.cpp" % piece] = self.tables(piece)
        for record in self.records:
            files["records/%s.h" % snake(record["name"])] = self.header(record)
        return files
