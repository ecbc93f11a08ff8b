#!/usr/bin/env python3
"""Checks the committed object-store model before anything is generated from it.

Usage: validate.py [store_model.json] [--self-test] [--generator-deterministic]

Prints one line per fault and exits with 1 when there is any, so a bad edit of
the model fails the test run instead of producing a store that stored
databases refuse (or, worse, accept with columns mixed up). The rules are those
every stored model obeys:

- identifier pairs: ids positive and below 2^32, uids positive, below 2^63 and
  distinct across the whole model (entities, properties, indexes, relations and
  the uids of retired last ids);
- entity ids ascending and unique, none above the last entity id; property ids
  unique in their entity and none above its last property id; index ids and
  relation ids unique in the model and none above the last index or relation
  id; a last id that an element still carries has that element's uid;
- only the type codes 1, 6, 9, 10, 11, 30 and the flags 0, 1, 520, 34848;
  flag 1 exactly on the first property, "id" of type long with id 1; 520
  exactly on relation properties, which carry an index, a relation field (the
  property name without its "Id") and an existing target entity; 34848 exactly
  on the natural keys listed below, which are indexed strings; no other
  property has an index;
- standalone relations and backlinks name existing entities, and a backlink's
  source field is a to-one relation of its source entity pointing back at the
  owner.

--self-test also breaks copies of the data in a few typical ways and fails
unless every broken copy is refused. --generator-deterministic runs
generate.py twice (with different hash seeds) and fails unless both outputs are
byte-identical.
"""

import copy
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # keep the source folder free of caches
from model_data import TYPE_CODES, ModelDataError, load, parse_id_uid  # noqa: E402

HERE = Path(__file__).resolve().parent
IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*\Z")
ID_LIMIT = 2**32
UID_LIMIT = 2**63

ALLOWED_FLAGS = {0, 1, 520, 34848}

# The natural keys: a string with a unique hashed index that replaces the
# stored object on a conflicting put.
NATURAL_KEYS = {
    "OBAuthenticatedUser": "userId",
    "OBDataSourceSettings": "dbid",
    "OBZarvixAccountInfoEntity": "userId",
    "OBZarvixVault": "vaultId",
    "OBEntry": "entryId",
    "OBGroup": "groupId",
    "OBPartialConnectionModel": "connectionId",
    "OBPartialConnectionModelCollection": "partialConnectionId",
    "OBRecentlyViewedVault": "vaultId",
    "OBSystemSettings": "systemSettingsId",
    "OBUserAccountEntity": "accountId",
    "OBUserEntity": "userId",
    "OBUserProfileEntity": "userProfileId",
    "OBUserSecurityEntity": "userSecurityEntityId",
    "OBVault": "vaultId",
}
assert len(NATURAL_KEYS) == 15

ENTITY_COUNT = 53

MODEL_KEYS = {"lastEntity", "lastIndex", "lastRelation", "entities"}
ENTITY_KEYS = {"id", "name", "lastProperty", "properties", "relations", "backlinks"}
PROPERTY_KEYS = {"id", "name", "type", "flags", "index", "relationField", "relationTarget"}
RELATION_KEYS = {"id", "name", "target"}
BACKLINK_KEYS = {"name", "sourceEntity", "sourceField"}


class Checker:
    def __init__(self):
        self.faults = []
        self.uids = {}  # uid -> where it was first seen

    def fault(self, text):
        self.faults.append(text)

    def keys(self, where, obj, allowed, required):
        if not isinstance(obj, dict):
            self.fault("%s: an object is expected" % where)
            return False
        for key in sorted(set(obj) - allowed):
            self.fault("%s: unknown member %r" % (where, key))
        for key in sorted(required - set(obj)):
            self.fault("%s: member %r is missing" % (where, key))
        return required <= set(obj)

    def name(self, where, text):
        if not isinstance(text, str) or not IDENTIFIER.match(text):
            self.fault("%s: %r is not an identifier" % (where, text))
            return False
        return True

    def pair(self, where, text):
        """(id, uid) with the uid registered, or None when malformed."""
        try:
            ident, uid = parse_id_uid(text, where)
        except ModelDataError as error:
            self.fault(str(error))
            return None
        if not 0 < ident < ID_LIMIT:
            self.fault("%s: id %d is not positive below 2^32" % (where, ident))
        if not 0 < uid < UID_LIMIT:
            self.fault("%s: uid %d is not positive below 2^63" % (where, uid))
        if uid in self.uids:
            self.fault("%s: uid %d is already used by %s" % (where, uid, self.uids[uid]))
        else:
            self.uids[uid] = where
        return ident, uid


