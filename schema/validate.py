#!/usr/bin/env python3
"""Checks the committed entry-schema data before anything is generated from it.

Usage: validate.py [enumerations.json]

Prints one line per fault and exits with 1 when there is any, so a bad edit of
the data fails the test run instead of producing tables that read entries
wrongly.
"""

import json
import re
import sys
from pathlib import Path

IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*\Z")
INT32_MIN, INT32_MAX = -(2**31), 2**31 - 1

# The entry schema has this many closed enumerations; the program uses a few
# more outside it.
ENTRY_SCHEMA_COUNT = 496
FIRST_ENTRY_ENUMERATION = "AccountLifecyclePolicyMode"
LAST_ENTRY_ENUMERATION = "ZohoVaultRegion"
OUTSIDE = {
    "BorderSideType": None,
    "EcCurve": None,
    "GlobalSearchEntitySource": None,
    "PrivateKeyPassphraseRequirement": None,
    "SearchResultsSurface": None,
    "SSHKeyFormat": None,
    "SupportedVariables": 21,
}

# The entry type and the nine enumerations refining it for one family each.
ENTRY_TYPE = "ConnectionType"
ENTRY_TYPE_MEMBERS = 167
ENTRY_SUBTYPES = [
    "ContactConnectionType",
    "CredentialResolverConnectionType",
    "DataEntryConnectionType",
    "DocumentConnectionType",
    "GroupConnectionType",
    "PamConnectionType",
    "SessionToolConnectionType",
    "SyncConnectionType",
    "VPNApplication",
]

# The only enumerations of the entry schema whose codes are not their positions,
# with their codes where these are known in full.
EXPLICIT_CODES = {
    "CredentialStatus": [0, 1, 2, 4, 8, 16, 32],
    "FreeRDPCodecLevel": [6, 7, 8, 2147483647],
    "JumpDesktopDepth": [8, 16],
    "PamOtpSourceMode": [0, 1, 2, 4, 5, 6],
    "PasswordTemplateExpiration": [0, 30, 45, 60, 90, 120, 150, 180, 1000000],
    "RDPGatewayCredentialsSource": [0, 1, 4, 5],
    "RDPKeyMask": [131072, 262144, 524288, 1048576],
    "VNCKeySymbol": None,  # keyboard symbol values from 32 to 65535
    "X509StoreLocation": None,  # 1 upward
}

# Single members whose code other code relies on.
KNOWN_CODES = [
    ("ConnectionType", "Undefined", 0),
    ("ConnectionType", "None", 150),
    ("ConnectionType", "DnsDashboard", 166),
    ("VPNApplication", "Default", 18),
    ("FreeRDPCodecLevel", "Default", 2147483647),
    ("PamOtpSourceMode", "Inherited", 4),
    ("PasswordTemplateExpiration", "Custom", 1000000),
    ("PasswordTemplateExpiration", "NinetyDays", 90),
    ("RDPGatewayCredentialsSource", "AskMeLater", 4),
    ("RDPKeyMask", "Windows", 1048576),
    ("VNCKeySymbol", "A", 97),
    ("VNCKeySymbol", "Delete", 65535),
    ("X509StoreLocation", "CurrentUser", 1),
    ("X509StoreLocation", "LocalMachine", 2),
    ("CredentialStatus", "PamAccount", 8),
    ("AmazonRegionEndpoint", "Default", 0),
    ("AmazonRegionEndpoint", "AfricaCapeTown", 1),
]

SECTIONS = {"entry-type", "entry-subtype", "A-G", "H-R", "S-Z", "outside"}
SECTION_INITIALS = {"A-G": "ABCDEFG", "H-R": "HIJKLMNOPQR", "S-Z": "STUVWXYZ"}
JSON_FORMS = {"code", "name", "none"}
ENUM_KEYS = ["name", "section", "entrySchema", "json", "codesArePositions", "members"]
MEMBER_KEYS = ["name", "code", "text"]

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


def no_duplicate_keys(pairs):
    keys = [k for k, _ in pairs]
    duplicates = sorted({k for k in keys if keys.count(k) > 1})
    if duplicates:
        raise ValueError("duplicate keys " + ", ".join(duplicates))
    return dict(pairs)


