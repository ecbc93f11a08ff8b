"""Reads app/object_store/model/store_model.json for the generator and the
validator: the same parsing in both, so the validator checks exactly what the
generator turns into tables.

An identifier pair is written as "<id>:<uid>" (decimal), the way the stored
model records it. Type names map to the stored type codes below.
"""

import json
import re

TYPE_CODES = {"bool": 1, "long": 6, "string": 9, "date": 10, "relation": 11, "stringVector": 30}
TYPE_ENUMERATORS = {
    "bool": "Bool",
    "long": "Long",
    "string": "String",
    "date": "Date",
    "relation": "Relation",
    "stringVector": "StringVector",
}

ID_UID = re.compile(r"(0|[1-9][0-9]*):(0|[1-9][0-9]*)\Z")


class ModelDataError(Exception):
    pass


def parse_id_uid(text, where):
    """(id, uid) of an "<id>:<uid>" text; the ranges are the validator's job."""
    if not isinstance(text, str):
        raise ModelDataError("%s: an id:uid text is expected, not %r" % (where, text))
    match = ID_UID.match(text)
    if not match:
        raise ModelDataError("%s: %r is not an id:uid pair" % (where, text))
    return int(match.group(1)), int(match.group(2))


def load(path):
    with open(path, encoding="utf-8") as stream:
        try:
            return json.load(stream, object_pairs_hook=_no_duplicate_keys)
        except json.JSONDecodeError as error:
            raise ModelDataError("%s: %s" % (path, error)) from None


def _no_duplicate_keys(pairs):
    result = {}
    for key, value in pairs:
        if key in result:
            raise ModelDataError("duplicate key %r" % key)
        result[key] = value
    return result