def check_last(c, where, last, carried):
    """A last id is at least every id of its kind; where an element still
    carries it, the uids agree (otherwise the uid is a retired one, and
    distinct like every other)."""
    if last is None:
        return
    if carried:
        highest = max(carried)
        if highest > last[0]:
            c.fault("%s: id %d is above the last id %d" % (where, highest, last[0]))
        if last[0] in carried and carried[last[0]] != last[1]:
            c.fault("%s: the last id %d has uid %d, its element %d" % (where, last[0], last[1], carried[last[0]]))


def check_last_pair(c, where, text, carried):
    """Parses a last id:uid; its uid is registered only when no element
    carries it (the element registered it already)."""
    try:
        ident, uid = parse_id_uid(text, where)
    except ModelDataError as error:
        c.fault(str(error))
        return None
    if ident in carried and carried[ident] == uid:
        return ident, uid
    return c.pair(where, text)


def check_property(c, entity_name, position, prop, entity_names):
    where = "%s property %d" % (entity_name, position)
    if not c.keys(where, prop, PROPERTY_KEYS, {"id", "name", "type"}):
        return None
    if c.name(where, prop["name"]):
        where = "%s.%s" % (entity_name, prop["name"])
    pair = c.pair(where, prop["id"])
    kind = prop["type"]
    if kind not in TYPE_CODES:
        c.fault("%s: type %r is not one of %s" % (where, kind, ", ".join(sorted(TYPE_CODES))))
    flags = prop.get("flags", 0)
    if "flags" in prop and flags == 0:
        c.fault("%s: flags 0 are left out, not written" % where)
    if flags not in ALLOWED_FLAGS or isinstance(flags, bool):
        c.fault("%s: flags %r are not one of 0, 1, 520, 34848" % (where, flags))

    is_first = position == 0
    if is_first:
        if prop["name"] != "id" or kind != "long" or flags != 1 or (pair and pair[0] != 1):
            c.fault("%s: the first property must be the object id: \"id\", long, id 1, flags 1" % where)
    elif flags == 1:
        c.fault("%s: flag 1 (object id) is only on the first property" % where)

    is_relation = kind == "relation"
    if is_relation != (flags == 520):
        c.fault("%s: flags 520 go on every relation property and on nothing else" % where)
    has_relation_members = "relationField" in prop or "relationTarget" in prop
    if is_relation:
        field, target = prop.get("relationField"), prop.get("relationTarget")
        if not prop["name"].endswith("Id") or field != prop["name"][: -len("Id")]:
            c.fault("%s: the relation field %r is not the property name without its \"Id\"" % (where, field))
        if target not in entity_names:
            c.fault("%s: relation target %r is not an entity" % (where, target))
    elif has_relation_members:
        c.fault("%s: only relation properties have a relation field and target" % where)

    is_key = NATURAL_KEYS.get(entity_name) == prop["name"]
    if is_key != (flags == 34848):
        c.fault("%s: flags 34848 go exactly on the natural key of the entity" % where)
    if flags == 34848 and kind != "string":
        c.fault("%s: a natural key is a string" % where)

    index = None
    if "index" in prop:
        index = c.pair(where + " index", prop["index"])
    if (index is not None or "index" in prop) != (flags in (520, 34848)):
        c.fault("%s: an index goes exactly with flags 520 and 34848" % where)
    return pair, index