def is_int(value):
    return isinstance(value, int) and not isinstance(value, bool)


class Checker:
    def __init__(self):
        self.faults = []

    def fault(self, text):
        self.faults.append(text)

    def check(self, condition, text):
        if not condition:
            self.fault(text)
        return condition


def check_member(c, enum, position, member):
    where = "%s[%d]" % (enum["name"], position)
    if not c.check(isinstance(member, dict), where + ": a member must be an object"):
        return False
    if not c.check(list(member) == MEMBER_KEYS, where + ": keys must be " + ", ".join(MEMBER_KEYS)):
        return False
    name = member["name"]
    if not c.check(isinstance(name, str) and IDENTIFIER.match(name), where + ": bad member name %r" % (name,)):
        return False
    where = "%s.%s" % (enum["name"], name)
    c.check(member["text"] == enum["name"] + "." + name, where + ": text form must be %r" % (where,))
    code = member["code"]
    form = enum["json"]
    if form == "code":
        c.check(is_int(code) and INT32_MIN <= code <= INT32_MAX, where + ": code must be a 32-bit integer")
    elif form == "name":
        c.check(code == name, where + ": code must be the member's name")
    else:
        c.check(code is None, where + ": an enumeration without JSON form has no codes")
    return True


def check_enumeration(c, enum):
    if not c.check(isinstance(enum, dict), "an enumeration must be an object"):
        return False
    name = enum.get("name")
    if not c.check(isinstance(name, str) and IDENTIFIER.match(name or ""), "bad enumeration name %r" % (name,)):
        return False
    if not c.check(list(enum) == ENUM_KEYS, name + ": keys must be " + ", ".join(ENUM_KEYS)):
        return False
    c.check(enum["section"] in SECTIONS, name + ": unknown section %r" % (enum["section"],))
    c.check(enum["json"] in JSON_FORMS, name + ": unknown JSON form %r" % (enum["json"],))
    c.check(isinstance(enum["entrySchema"], bool), name + ": entrySchema must be a boolean")
    c.check(isinstance(enum["codesArePositions"], bool), name + ": codesArePositions must be a boolean")
    members = enum["members"]
    if not c.check(isinstance(members, list) and members, name + ": members must be a non-empty array"):
        return False
    if not all([check_member(c, enum, i, m) for i, m in enumerate(members)]):
        return False

    names = [m["name"] for m in members]
    for duplicate in sorted({n for n in names if names.count(n) > 1}):
        c.fault("%s: member name %s occurs more than once" % (name, duplicate))
    # C++ names get a trailing underscore when they are keywords; that must not
    # make two members meet.
    cpp_names = [n + "_" if n in CPP_KEYWORDS else n for n in names]
    c.check(len(set(cpp_names)) == len(set(names)), name + ": member names collide once keywords are renamed")
    codes = [m["code"] for m in members]
    for duplicate in sorted({x for x in codes if x is not None and codes.count(x) > 1}, key=str):
        c.fault("%s: code %s occurs more than once" % (name, duplicate))

    positional = enum["json"] == "code" and codes == list(range(len(codes)))
    c.check(enum["codesArePositions"] == positional, name + ": codesArePositions must be %s" % str(positional).lower())

    section = enum["section"]
    if section in SECTION_INITIALS:
        c.check(name[0] in SECTION_INITIALS[section], name + ": does not belong in section " + section)
    c.check(enum["entrySchema"] == (section != "outside"), name + ": entrySchema disagrees with its section")
    if enum["entrySchema"]:
        c.check(enum["json"] == "code", name + ": enumerations of the entry schema travel by code")
    return True


