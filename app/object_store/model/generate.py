#!/usr/bin/env python3
"""Writes the constexpr tables of the object-store model.

Usage: generate.py --model <store_model.json> --output <file.cpp>

The output defines korvane::store::storeModel() (object_store/store_model.h)
from the committed model data: one property table per entity, the relation and
backlink tables of the entities that have them, the entity list in ascending
entity id and the model's last ids. It depends on the data only (no dates,
paths or dictionary order), so two runs give the same bytes. The data is
checked by validate.py, which runs as a test; the generator itself refuses
only what it cannot turn into tables.
"""

import argparse
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # keep the source folder free of caches
from model_data import TYPE_ENUMERATORS, ModelDataError, load, parse_id_uid  # noqa: E402

HEADER_NOTE = (
    "// Generated from app/object_store/model/store_model.json by app/object_store/model/generate.py. Do not edit."
)


def cpp_string(text):
    if not all(c.isalnum() or c == "_" for c in text) or not text.isascii():
        raise ModelDataError("%r is not a plain identifier" % text)
    return '"%s"' % text


def cpp_id_uid(pair):
    return "IdUid{%d, %dULL}" % pair


def table(lines, element, name, rows):
    lines.append("constexpr std::array<%s, %d> %s{{" % (element, len(rows), name))
    lines.extend("    %s," % row for row in rows)
    lines.append("}};")
    lines.append("")


def property_row(entity_name, prop):
    where = "%s.%s" % (entity_name, prop.get("name"))
    pair = parse_id_uid(prop.get("id"), where)
    kind = prop.get("type")
    if kind not in TYPE_ENUMERATORS:
        raise ModelDataError("%s: unknown type %r" % (where, kind))
    index = "IdUid{%d, %dULL}" % parse_id_uid(prop["index"], where + " index") if "index" in prop else "std::nullopt"
    field = cpp_string(prop["relationField"]) if "relationField" in prop else "{}"
    target = cpp_string(prop["relationTarget"]) if "relationTarget" in prop else "{}"
    return "ModelProperty{%s, %s, PropertyType::%s, %d, %s, %s, %s}" % (
        cpp_id_uid(pair),
        cpp_string(prop["name"]),
        TYPE_ENUMERATORS[kind],
        prop.get("flags", 0),
        index,
        field,
        target,
    )


def render(model):
    entities = model["entities"]
    by_name = {}
    for entity in entities:
        by_name[entity["name"]] = parse_id_uid(entity["id"], entity["name"])

    lines = [
        HEADER_NOTE,
        "// The object-store model: %d entities in ascending entity id." % len(entities),
        "",
        '#include "object_store/store_model.h"',
        "",
        "#include <array>",
        "#include <optional>",
        "",
        "namespace korvane::store {",
        "namespace {",
        "",
    ]
    entity_rows = []
    for entity in entities:
        name = entity["name"]
        cpp_string(name)
        pair = parse_id_uid(entity["id"], name)
        last_property = parse_id_uid(entity["lastProperty"], name + " lastProperty")
        properties = "k%sProperties" % name
        table(lines, "ModelProperty", properties, [property_row(name, p) for p in entity["properties"]])

        relations = "{}"
        if entity.get("relations"):
            relations = "k%sRelations" % name
            rows = []
            for relation in entity["relations"]:
                where = "%s.%s" % (name, relation.get("name"))
                target = relation.get("target")
                if target not in by_name:
                    raise ModelDataError("%s: unknown target entity %r" % (where, target))
                rows.append(
                    "ModelRelation{%s, %s, %s}"
                    % (cpp_id_uid(parse_id_uid(relation["id"], where)), cpp_string(relation["name"]),
                       cpp_id_uid(by_name[target]))
                )
            table(lines, "ModelRelation", relations, rows)

        backlinks = "{}"
        if entity.get("backlinks"):
            backlinks = "k%sBacklinks" % name
            rows = [
                "ModelBacklink{%s, %s, %s}"
                % (cpp_string(b["name"]), cpp_string(b["sourceEntity"]), cpp_string(b["sourceField"]))
                for b in entity["backlinks"]
            ]
            table(lines, "ModelBacklink", backlinks, rows)

        entity_rows.append(
            "ModelEntity{%s, %s, %s, %s, %s, %s}"
            % (cpp_id_uid(pair), cpp_string(name), cpp_id_uid(last_property), properties, relations, backlinks)
        )

    table(lines, "ModelEntity", "kEntities", entity_rows)
    lines += [
        "constexpr Model kModel{kEntities, %s, %s, %s};"
        % tuple(cpp_id_uid(parse_id_uid(model[key], key)) for key in ("lastEntity", "lastIndex", "lastRelation")),
        "",
        "}  // namespace",
        "",
        "const Model& storeModel() { return kModel; }",
        "",
        "}  // namespace korvane::store",
        "",
    ]
    return "\n".join(lines)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--model", required=True, type=Path)
    parser.add_argument("--output", required=True, type=Path)
    args = parser.parse_args(argv[1:])
    try:
        text = render(load(args.model))
    except (ModelDataError, KeyError, TypeError) as error:
        print("generate.py: %s: %s" % (args.model, error), file=sys.stderr)
        return 1
    args.output.parent.mkdir(parents=True, exist_ok=True)
    with open(args.output, "w", encoding="utf-8", newline="\n") as stream:
        stream.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