def validate(model):
    c = Checker()
    if not c.keys("model", model, MODEL_KEYS, MODEL_KEYS):
        return c.faults
    entities = model["entities"]
    if not isinstance(entities, list):
        c.fault("model: entities is not a list")
        return c.faults
    if len(entities) != ENTITY_COUNT:
        c.fault("model: %d entities, expected %d" % (len(entities), ENTITY_COUNT))

    entity_ids = {}  # id -> uid
    entity_names = {}
    for entity in entities:
        if isinstance(entity, dict) and isinstance(entity.get("name"), str):
            entity_names.setdefault(entity["name"], entity)
    index_ids = {}
    relation_ids = {}
    previous_id = 0
    keys_found = set()
    for position, entity in enumerate(entities):
        where = "entity %d" % position
        if not c.keys(where, entity, ENTITY_KEYS, {"id", "name", "lastProperty", "properties"}):
            continue
        name = entity["name"]
        if c.name(where, name):
            where = name
        if entity_names.get(name) is not entity:
            c.fault("%s: the entity name is used twice" % where)
        pair = c.pair(where, entity["id"])
        if pair:
            if pair[0] <= previous_id:
                c.fault("%s: entity id %d does not ascend (after %d)" % (where, pair[0], previous_id))
            previous_id = max(previous_id, pair[0])
            entity_ids[pair[0]] = pair[1]

        properties = entity["properties"]
        if not isinstance(properties, list) or not properties:
            c.fault("%s: properties must be a non-empty list" % where)
            continue
        property_ids = {}
        member_names = set()
        for number, prop in enumerate(properties):
            checked = check_property(c, name, number, prop, entity_names)
            if checked is None:
                continue
            prop_pair, index = checked
            if prop["name"] in member_names:
                c.fault("%s.%s: the name is used twice in the entity" % (where, prop["name"]))
            member_names.add(prop["name"])
            if prop.get("flags") == 34848:
                keys_found.add(name)
            if prop_pair:
                if prop_pair[0] in property_ids:
                    c.fault("%s.%s: property id %d is used twice" % (where, prop["name"], prop_pair[0]))
                property_ids[prop_pair[0]] = prop_pair[1]
            if index:
                if index[0] in index_ids:
                    c.fault("%s.%s: index id %d is used twice" % (where, prop["name"], index[0]))
                index_ids[index[0]] = index[1]
        last = check_last_pair(c, where + " lastProperty", entity["lastProperty"], property_ids)
        check_last(c, where + " properties", last, property_ids)

        for number, relation in enumerate(entity.get("relations", [])):
            rwhere = "%s relation %d" % (where, number)
            if not c.keys(rwhere, relation, RELATION_KEYS, RELATION_KEYS):
                continue
            if c.name(rwhere, relation["name"]):
                rwhere = "%s.%s" % (where, relation["name"])
            if relation["name"] in member_names:
                c.fault("%s: the name is used twice in the entity" % rwhere)
            member_names.add(relation["name"])
            rpair = c.pair(rwhere, relation["id"])
            if rpair:
                if rpair[0] in relation_ids:
                    c.fault("%s: relation id %d is used twice" % (rwhere, rpair[0]))
                relation_ids[rpair[0]] = rpair[1]
            if relation["target"] not in entity_names:
                c.fault("%s: target %r is not an entity" % (rwhere, relation["target"]))

        for number, backlink in enumerate(entity.get("backlinks", [])):
            bwhere = "%s backlink %d" % (where, number)
            if not c.keys(bwhere, backlink, BACKLINK_KEYS, BACKLINK_KEYS):
                continue
            if c.name(bwhere, backlink["name"]):
                bwhere = "%s.%s" % (where, backlink["name"])
            if backlink["name"] in member_names:
                c.fault("%s: the name is used twice in the entity" % bwhere)
            member_names.add(backlink["name"])
            source = entity_names.get(backlink["sourceEntity"])
            if source is None:
                c.fault("%s: source %r is not an entity" % (bwhere, backlink["sourceEntity"]))
                continue
            pointing = [
                p
                for p in source.get("properties", [])
                if isinstance(p, dict)
                and p.get("type") == "relation"
                and p.get("relationField") == backlink["sourceField"]
            ]
            if not pointing or pointing[0].get("relationTarget") != name:
                c.fault(
                    "%s: %s has no to-one member %r pointing at %s"
                    % (bwhere, backlink["sourceEntity"], backlink["sourceField"], name)
                )

        for key in ("relations", "backlinks"):
            if key in entity and (not isinstance(entity[key], list) or not entity[key]):
                c.fault("%s: %s is left out when empty, and a list otherwise" % (where, key))

    for missing in sorted(set(NATURAL_KEYS) - keys_found):
        c.fault("%s: its natural key %r lacks flags 34848" % (missing, NATURAL_KEYS[missing]))

    for key, carried in (("lastEntity", entity_ids), ("lastIndex", index_ids), ("lastRelation", relation_ids)):
        last = check_last_pair(c, "model " + key, model[key], carried)
        check_last(c, "model " + key, last, carried)
    return c.faults