def validate(data):
    c = Checker()
    if not c.check(isinstance(data, dict) and list(data) == ["enumerations"], 'the top level must be {"enumerations": [...]}'):
        return c.faults
    enums = data["enumerations"]
    if not c.check(isinstance(enums, list), '"enumerations" must be an array'):
        return c.faults
    well_formed = [e for e in enums if check_enumeration(c, e)]
    if len(well_formed) != len(enums):
        return c.faults

    by_name = {}
    for e in enums:
        if e["name"] in by_name:
            c.fault("enumeration %s occurs more than once" % e["name"])
        by_name[e["name"]] = e

    entry = [e for e in enums if e["entrySchema"]]
    c.check(len(entry) == ENTRY_SCHEMA_COUNT, "%d enumerations in the entry schema, expected %d" % (len(entry), ENTRY_SCHEMA_COUNT))
    entry_names = sorted((e["name"] for e in entry), key=str.lower)
    if entry_names:
        c.check(entry_names[0] == FIRST_ENTRY_ENUMERATION, "first enumeration by name is %s, expected %s" % (entry_names[0], FIRST_ENTRY_ENUMERATION))
        c.check(entry_names[-1] == LAST_ENTRY_ENUMERATION, "last enumeration by name is %s, expected %s" % (entry_names[-1], LAST_ENTRY_ENUMERATION))

    explicit = sorted(e["name"] for e in entry if not e["codesArePositions"])
    c.check(explicit == sorted(EXPLICIT_CODES), "enumerations whose codes are not their positions: %s, expected %s" % (", ".join(explicit), ", ".join(sorted(EXPLICIT_CODES))))
    for name, expected in EXPLICIT_CODES.items():
        e = by_name.get(name)
        if not c.check(e is not None, "missing enumeration " + name):
            continue
        codes = [m["code"] for m in e["members"]]
        if expected is not None:
            c.check(codes == expected, "%s: codes %s, expected %s" % (name, codes, expected))
    if "VNCKeySymbol" in by_name:
        codes = [m["code"] for m in by_name["VNCKeySymbol"]["members"]]
        c.check(min(codes) == 32 and max(codes) == 65535, "VNCKeySymbol: codes must run from 32 to 65535")
    if "X509StoreLocation" in by_name:
        codes = [m["code"] for m in by_name["X509StoreLocation"]["members"]]
        c.check(codes == list(range(1, len(codes) + 1)), "X509StoreLocation: codes must be 1 upward")

    e = by_name.get(ENTRY_TYPE)
    if c.check(e is not None and e["section"] == "entry-type", ENTRY_TYPE + " missing or not in section entry-type"):
        c.check(len(e["members"]) == ENTRY_TYPE_MEMBERS, "%s: %d members, expected %d" % (ENTRY_TYPE, len(e["members"]), ENTRY_TYPE_MEMBERS))
    subtypes = sorted(e["name"] for e in enums if e["section"] == "entry-subtype")
    c.check(subtypes == ENTRY_SUBTYPES, "entry sub-types: %s, expected %s" % (", ".join(subtypes), ", ".join(ENTRY_SUBTYPES)))

    for enum_name, member, code in KNOWN_CODES:
        e = by_name.get(enum_name)
        found = [m["code"] for m in e["members"] if m["name"] == member] if e else []
        c.check(found == [code], "%s.%s must have code %d" % (enum_name, member, code))

    outside = {e["name"]: e for e in enums if not e["entrySchema"]}
    c.check(sorted(outside) == sorted(OUTSIDE), "enumerations outside the entry schema: %s, expected %s" % (", ".join(sorted(outside)), ", ".join(sorted(OUTSIDE))))
    for name, count in OUTSIDE.items():
        e = outside.get(name)
        if e is None:
            continue
        if count is not None:
            c.check(len(e["members"]) == count, "%s: %d members, expected %d" % (name, len(e["members"]), count))
        expected_form = "name" if name == "GlobalSearchEntitySource" else "none"
        c.check(e["json"] == expected_form, "%s: JSON form must be %s" % (name, expected_form))
    return c.faults


def main(argv):
    path = Path(argv[1]) if len(argv) > 1 else Path(__file__).with_name("enumerations.json")
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f, object_pairs_hook=no_duplicate_keys)
    except (OSError, ValueError) as error:
        print("%s: %s" % (path, error), file=sys.stderr)
        return 1
    faults = validate(data)
    for fault in faults:
        print("%s: %s" % (path, fault), file=sys.stderr)
    if faults:
        return 1
    enums = data["enumerations"]
    print("%s: %d enumerations (%d of the entry schema), %d members: valid" % (path, len(enums), sum(e["entrySchema"] for e in enums), sum(len(e["members"]) for e in enums)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