def self_test(model):
    """Every break must be refused; returns the faults of this test."""

    def entity(m, name):
        return next(e for e in m["entities"] if e["name"] == name)

    def prop(m, entity_name, name):
        return next(p for p in entity(m, entity_name)["properties"] if p["name"] == name)

    def set_id(text, ident):
        return "%d:%s" % (ident, text.split(":")[1])

    def set_uid(text, uid):
        return "%s:%d" % (text.split(":")[0], uid)

    def swap_entities(m):
        m["entities"][3], m["entities"][4] = m["entities"][4], m["entities"][3]

    def duplicate_property_id(m):
        p = prop(m, "OBEntry", "vaultId")
        p["id"] = set_id(p["id"], 2)

    def property_above_last(m):
        p = prop(m, "OBGlobalRecentEntry", "viewedDate")
        p["id"] = set_id(p["id"], 11)

    def shared_uid(m):
        p = prop(m, "OBAudit", "createdBy")
        p["id"] = set_uid(p["id"], int(entity(m, "OBEntry")["id"].split(":")[1]))

    def uid_too_large(m):
        p = prop(m, "OBAudit", "createdBy")
        p["id"] = set_uid(p["id"], 2**63)

    def zero_uid(m):
        p = prop(m, "OBAudit", "createdBy")
        p["id"] = set_uid(p["id"], 0)

    def duplicate_index(m):
        p = prop(m, "OBEntry", "auditId")
        p["index"] = set_id(p["index"], 8)

    def index_above_last(m):
        p = prop(m, "OBEntry", "auditId")
        p["index"] = set_id(p["index"], 202)

    def last_index_uid(m):
        m["lastIndex"] = set_uid(m["lastIndex"], 12345)

    def duplicate_relation(m):
        r = entity(m, "OBEntryPermissions")["relations"][1]
        r["id"] = set_id(r["id"], 4)

    def relation_above_last(m):
        r = entity(m, "OBEntryPermissions")["relations"][1]
        r["id"] = set_id(r["id"], 12)

    def unknown_type(m):
        prop(m, "OBAudit", "createdOn")["type"] = "int"

    def unknown_flags(m):
        prop(m, "OBAudit", "createdOn")["flags"] = 8

    def object_id_not_first(m):
        props = entity(m, "OBAudit")["properties"]
        props[0], props[1] = props[1], props[0]

    def relation_without_flags(m):
        del prop(m, "OBEntry", "auditId")["flags"]

    def relation_without_index(m):
        del prop(m, "OBEntry", "auditId")["index"]

    def wrong_relation_field(m):
        prop(m, "OBEntry", "auditId")["relationField"] = "auditStamp"

    def unknown_target(m):
        prop(m, "OBEntry", "auditId")["relationTarget"] = "OBAuditStamp"

    def extra_natural_key(m):
        p = prop(m, "OBGlobalRecentEntry", "entryId")
        p["flags"] = 34848
        p["index"] = "150:77"

    def lost_natural_key(m):
        p = prop(m, "OBVault", "vaultId")
        del p["flags"]
        del p["index"]

    def index_on_plain_property(m):
        prop(m, "OBAudit", "createdBy")["index"] = "150:77"

    def backlink_wrong_field(m):
        entity(m, "OBPartialConnectionModel")["backlinks"][0]["sourceField"] = "summaryModel"

    def relation_unknown_target(m):
        entity(m, "OBUserProfileEntity")["relations"][0]["target"] = "OBSharedSettings"

    def typo_member(m):
        prop(m, "OBAudit", "createdBy")["flag"] = 0

    def dropped_entity(m):
        del m["entities"][10]

    breaks = [
        swap_entities, duplicate_property_id, property_above_last, shared_uid, uid_too_large, zero_uid,
        duplicate_index, index_above_last, last_index_uid, duplicate_relation, relation_above_last, unknown_type,
        unknown_flags, object_id_not_first, relation_without_flags, relation_without_index, wrong_relation_field,
        unknown_target, extra_natural_key, lost_natural_key, index_on_plain_property, backlink_wrong_field,
        relation_unknown_target, typo_member, dropped_entity,
    ]  # fmt: skip
    faults = []
    for breaking in breaks:
        broken = copy.deepcopy(model)
        breaking(broken)
        if not validate(broken):
            faults.append("self-test: the break %s was accepted" % breaking.__name__)
    return faults


def generator_deterministic(model_path):
    outputs = []
    with tempfile.TemporaryDirectory() as folder:
        for seed in ("1", "2"):
            output = Path(folder) / seed / "store_model_tables.cpp"
            environment = dict(os.environ, PYTHONHASHSEED=seed)
            result = subprocess.run(
                [sys.executable, str(HERE / "generate.py"), "--model", str(model_path), "--output", str(output)],
                env=environment,
            )
            if result.returncode != 0:
                return ["generator: failed (%d)" % result.returncode]
            outputs.append(output.read_bytes())
    if outputs[0] != outputs[1]:
        return ["generator: two runs wrote different bytes"]
    return []


def main(argv):
    arguments = [a for a in argv[1:] if not a.startswith("--")]
    model_path = Path(arguments[0]) if arguments else HERE / "store_model.json"
    try:
        model = load(model_path)
    except (OSError, ModelDataError) as error:
        print("validate.py: %s" % error)
        return 1
    faults = validate(model)
    if "--self-test" in argv[1:] and not faults:
        faults += self_test(model)
    if "--generator-deterministic" in argv[1:] and not faults:
        faults += generator_deterministic(model_path)
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print("%s: %d entities, %d properties%s" % (
        model_path.name, len(model["entities"]), sum(len(e["properties"]) for e in model["entities"]),
        ", self-test passed" if "--self-test" in argv[1:] else ""))  # fmt: skip
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
