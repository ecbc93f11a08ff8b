#!/usr/bin/env python3
"""Checks the committed entry-schema data before anything is generated from it.

Usage: validate.py [schema-folder] [--self-test]

Reads enumerations.json, records/*.json and pending_records.json of the folder
(this script's own folder when none is given). Prints one line per fault and
exits with 1 when there is any, so a bad edit of the data fails the test run
instead of producing tables that read entries wrongly. --self-test also breaks
copies of the loaded data in a few typical ways and fails unless every broken
copy is refused.
"""

import copy
import json
import re
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # keep the source folder free of caches
from generate_records import cpp_name  # noqa: E402  (the C++ names the generator gives)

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
    cpp_names = [cpp_name(n) for n in names]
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


def validate_enumerations(data):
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


# ---------------------------------------------------------------------------
# Records

RECORD_KEYS = ["name", "base", "derivesFrom", "members"]
# Known member keys in the order a member object writes them.
MEMBER_KEY_ORDER = ["key", "member", "kind", "type", "searchable", "protects", "resolved", "nameException"]
REQUIRED_MEMBER_KEYS = ["key", "member", "kind"]
FLAG_KEYS = ["searchable", "resolved", "nameException"]
KINDS = [
    "text",
    "boolean",
    "integer",
    "real",
    "date-time",
    "enum",
    "record",
    "text-list",
    "record-list",
    "enum-list",
    "untyped",
    "untyped-list",
]
ENUM_KINDS = {"enum", "enum-list"}
RECORD_KINDS = {"record", "record-list"}
# The text search builds a text form for these kinds only.
SEARCHABLE_KINDS = {"text", "integer", "real", "date-time", "text-list", "untyped"}
# A resolved copy replaces texts, sub-records and lists of records; it carries
# nothing else.
RESOLVED_KINDS = {"text", "record", "record-list"}
BASE_CONNECTION = "BaseConnection"
UNKNOWN_PROPERTIES = "UnknownProperties"
SAFE = "Safe"

# Names the C++ record base class uses itself; a member of that name would hide it.
RESERVED_MEMBER_NAMES = {
    "toJson",
    "toJsonText",
    "fromJson",
    "fromJsonText",
    "clone",
    "schemaInfo",
    "fieldValue",
    "setFieldValue",
    "searchInProperties",
    "isSet",
    "clear",
    # Its setter would be the base class's setMembers.
    "members",
}

LEADING_CAPITALS = re.compile(r"[A-Z0-9]*")


def member_name_for(key):
    """The naming rule: the leading run of capitals (digits included) is
    lower-cased, except that its last capital stays when a lower-case letter
    follows the run, since it begins the next word ("IDrac" gives "iDrac")."""
    run = LEADING_CAPITALS.match(key).group(0)
    rest = key[len(run):]
    if len(run) > 1 and rest[:1].islower():
        return run[:-1].lower() + run[-1] + rest
    return run.lower() + rest


def first_letter_forms(key):
    """The two spellings under which a reader looks a key up."""
    return key[:1].upper() + key[1:], key[:1].lower() + key[1:]


def expect(members, first=None, last=None, at=None, tail=None, searchable=0, resolved=0, protects=0, kinds=None):
    return {
        "members": members,
        "kinds": kinds,
        "first": first,
        "last": last,
        "at": at or {},
        "tail": tail or [],
        "searchable": searchable,
        "resolved": resolved,
        "protects": protects,
    }


# What the data must hold for each record: member count (UnknownProperties of
# the BaseConnection records included), keys in fixed places, how many
# members are searchable, carried by the resolved copy and protected forms,
# and, where given, how many members there are of each kind.
# Every record file needs an entry here, so that no record escapes its counts.
RECORDS = {
    "Connection": expect(
        535,
        first=UNKNOWN_PROPERTIES,
        last="HasXWindow",
        at={"TypingDelay": 2, "ConnectionSubType": 115, "ConnectionType": 116, "IsQuickConnect": 214, "IsNew": 215, "Internal": 297, "HasInternal": 416, "HasOfflineEmbeddedDataInfo": 478},
        searchable=153,
        resolved=235,
        protects=1,
    ),
    "BaseConnectionInfo": expect(26, first="ConnectionType", last="WebBrowserUrlMain", at={UNKNOWN_PROPERTIES: 23}),
    "RootConnection": expect(29, tail=["Variables", "IsEmpty", "Migration", "HasMigration"], resolved=18, protects=1),
    "GroupConnection": expect(19, last="IsEmpty", resolved=10, protects=2),
    "TemplateConnection": expect(18, resolved=5),
    "SmartFolderConnection": expect(7, resolved=3),
    "ShortcutConnection": expect(7, resolved=6, protects=1),
    "HostConnection": expect(17, resolved=8, protects=1),
    "HostListConnection": expect(4, resolved=2),
    "PellixConnection": expect(10, tail=["HasPasswordChanged", "PellixEntryPermissions", "IsEmpty", "PasswordKey", "SensitiveKey", "Version"], resolved=4),
    # The resolved copy of this record carries no member at all.
    "CustomerConnection": expect(1),
    "CustomImageConnection": expect(3, resolved=1),
    "AutofillConnection": expect(6, resolved=4),
    "AlternateConnection": expect(22, last="IsEmpty", at={"Username": 20}, resolved=13, protects=1),
    "InternalConnection": expect(7, tail=["MRUConnections", "IsEmpty", "Override", "ForbiddenPasswordSection", "HasOverride", "HasForbiddenPasswordSection"], resolved=3),
    "ConnectionOTP": expect(17, last="TimeStep", resolved=11, protects=1),
    "OTPInfo": expect(10, first="Code", last="TimeStep", resolved=5),
    "Uri": expect(22, first="AbsolutePath", last="UserInfo", resolved=13),
    "PasswordListItem": expect(26, first="CustomProperties", last="User", at={UNKNOWN_PROPERTIES: 25}, resolved=17, protects=2),
    "PasswordListCustomValue": expect(5, first="IsProtected", last="Value", at={UNKNOWN_PROPERTIES: 4}, resolved=3, protects=1),
    "EquivalentUrlItem": expect(3, first="CompareType", last="Url", resolved=1),
    "WebCustomAutoFillHtmlItem": expect(10, first="FormID", last="Value", resolved=7, protects=1),
    "RecoveryCodeItem": expect(5, first="Code", last=UNKNOWN_PROPERTIES, resolved=3, protects=1),
    "PasskeyOtherUI": expect(2, first="DisplayName", last="IsEmpty", resolved=1),
    "CredentialModeInfo": expect(16, first="AllowCredentialsToToolsAddOn", last="IsEmpty", resolved=10, protects=1),
    "SyntaxHighlightingProfile": expect(5, first="Description", last=UNKNOWN_PROPERTIES, resolved=4),
    "SyntaxHighlightingItem": expect(17, first="BackColorString", last=UNKNOWN_PROPERTIES, resolved=8),
    # No resolved copy of this record exists.
    "X509CertificateZARVIX": expect(12, first="ExpiresOn", last="Version"),
    # The credential record: the common members, the external sources, the
    # credentials the record holds itself, then three more sources.
    "CredentialsConnection": expect(
        600,
        first=UNKNOWN_PROPERTIES,
        last="SafeProxmoxToken",
        at={"ConnectionSubType": 2, "OTPType": 26, "PleasantPasswordServerAuthenticationMode": 27, "RSASecurIDPin": 481, "AllowOTPRetrieval": 485, "X509SmartcardPin": 568, "ProtonPassAccountId": 569, "ProxmoxAuthenticationMode": 590},
        searchable=274,
        resolved=406,
        protects=71,
    ),
    "DataEntryConnection": expect(
        356,
        first=UNKNOWN_PROPERTIES,
        last="UsernameHtmlElementName",
        at={"Alarms": 2, "WalletType": 216, "AdditionalBrowserArguments": 217, "ZoomFactor": 306, "SafeWifiAttachedStoragePassword": 307, "ConnectionTypeInfos": 321},
        searchable=209,
        resolved=249,
        protects=29,
    ),
    "DataEntryConnectionTypeInfo": expect(5, first="Data", last=UNKNOWN_PROPERTIES, at={"SafeData": 3}, resolved=3, protects=1),
    "DataEntryAlarmValue": expect(7, first="AlarmCode", last=UNKNOWN_PROPERTIES, resolved=5, protects=1),
    "DataEntryDoorCodeValue": expect(6, first="DoorCode", last=UNKNOWN_PROPERTIES, resolved=4, protects=1),
    # Written out of alphabetical order: "SafeValue" follows "ValueType".
    "DataEntryOtherValue": expect(9, first="Description", tail=["ValueType", "SafeValue", UNKNOWN_PROPERTIES, "Value"], resolved=4, protects=1),
    "DataEntryIPListItem": expect(14, first="Description", last="VlanID", at={UNKNOWN_PROPERTIES: 13}, resolved=13),
    "DataEntryIPListDynamicSettings": expect(7, first="DuplicateCheckMode", last=UNKNOWN_PROPERTIES, resolved=2),
    "DocumentConnection": expect(29, first=UNKNOWN_PROPERTIES, last="IsEmpty", at={"XMLViewer": 28}, resolved=11, protects=1),
    # The resolved copy of this record carries no member at all.
    "StatsConnection": expect(9, first=UNKNOWN_PROPERTIES, last="TodoOpenCount", at={"IsEmpty": 8}),
    "InventoryReportConnection": expect(19, first=UNKNOWN_PROPERTIES, last="UserName", resolved=6, protects=1),
    "DataReportConnection": expect(16, first=UNKNOWN_PROPERTIES, last="UserName", resolved=11, protects=2),
    "DataReportParameter": expect(7, first="ParameterDataType", last=UNKNOWN_PROPERTIES, resolved=4, protects=1),
    "SecurityConnection": expect(
        34,
        first=UNKNOWN_PROPERTIES,
        last="IsEmpty",
        at={"SynchronizeDocumentationToOfflineMode": 23, "SynchronizeDocumentToOfflineMode": 24, "ViewRoles": 33},
        resolved=4,
    ),
    "SNMPReportConnection": expect(23, first=UNKNOWN_PROPERTIES, last="Version", resolved=14, protects=4),
    "ReportToolConnection": expect(20, first=UNKNOWN_PROPERTIES, last="IsEmpty", at={"Timeout": 19}, resolved=13),
    # No "UnknownProperties" in these two.
    "LansweeperAssetQueryParameters": expect(5, first="Conditions", last="Types", resolved=3),
    "LansweeperFilterCondition": expect(3, first="Expression", last="Value", resolved=1),
    "CustomFieldEntity": expect(8, first="CustomFieldHidden", last=UNKNOWN_PROPERTIES, resolved=4, protects=1),
    "PasswordHistory": expect(14, first="IsRevealed", last=UNKNOWN_PROPERTIES, resolved=8, protects=1),
    "ContactLinkItem": expect(5, first="ContactLinkCustom", last=UNKNOWN_PROPERTIES, resolved=3),
    # The resolved copy of the history carries none of its members.
    "ContactLinkHistory": expect(6, first="ContactLinkCustom", last="EndDateTime", at={UNKNOWN_PROPERTIES: 5}),
    "SoftwareContactItem": expect(6, first="ContactID", last=UNKNOWN_PROPERTIES, resolved=5, protects=1),
    "CustomParameters": expect(51, first="ExtraParametersData", last="IsEmpty", at={"Parameter1Value": 9, "ParametersData": 43}, resolved=28, protects=5),
    "ParameterData": expect(10, first="DefaultValue", last="IsEmpty", resolved=5),
    # ---- Entry auxiliary and PAM records.
    "ConnectionMetaInformation": expect(175, first=UNKNOWN_PROPERTIES, last="IsEmpty", protects=7, kinds={"text": 120, "boolean": 18, "integer": 8, "real": 1, "date-time": 5, "enum": 15, "record-list": 5, "text-list": 2, "untyped-list": 1}, resolved=109),
    # Not a BaseConnection record: "UnknownProperties" in its alphabetical place.
    "BaseConnectionOverride": expect(169, first="AudioQualityMode", last="WebBrowserApplication", at={UNKNOWN_PROPERTIES: 147}, protects=10, kinds={"text": 92, "boolean": 51, "enum": 16, "integer": 2, "date-time": 2, "text-list": 2, "record-list": 1, "record": 2, "untyped-list": 1}, resolved=81),
    # The typing macro's password and the pass code are protected forms whose
    # "Safe" stands inside the key.
    "ConnectionEvents": expect(109, first=UNKNOWN_PROPERTIES, last="IsEmpty", protects=2, kinds={"text": 28, "boolean": 31, "integer": 23, "enum": 24, "record-list": 2, "untyped-list": 1}, resolved=30),
    "ConnectionLogEntity": expect(65, first="ActiveTime", last="Version", kinds={"text": 44, "integer": 8, "real": 1, "boolean": 6, "date-time": 6}),
    # The two summaries that derive from BaseConnectionInfo add their members
    # after the base's.
    "MRUConnection": expect(28, first="ConnectionType", last="Url", at={UNKNOWN_PROPERTIES: 23}, kinds={"text": 14, "enum": 10, "date-time": 2, "untyped": 1, "untyped-list": 1}, resolved=1),
    # The account: "SafeCertificateInfo" and "SafeOtpSettings" protect whole
    # sub-records (see PROTECTED_PARTNERS).
    "PamConnection": expect(63, first=UNKNOWN_PROPERTIES, last="IsEmpty", protects=3, resolved=33),
    # "UnknownProperties" between "TicketsSelection" and "UserID".
    "PamCheckout": expect(28, first="ApproverID", last="VaultId", at={UNKNOWN_PROPERTIES: 25}, resolved=10),
    "PamTicket": expect(6, first="Code", last=UNKNOWN_PROPERTIES, resolved=5),
    "PamCredentialSettingsDto": expect(1, first=UNKNOWN_PROPERTIES),
    "PamSshKey": expect(4, first="KeyId", last="SafePrivateKey", protects=1, resolved=4),
    "DependantComputer": expect(1, first="ComputerName", resolved=1),
    "PamExternalGroup": expect(4, first="DistinguishedName", last="Name", resolved=4),
    "ZarvixPamCredentialOtpSettings": expect(8, first="CodeSize", last="VaultConnectionId", resolved=4),
    "SqlPamCredentialSettingsDto": expect(3, first="ConnectionStringProperties", last="DatabaseName", resolved=1),
    "CertificateInfo": expect(2, first="Certificate", last="Passphrase", resolved=2),
    "AWSAccountInfo": expect(2, first="AccessKeyId", last="CredentialMode", resolved=1),
    "PamProviderConnection": expect(40, first=UNKNOWN_PROPERTIES, last="Username", protects=1, resolved=24),
    "PamScriptConfiguration": expect(7, first=UNKNOWN_PROPERTIES, last="IsEmpty", protects=1, resolved=4),
    "PamCustomProperty": expect(2, first="Key", last="Value", resolved=1),
    "AWSProviderInfo": expect(1, first="AccessKeyId", resolved=1),
    "PamPrivilegedAccessRiskInfo": expect(5, first="ID", last="Name", resolved=2),
    "AccountLifecyclePolicyInfo": expect(4, first="Policy", last="IsEmpty", resolved=2),
    "AccountLifecyclePolicy": expect(12, first="CheckInAction", last="IsEmpty", resolved=7),
    "PamCheckInActionInfo": expect(4, first="Actions", last="IsEmpty"),
    "PamHeartbeatInfo": expect(5, first="ScheduleAtDateTime", last="IsEmpty"),
    "PamPasswordResetInfo": expect(14, first="DayOfWeek", last="IsEmpty"),
    "PamPasswordTemplateInfo": expect(3, first="Mode", last="IsEmpty", resolved=1),
    "PamPropagationInfo": expect(3, first="Mode", last="IsEmpty"),
    "PamCheckoutPolicyInfo": expect(3, first="Policy", last="PolicyMode", resolved=2),
    "PamCheckoutPolicy": expect(26, first="AllowCheckoutExtensions", last="TerminateSessionsOnCheckIn", resolved=1),
    "PamJitElevationInfo": expect(10, first="AssociatePrivilegeSetsWithEntries", last="IsEmpty", resolved=5),
    "PamJitPrivilegeSet": expect(3, first="ConnectionIds", last="PrivilegeSetName", resolved=2),
    "PamJitConnection": expect(2, first="Id", last="Name", resolved=1),
    "PamJitGroup": expect(4, first="Detail", last="Name", resolved=4),
    "PamDefaultJitElevationSettings": expect(1, first="DefaultExternalGroupIds"),
    "PamPermissions": expect(10, first="CanApproveCheckoutRequest", last=UNKNOWN_PROPERTIES),
    "ZARVIXPamDashboardConnection": expect(4, first=UNKNOWN_PROPERTIES, last="UseWindowsAuthenticaiton", resolved=2),
    "FavoriteFolderContainer": expect(3, first="CacheID", last=UNKNOWN_PROPERTIES),
    "FavoriteFolder": expect(5, first="IDList", last=UNKNOWN_PROPERTIES),
    "FavoriteItemPayload": expect(27, first="ConnectionType", last="IsPrivate", at={UNKNOWN_PROPERTIES: 23}),
    "AttachmentItem": expect(27, first="AttachmentData", last=UNKNOWN_PROPERTIES, protects=1),
    "ConnectionHandbookPage": expect(18, first="Changed", last=UNKNOWN_PROPERTIES),
    "HandbookTemplate": expect(6, first="Data", last=UNKNOWN_PROPERTIES, resolved=3),
    "HandbookStyleSheet": expect(4, first="Data", last=UNKNOWN_PROPERTIES, resolved=3),
    "ConnectionPermission": expect(5, first="IsEmpty", last=UNKNOWN_PROPERTIES),
    "DataSourcePermission": expect(7, first="DataSourcePermissionDefaultValue", last=UNKNOWN_PROPERTIES),
    "PellixEntryPermissions": expect(4, first="Groups", last="Users", at={UNKNOWN_PROPERTIES: 3}, resolved=2),
    "PellixEntryPermission": expect(23, first="AddEntries", last="ViewSensitiveHistory", at={UNKNOWN_PROPERTIES: 13}, resolved=2),
    "MandatoryPropertyEntity": expect(7, first="MaximumLength", last=UNKNOWN_PROPERTIES, resolved=3),
    "SyncField": expect(13, first="Enabled", last="SyncType", resolved=4),
    "ADSyncField": expect(7, first="Enabled", last="SupportMatchingField", resolved=1),
    "PlayListConnection": expect(3, first=UNKNOWN_PROPERTIES, last="DataSourceConnectionSource", resolved=1),
    "ConnectionPlayList": expect(10, first="ConnectionIDs", last="WaitTime", at={UNKNOWN_PROPERTIES: 9}, resolved=5),
    "ConnectionPlayListItem": expect(7, first="ConnectionID", last=UNKNOWN_PROPERTIES, resolved=1),
    "NetworkAccessRules": expect(2, first="AllowList", last="DenyList"),
    "NetworkAccessRule": expect(2, first="Type", last="Value"),
    "VaultVariable": expect(4, first="Description", last="Value", at={UNKNOWN_PROPERTIES: 3}, resolved=3),
    "RootMigration": expect(5, first="ForbiddenPasswordList", last="IsEmpty", at={UNKNOWN_PROPERTIES: 3}),
    "ForbiddenPassword": expect(4, first="IsCaseSensitive", last="VerificationMode", resolved=1),
    "SharedSetting": expect(3, first="Name", last="Value", at={UNKNOWN_PROPERTIES: 2}),
    "CustomWidgetFilters": expect(6, first="EntryStatus", last="UseRegexForName"),
    # ---- end of the auxiliary and PAM records.
    # ---- Terminal and shell session records.
    # The terminal record: every member in case-insensitive alphabetical order
    # (a name that begins another comes first), "IsEmpty" last.
    "TerminalConnection": expect(
        253,
        first=UNKNOWN_PROPERTIES,
        last="IsEmpty",
        at={"AcceptResizeRequestsFromServer": 2, "LogPath": 105, "LogPathSFTP": 106, "SafeSmartcardPin": 171, "SafeSSHGatewayPassword": 172, "SSHGateways": 225, "SSHGatewayUsername": 226, "Username": 241, "UseServerWindowTitle": 242, "ZmodemDownloadDirectory": 252},
        resolved=114,
        protects=11,
    ),
    # The variants write the terminal record's members, then their own, then
    # their own "IsEmpty".
    "TerminalConnectionMac": expect(255, first=UNKNOWN_PROPERTIES, tail=["ZmodemDownloadDirectory", "PrivateKeyConnectionID", "PrivateKeySearchString", "IsEmpty"], resolved=1, protects=11),
    "TerminalConnectionMobile": expect(
        257,
        first=UNKNOWN_PROPERTIES,
        tail=["ZmodemDownloadDirectory", "EnableLoggingAndroid", "EnableLoggingIOS", "LogPathAndroid", "LogPathIOS", "IsEmpty"],
        resolved=2,
        protects=11,
    ),
    # The resolved copy leaves the two connection identifiers alone.
    "SSHGateway": expect(34, first="CredentialConnectionGroup", last="Username", at={UNKNOWN_PROPERTIES: 33}, resolved=25, protects=4),
    "PortForward": expect(8, first="Description", last=UNKNOWN_PROPERTIES, resolved=4),
    "SSHTerminalEnvironmentVariable": expect(3, first=UNKNOWN_PROPERTIES, last="Variable", resolved=2),
    "TerminalCustomKeyMap": expect(4, first="Key", last=UNKNOWN_PROPERTIES, resolved=1),
    "TerminalMacro": expect(5, first="ExpectedPrompt", last=UNKNOWN_PROPERTIES, resolved=3),
    "JumpConnection": expect(5, first=UNKNOWN_PROPERTIES, last="PrivateVaultSearchString", resolved=2),
    # The parent entry is read and written whole; the resolved copy does not
    # enter it.
    "JumpCommand": expect(7, first=UNKNOWN_PROPERTIES, last="ServerDateTimeUtc", at={"ParentConnection": 6}, resolved=3),
    "PortKnock": expect(4, first="Port", last=UNKNOWN_PROPERTIES),
    "TerminalServerConnection": expect(8, first=UNKNOWN_PROPERTIES, last="UserName", resolved=5, protects=1),
    "XWindowConnection": expect(2, first=UNKNOWN_PROPERTIES, last="FileName", resolved=1),
    "PuttyConnection": expect(124, first=UNKNOWN_PROPERTIES, last="Verbose", at={"SafeSessionPassword": 68, "SafeSSHGatewayPassword": 69, "SSHGatewayUsername": 107}, resolved=58, protects=8),
    "ITermConnection": expect(66, first=UNKNOWN_PROPERTIES, last="UserName", resolved=35, protects=2),
    "PowerShellConnection": expect(54, first=UNKNOWN_PROPERTIES, last="IsEmpty", at={"NoLogo": 24, "NonInteractive": 25, "NoProfile": 26, "UserName": 47, "UseSSL": 49}, resolved=22, protects=2),
    # ---- end of the terminal and shell session records.
    # ---- File-transfer, tool and tunnel session records.
    # The five prompt defaults and their protected forms are flat members;
    # "UseDefaultWorkingDirectory", "UserName", "UseShellExecute" sort
    # ignoring case.
    "CmdConnection": expect(48, first=UNKNOWN_PROPERTIES, last="IsEmpty", at={"UseDefaultWorkingDirectory": 45, "UserName": 46, "UseShellExecute": 47}, resolved=30, protects=7),
    "WindowsTerminalConnection": expect(4, first=UNKNOWN_PROPERTIES, last="IsEmpty", at={"ContextList": 2, "Contexts": 3}, resolved=2),
    # Neither the context nor the profile derives from BaseConnection: their
    # "UnknownProperties" stands in its alphabetical place, and so does the
    # context's "IsEmpty".
    "WindowsTerminalContext": expect(32, first="Arguments", last="WorkingDirectory", at={"IsEmpty": 5, UNKNOWN_PROPERTIES: 31}, resolved=23, protects=5),
    "WindowsTerminalProfile": expect(31, first="AltGrAliasing", last="IsEmpty", at={UNKNOWN_PROPERTIES: 29, "UseAcrylic": 30}, resolved=18),
    "FtpConnection": expect(89, first=UNKNOWN_PROPERTIES, last="VerboseLevel", at={"SshEngine": 75, "SSHGatewayMode": 76, "SSHGateways": 77, "SshSession": 78}, resolved=38, protects=6),
    "ScpConnection": expect(62, first=UNKNOWN_PROPERTIES, last="VerboseLevel", at={"SshAlgorithmMacList": 54, "SSHGatewayMode": 55, "UseSshAuthenticationAgent": 60, "UseSSHGateway": 61}, resolved=33, protects=5),
    "WebDavConnection": expect(57, first=UNKNOWN_PROPERTIES, last="VerboseLevel", resolved=32, protects=6),
    "S3Connection": expect(13, first=UNKNOWN_PROPERTIES, last="ShowLocalFiles", resolved=7, protects=1),
    "AzureStorageConnection": expect(11, first=UNKNOWN_PROPERTIES, last="UseSSL", resolved=5, protects=1),
    "DropBoxConnection": expect(15, first=UNKNOWN_PROPERTIES, last="UserToken", resolved=8, protects=2),
    # Its "RefreshToken" is plain text: no protected member.
    "SkyDriveConnection": expect(8, first=UNKNOWN_PROPERTIES, last="UseMyAccountSettings", resolved=4),
    "SMBConnection": expect(8, first=UNKNOWN_PROPERTIES, last="UserName", resolved=6, protects=1),
    "FileExplorerConnection": expect(13, first=UNKNOWN_PROPERTIES, last="ViewStyle", resolved=6, protects=1),
    "RunAsConnection": expect(13, first=UNKNOWN_PROPERTIES, last="UserVaultSearchString", resolved=6, protects=1),
    "ScriptConnection": expect(12, first=UNKNOWN_PROPERTIES, last="UserName", resolved=8, protects=1),
    "ScriptDashboardConnection": expect(9, first=UNKNOWN_PROPERTIES, last="SystemScriptsMode", resolved=1),
    # The macOS record has the same members in the same order.
    "ProxyTunnelConnection": expect(13, first=UNKNOWN_PROPERTIES, last="Username", resolved=6, protects=1),
    "ProxyTunnelConnectionMac": expect(13, first=UNKNOWN_PROPERTIES, last="Username", protects=1),
    # Items of the gateway tunnel's lists: "UnknownProperties" is their own
    # member and comes last.
    "WirletListener": expect(7, first="BindAddr", last=UNKNOWN_PROPERTIES, resolved=4),
    "PlenthRule": expect(3, first="Description", last=UNKNOWN_PROPERTIES, resolved=2),
    # ---- end of the file-transfer, tool and tunnel session records.
    # ---- Web, VPN, gateway, Citrix, AI and add-on records.
    # The web record's run is not alphabetical ("WebBrowserApplication"
    # first, "UseProfileFolderName" before "AutomaticRefresh"); its search
    # covers its texts but the secrets, and its seven integers.
    "WebConnection": expect(113, first=UNKNOWN_PROPERTIES, last="IsEmpty", at={"WebBrowserApplication": 2, "Password": 68, "UserNameControlId": 106}, searchable=44, resolved=47, protects=3, kinds={"untyped-list": 1, "enum": 17, "boolean": 41, "integer": 7, "record-list": 4, "text": 43}),
    # The web run without the four members it redeclares, then its own run in
    # which those four stand; it searches its own members only.
    "CitrixConnection": expect(134, first=UNKNOWN_PROPERTIES, last="UserNameControlId", at={"FormId": 45, "IsEmpty": 109, "ApplicationName": 110, "Password": 126}, searchable=15, resolved=15, protects=3, kinds={"untyped-list": 1, "enum": 21, "boolean": 45, "integer": 8, "record-list": 4, "text": 54, "untyped": 1}),
    # Runs by client family after the general members; "PersonalConnectionID"
    # is the one text the resolved copy leaves alone. The macOS record has the
    # same members in the same order.
    "VPNConnection": expect(179, first=UNKNOWN_PROPERTIES, last="IsEmpty", at={"AddOn": 5, "GatewayToken": 28, "SSHGateways": 50, "VPNConnectionCommands": 58, "AppleVPNMethod": 71, "PhonebookEmbedded": 162, "PhoneBookType": 165}, resolved=97, protects=7, kinds={"untyped-list": 1, "integer": 14, "text": 94, "record": 2, "enum": 25, "boolean": 37, "record-list": 2, "text-list": 1, "untyped": 3}),
    "VPNConnectionMac": expect(179, first=UNKNOWN_PROPERTIES, last="IsEmpty", at={"AddOn": 5, "GatewayToken": 28, "SSHGateways": 50, "VPNConnectionCommands": 58, "AppleVPNMethod": 71, "PhonebookEmbedded": 162, "PhoneBookType": 165}, protects=7, kinds={"untyped-list": 1, "integer": 14, "text": 94, "record": 2, "enum": 25, "boolean": 37, "record-list": 2, "text-list": 1, "untyped": 3}),
    # No BaseConnection: its "UnknownProperties" stands in its alphabetical place.
    "VPNConnectionCommand": expect(15, first="AfterConnect", last="VPNConnectionCommandType", at={UNKNOWN_PROPERTIES: 14}, resolved=8),
    # "GatewayUrl" is a URI record; "ProxyPassword" precedes "ProxyUsername".
    "KorvaneGatewayToken": expect(10, first="GatewayHost", last="Token", at={"GatewayUrl": 4, "ProxyPassword": 7}, resolved=7, kinds={"text": 8, "integer": 1, "record": 1}),
    "KorvaneGatewayTunnelConnection": expect(3, first=UNKNOWN_PROPERTIES, last="Listeners", resolved=2),
    # "Port" is text; "IsEmpty" last.
    "KorvaneGatewayConnection": expect(4, first=UNKNOWN_PROPERTIES, last="IsEmpty", at={"Host": 2, "Port": 3}, resolved=2, kinds={"untyped-list": 1, "text": 2, "boolean": 1}),
    # The gateway's own records, outside the entry: no resolved copy.
    "KorvaneGatewayHealth": expect(14, first="AgentVersion", last="Version", kinds={"text": 6, "boolean": 3, "record": 1, "integer": 3, "date-time": 1}),
    "KorvaneGateway": expect(36, first="ActiveSessions", last="UpdateStatus", kinds={"integer": 6, "text": 15, "boolean": 8, "enum": 2, "record": 2, "record-list": 1, "date-time": 2}),
    "KorvaneGatewaySession": expect(7, first="AlternateHosts", last="Type"),
    "AIConnection": expect(24, first=UNKNOWN_PROPERTIES, last="Username", resolved=14, protects=2, kinds={"untyped-list": 1, "text": 12, "enum": 2, "integer": 2, "text-list": 2, "boolean": 1, "record-list": 2, "real": 2}),
    "MCPConfiguration": expect(17, first="AccessToken", last="Url", resolved=12, protects=2),
    "MCPHttpHeader": expect(2, first="Key", last="Value", resolved=2),
    "AddOnConnection": expect(10, first=UNKNOWN_PROPERTIES, last="UserName", resolved=7, protects=1),
    # Nothing but the inherited "UnknownProperties".
    "AgentConnection": expect(1, first=UNKNOWN_PROPERTIES, last=UNKNOWN_PROPERTIES),
    # ---- end of the web, VPN, gateway, Citrix, AI and add-on records.
    # ---- Remote-desktop, recording, VNC, hypervisor and remote-assistance records.
    # The RDP record: case-insensitive alphabetical order, "IsEmpty" last; its
    # text search covers every text member but the four passwords, every
    # integer member and the four drive lists.
    "RDPConnection": expect(
        155,
        first=UNKNOWN_PROPERTIES,
        last="IsEmpty",
        at={"AadTenantId": 2, "GatewaySafePassword": 60, "RDGIsKDCProxy": 97, "RedirectedDrives": 105, "SafePassword": 122, "UserName": 143, "ZoomLevel": 154},
        searchable=57,
        resolved=41,
        protects=2,
        kinds={"text": 41, "integer": 16, "boolean": 56, "enum": 37, "text-list": 4, "untyped-list": 1},
    ),
    "RecordingConnection": expect(13, first=UNKNOWN_PROPERTIES, last="IsEmpty", at={"SessionRecordingTarget": 12}, resolved=3),
    # Neither the RD gateway nor the Azure Bastion record has "IsEmpty".
    "RDGatewayConnection": expect(6, first=UNKNOWN_PROPERTIES, last="Username", resolved=5, protects=1),
    "AzureBastionConnection": expect(23, first=UNKNOWN_PROPERTIES, last="VPNMode", at={"ProxyHostPort": 13}, resolved=11, protects=1),
    # "MsSafePassword" protects "MsPassword"; the Windows-key member is spelt
    # "WindowskeySymbol" here and "WindowsKeySymbol" in the Intel AMT record.
    "VNCConnection": expect(
        59,
        first=UNKNOWN_PROPERTIES,
        last="ZoomLevel",
        at={"DSM": 13, "MsSafePassword": 27, "ViewOnly": 54, "VNCConfig": 55, "VNCEmbeddedType": 56, "VNCType": 57, "WindowskeySymbol": 58},
        resolved=15,
        protects=2,
    ),
    "IntelConnection": expect(35, first=UNKNOWN_PROPERTIES, last="WindowsKeySymbol", at={"DSM": 8, "RedirectionType": 20, "Username": 31}, resolved=8, protects=1),
    "DCVConnection": expect(39, first=UNKNOWN_PROPERTIES, last="WebUrlPath", at={"Fullscreen": 11, "ProxyUserName": 26}, resolved=15, protects=2),
    "AppleRemoteManagementConnection": expect(15, first=UNKNOWN_PROPERTIES, last="UserName", resolved=5, protects=1),
    "RadminConnection": expect(13, first=UNKNOWN_PROPERTIES, last="Username", at={"PhonebookFileName": 8}, resolved=7, protects=1),
    "SpiceConnection": expect(19, first=UNKNOWN_PROPERTIES, last="ViewOnly", at={"ProxyUsername": 13}, resolved=8, protects=2),
    "DamewareConnection": expect(15, first=UNKNOWN_PROPERTIES, last="UseVNCViewer", at={"AuthentificationMode": 2, "UseRDPProtocol": 13, "UserName": 14}, resolved=7, protects=2),
    "JumpDesktopConnection": expect(12, first=UNKNOWN_PROPERTIES, last="Width", resolved=5, protects=1),
    "SplashtopDashboardConnection": expect(10, first=UNKNOWN_PROPERTIES, last="Url", at={"Account": 2, "APIKey": 3}, resolved=7, protects=2),
    "CloudBerryRemoteAssistantConnection": expect(3, first=UNKNOWN_PROPERTIES, last="SafeLink", resolved=2, protects=1),
    # The API mode is spelt "VMwareApiMode" in both VMware records; the VMRC
    # record's full-screen flag is "Fullsreen".
    "VMRCConnection": expect(24, first=UNKNOWN_PROPERTIES, last="VMWareRemoteConnectionType", at={"Fullsreen": 5, "VMid": 19, "VMwareApiMode": 22}, resolved=9, protects=1),
    "VMWareConnection": expect(16, first=UNKNOWN_PROPERTIES, last="VMWareRemoteConsoleMode", at={"VMwareApiMode": 14}, resolved=7, protects=1),
    "HyperVConnection": expect(14, first=UNKNOWN_PROPERTIES, last="UseSSL", resolved=8, protects=1),
    "ProxmoxConnection": expect(12, first=UNKNOWN_PROPERTIES, last="IsEmpty", at={"UserName": 11}, resolved=8, protects=2),
    "VirtualBoxConnection": expect(3, first=UNKNOWN_PROPERTIES, last="MachineName", resolved=1),
    # ---- end of the remote-desktop, recording, VNC, hypervisor and remote-assistance records.
    # ---- Synchronizer, tool, ticketing and console records.
    "SyncConnection": expect(147, first=UNKNOWN_PROPERTIES, last="VMWareSyncMode", resolved=74, protects=6),
    # Alphabetical, then "ILOCredentials" and "HasILOCredentials".
    "ToolConnection": expect(89, first=UNKNOWN_PROPERTIES, last="HasILOCredentials", resolved=40, protects=3),
    "TicketingServiceNowConnection": expect(14, first=UNKNOWN_PROPERTIES, last="UserUserIdFromUserSettings", resolved=7, protects=2),
    "TicketingJiraConnection": expect(9, first=UNKNOWN_PROPERTIES, last="Username", resolved=5, protects=1),
    "TicketingHaloPSAConnection": expect(15, first=UNKNOWN_PROPERTIES, last="UseUserCredsFromMyAccountSettings", resolved=8, protects=2),
    "AwsConnection": expect(33, first=UNKNOWN_PROPERTIES, last="SsoRoleName", resolved=24, protects=4),
    "AwsIamConnection": expect(5, first=UNKNOWN_PROPERTIES, last="SecretAccessKey", resolved=3, protects=1),
    "AzurePIMConnection": expect(5, first=UNKNOWN_PROPERTIES, last="Username", resolved=3),
    "EntraIDConsoleConnection": expect(5, first=UNKNOWN_PROPERTIES, last="TenantName", resolved=3),
    "GoogleWorkspaceConnection": expect(4, first=UNKNOWN_PROPERTIES, last="SafeRefreshToken", resolved=3, protects=1),
    "SalesforceCloudConnection": expect(12, first=UNKNOWN_PROPERTIES, last="UserPassword", resolved=10, protects=3),
    "ActiveDirectoryConsoleConnection": expect(25, first=UNKNOWN_PROPERTIES, last="UserName", resolved=10, protects=1),
    "MsSQLServerConsoleConnection": expect(8, first=UNKNOWN_PROPERTIES, last="UserName", resolved=5, protects=1),
    "DnsDashboardConnection": expect(6, first=UNKNOWN_PROPERTIES, last="Username", resolved=5, protects=1),
    "DockerManagementConnection": expect(24, first=UNKNOWN_PROPERTIES, last="VerifyKnownHosts", resolved=15, protects=4),
    "CyberArkDashboardConnection": expect(38, first=UNKNOWN_PROPERTIES, last="IsEmpty", resolved=19, protects=1),
    "CyberArkPSMConnection": expect(16, first=UNKNOWN_PROPERTIES, last="Username", resolved=11, protects=1),
    "CyberArkPrivilegeCloudConnection": expect(7, first=UNKNOWN_PROPERTIES, last="IsEmpty", resolved=4, protects=1),
    # "SafeName" names a vault safe; it is no protected form of "Name".
    "CyberArkAccountConnection": expect(8, first=UNKNOWN_PROPERTIES, last="UserName", resolved=7),
    "DelineaSecretServerProxyConnection": expect(8, first=UNKNOWN_PROPERTIES, last="SecretName", resolved=5),
    # The two controllers share fourteen members; iLO adds "ProxyHost", iDRAC
    # "ConnectionMode" as its first member.
    "HPIntegratedLightsOutConnection": expect(16, first=UNKNOWN_PROPERTIES, last="ZoomLevel", at={"ProxyHost": 9}, resolved=5, protects=1),
    "DellRemoteAccessControllerConnection": expect(16, first=UNKNOWN_PROPERTIES, last="ZoomLevel", at={"ConnectionMode": 2}, resolved=4, protects=1),
    "TeamViewerConnection": expect(7, first=UNKNOWN_PROPERTIES, last="WaitTime", resolved=3, protects=1),
    # Web-console records: the web record's members in its order (less those a
    # record declares again), then the record's own; no search of the
    # inherited members except where the web record's search answers.
    "WindowsAdminCenterConnection": expect(114, first=UNKNOWN_PROPERTIES, last="Url", searchable=1, resolved=1, protects=3),
    "TicketingConnection": expect(114, first=UNKNOWN_PROPERTIES, last="Url", searchable=44, resolved=1, protects=3),
    "SplunkConnection": expect(114, first=UNKNOWN_PROPERTIES, last="Host", searchable=44, resolved=1, protects=3),
    "ILOConnection": expect(119, first=UNKNOWN_PROPERTIES, last="Version", searchable=9, resolved=9, protects=3),
    "IDracConnection": expect(120, first=UNKNOWN_PROPERTIES, last="SubmitControlId", searchable=7, resolved=6, protects=3),
    "PowerShellUniversalConnection": expect(114, first=UNKNOWN_PROPERTIES, last="UserNameControlId", searchable=4, resolved=4, protects=3),
    "BeyondTrustPasswordSafeConsoleConnection": expect(132, first=UNKNOWN_PROPERTIES, last="TemplateID", searchable=14, resolved=14, protects=5),
    "LogMeInConnection": expect(124, first=UNKNOWN_PROPERTIES, last="UserNameControlId", searchable=9, resolved=13, protects=5),
    "GetScreenConnection": expect(115, first=UNKNOWN_PROPERTIES, last="UserNameControlId", searchable=3, resolved=3, protects=3),
    "TeamViewerConsoleConnection": expect(117, first=UNKNOWN_PROPERTIES, last="UserNameControlId", searchable=3, resolved=5, protects=4),
    "ControlRConnection": expect(117, first=UNKNOWN_PROPERTIES, last="UserNameControlId", searchable=5, resolved=5, protects=3),
    "DeskRollConnection": expect(116, first=UNKNOWN_PROPERTIES, last="UserNameControlId", searchable=4, resolved=4, protects=3),
    # ---- end of the synchronizer, tool, ticketing and console records.
}

# The entry record is declared in groups; inside a group the keys are sorted
# alphabetically, ignoring case, except for the keys named below: "IsNew" and
# "IsNewAndNotDuplicate" follow "IsQuickConnect", and four families (with
# their flags) stand where the declaration puts them, outside the run.
CONNECTION = "Connection"
CONNECTION_GROUPS = [
    ("base member", 1),
    ("typing delay", 1),
    ("documentation", 7),
    ("shared session settings", 33),
    ("web browser", 3),
    ("display labels and status flags", 51),
    ("general members", 193),
    ("VPN and VNC settings", 7),
    ("type-family sub-records", 119),
    ("presence flags", 120),
]
CONNECTION_OUT_OF_ORDER = {
    "IsNew",
    "IsNewAndNotDuplicate",
    "Internal",
    "HasInternal",
    "KorvaneGateway",
    "HasKorvaneGateway",
    "KorvaneGatewayTunnel",
    "HasKorvaneGatewayTunnel",
    "Pellix",
    "HasPellix",
    "ZarvixPamDashboard",
    "HasZarvixPamDashboard",
}
# The one presence flag without a sub-record of its own.
CONNECTION_LONE_FLAG = "HasOfflineEmbeddedDataInfo"
CONNECTION_SEARCHABLE_KINDS = {"text": 134, "integer": 13, "real": 1, "date-time": 2, "text-list": 2, "untyped": 1}
CONNECTION_RESOLVED_KINDS = {"text": 113, "record": 120, "record-list": 2}
CONNECTION_SELF_LISTS = ["Children", "TemplateGroup"]

# Protected forms whose clear member is not their key without "Safe"; an
# empty name marks a protected form without a clear member (the e-mail
# passwords of a data entry exist only as "Email...EncryptedPassword").
PROTECTED_PARTNERS = {
    "DataEntryConnection": {
        "SafeCreditCard": "CreditCardNumber",
        "SafeCreditCardSC": "CreditCardSecurity",
        "EncryptedSecureNote": "SecureNoteRtf",
        "EmailIMAPEncryptedPassword": "",
        "EmailPOP3EncryptedPassword": "",
        "EmailSMTPEncryptedPassword": "",
    },
    "DataReportParameter": {"SafeParamDefault": "ParameterDefaultValue"},
    "CustomParameters": {"SafeParam%dDefault" % n: "Parameter%dDefaultValue" % n for n in range(1, 6)},
    "CmdConnection": {"SafeParam%dDefault" % n: "Parameter%dDefaultValue" % n for n in range(1, 6)},
    "WindowsTerminalContext": {"SafeParam%dDefault" % n: "Parameter%dDefaultValue" % n for n in range(1, 6)},
    # Protected forms of whole sub-records or lists: their clear member is no text.
    "ConnectionMetaInformation": {"SafePasswordHistory": ""},
    "PamConnection": {"SafeCertificateInfo": "", "SafeOtpSettings": ""},
    "LogMeInConnection": {"SafePasswordDashboard": "DashboardPassword"},
}
# Keys where "Safe" means a bank's safe-deposit box or a CyberArk safe: they
# hold no protected form.
NOT_PROTECTED = {
    "DataEntryConnection": ["SafeDepositAddress", "SafeDepositBoxNumber", "SafeDepositCustomerServiceNumber", "SafeDepositInstitution", "SafeDepositPasscode"],
    "CredentialsConnection": ["CyberArkSafeName", "CyberArkAimSafeName"],
    "CyberArkAccountConnection": ["SafeName"],
}
# Product names that contain "Safe": a protected form never takes its mark
# from inside them. (name, only at the start of a key)
SAFE_PRODUCT_NAMES = [("BeyondTrustPasswordSafe", False), ("MatesoPasswordSafe", False), ("OneIdentitySafeguard", False), ("PasswordSafe", True)]

# The two records with a text search of their own: every text, integer, real
# and date-time member takes part except the secrets listed here.
SEARCHABLE_SCALAR_KINDS = {"text", "integer", "real", "date-time"}
SEARCH_RULES = {
    "CredentialsConnection": {
        "kinds": {"text": 262, "integer": 10, "real": 1, "date-time": 1},
        "excluded": [
            "Password", "SafePassword", "PleasantPasswordServerPassword", "SafePleasantPasswordServerPassword",
            "SafeSecretServerPassword", "SafeSecretServerPrivateKeyModePassword", "SecretServerPassword",
            "SecretServerPrivateKeyModePassword", "SafeStickyPasswordPassword", "StickyPasswordPassword",
            "TeamPassPassword", "TeamPassSafePassword", "TopicusApplicationID", "TopicusSafeApplicationID",
            "SafeZohoVaultPassphrase", "SafeZohoVaultPassword", "ZohoVaultPassphrase", "ZohoVaultPassword",
            "RoboFormPassword", "SafeRoboFormPassword", "AzureKeyVaultClientSecret", "SafeAzureKeyVaultClientSecret",
            "BeyondTrustPasswordSafeApplicationAPIKey", "BeyondTrustPasswordSafePassword",
            "SafeBeyondTrustPasswordSafeApplicationAPIKey", "SafeBeyondTrustPasswordSafePassword",
            "BitwardenClientSecret", "BitwardenPassword", "BitwardenPrivateKeyModePassword",
            "SafeBitwardenClientSecret", "SafeBitwardenPassword", "SafeBitwardenPrivateKeyModePassword",
            "CentrifyPassword", "CentrifySafePassword", "CyberArkAimApplicationId", "CyberArkAimSafeApplicationId",
            "CyberArkPassword", "CyberArkSafePassword", "DashlanePassword", "SafeDashlanePassword", "KeePassPassword",
            "SafeKeePassPassword", "KeeperPassword", "SafeKeeperPassword", "LAPSHostPassword", "LAPSHostSafePassword",
            "LastPassPassword", "LastPassSafePassword", "MatesoPasswordSafePassword", "SafeMatesoPasswordSafePassword",
            "OnePasswordDatabasePassword", "OnePasswordDatabaseSafePassword", "OnePasswordSafeSecretKey",
            "OnePasswordSecretKey", "OnePasswordServiceAccountToken", "SafeOnePasswordServiceAccountToken",
            "PassboltUserPassphrase", "PassboltUserPrivateKey", "PassboltUserSafePassphrase",
            "PassboltUserSafePrivateKey", "PassPortalDuoMFABypassCode", "PassPortalOrganizationPassphrase",
            "PassPortalPassword", "SafePassPortalDuoMFABypassCode", "SafePassPortalOrganizationPassphrase",
            "SafePassPortalPassword", "PasswordDepotPassword", "PasswordDepotSafePassword", "PasswordstateAPIKey",
            "PasswordstateMFASecret", "PasswordstatePassword", "PasswordstateUserAPIKey", "SafePasswordstateAPIKey",
            "SafePasswordstateMFASecret", "SafePasswordstatePassword", "SafePasswordstateUserAPIKey",
            "HashiCorpVaultPassword", "HashiCorpVaultToken", "SafeHashiCorpVaultPassword", "SafeHashiCorpVaultToken",
            "HuduApiKey", "HuduSafeApiKey", "ITGlueApiKey", "ITGlueSafeApiKey", "ITPortalApiKey", "ITPortalSafeApiKey",
            "OneIdentitySafeguardPassword", "SafeOneIdentitySafeguardPassword", "PsonoApiKeyId",
            "PsonoApiKeyPrivateKey", "PsonoApiKeySecretKey", "PsonoSecretKey", "SafePsonoApiKeyId",
            "SafePsonoApiKeyPrivateKey", "SafePsonoApiKeySecretKey", "SafePsonoSecretKey", "RSASecurIDPin",
            "SafeRSASecurIDPin", "OTPKey", "SafeOTPKey", "PrivateKeyCertificateData", "PrivateKeyData",
            "PrivateKeyOverridePassword", "PrivateKeyPassPhrase", "SafePrivateKeyCertificateData",
            "SafePrivateKeyData", "SafePrivateKeyOverridePassword", "SafePrivateKeyPassPhrase", "APIKey", "SafeAPIKey",
            "ClientSecret", "SafeClientSecret", "ConnectionString", "SafeConnectionString", "JWTSecret", "JWTToken",
            "SafeJWTSecret", "SafeJWTToken", "PasskeyPrivateKey", "SafePasskeyPrivateKey", "PGPPassphrase",
            "PGPPrivateKey", "PGPPublicKey", "SafePGPPassphrase", "SafePGPPrivateKey", "SafePGPPublicKey",
            "SafeX509CertificatePassword", "SafeX509SmartcardPin", "X509CertificatePassword", "X509SmartcardPin",
            "ProtonPassExtraPassword", "ProtonPassPassword", "SafeProtonPassExtraPassword", "SafeProtonPassPassword",
            "LockSelfAuthToken", "LockSelfLsToken", "SafeLockSelfAuthToken", "SafeLockSelfLsToken", "ProxmoxPassword",
            "ProxmoxToken", "SafeProxmoxPassword", "SafeProxmoxToken",
        ],
    },
    "DataEntryConnection": {
        "kinds": {"text": 180, "integer": 13, "date-time": 16},
        "excluded": [
            "ApplicationSendKeyPassword", "SafeApplicationSendKeyPassword", "BankPin", "SafeBankPin",
            "SafeDepositBoxNumber", "SafeDepositPasscode", "SafeSafeDepositBoxNumber", "SafeSafeDepositPasscode",
            "CreditCardNumber", "CreditCardPassword", "CreditCardPin", "CreditCardSecureCode", "CreditCardSecurity",
            "CreditCardVerifiedBy", "SafeCreditCard", "SafeCreditCardPassword", "SafeCreditCardPin",
            "SafeCreditCardSC", "SafeCreditCardSecureCode", "SafeCreditCardVerifiedBy", "EmailIMAPEncryptedPassword",
            "EmailIMAPPassword", "EmailPOP3EncryptedPassword", "EmailPOP3Password", "EmailSMTPEncryptedPassword",
            "EmailSMTPPassword", "PassportNumber", "SafePassportNumber", "EncryptedSecureNote", "SecureNoteRtf",
            "SafeSecurityAnswer1", "SafeSecurityAnswer2", "SafeSecurityAnswer3", "SafeSecurityAnswer4",
            "SafeSecurityAnswer5", "SecurityAnswer1", "SecurityAnswer2", "SecurityAnswer3", "SecurityAnswer4",
            "SecurityAnswer5", "SafeSoftwareSerials", "SoftwareSerials", "SafeWalletDriverLicense",
            "SafeWalletSocialSecurityNumber", "WalletDriverLicense", "WalletSocialSecurityNumber", "SafeWebOTPKey",
            "SafeWebPassword", "WebOTPKey", "WebPassword", "SafeWifiAttachedStoragePassword",
            "SafeWifiBaseStationPassword", "SafeWifiWirelessNetworkPassword", "WifiAttachedStoragePassword",
            "WifiBaseStationPassword", "WifiWirelessNetworkPassword", "Password", "SafePassword",
        ],
    },
}
# Protected members whose clear member is in the same record.
# Protected members whose clear member is in the same record (the data entry's
# 29 protected members include the three e-mail passwords, which have none).
PROTECTED_PAIRS = {"CredentialsConnection": 71, "DataEntryConnection": 26}
# The resolved copy carries every text, sub-record and list of records of these
# records except the identifiers named here.
RESOLVED_ALL_BUT = {"CredentialsConnection": [], "DataEntryConnection": ["CredentialConnectionID", "PersonalConnectionID"]}
# The data-entry members stand in groups, one per kind of data entry; inside a
# group the keys are sorted alphabetically, ignoring case.
DATA_ENTRY = "DataEntryConnection"
DATA_ENTRY_GROUPS = [1, 21, 12, 7, 26, 1, 13, 1, 26, 18, 11, 4, 10, 5, 15, 20, 11, 13, 90, 14, 36]


def render_record(record):
    """The committed layout of a record file: one member per line, so that a
    change to one member reads as a one-line diff."""
    lines = ["{"]
    for key in RECORD_KEYS[:-1]:
        lines.append("  %s: %s," % (json.dumps(key), json.dumps(record[key], ensure_ascii=False)))
    lines.append('  "members": [')
    members = ["    " + json.dumps(m, ensure_ascii=False) for m in record["members"]]
    lines.append(",\n".join(members))
    lines += ["  ]", "}"]
    return "\n".join(lines) + "\n"


def render_pending(pending):
    items = ",\n".join("    " + json.dumps(p, ensure_ascii=False) for p in pending["pending"])
    return '{\n  "pending": [\n' + items + "\n  ]\n}\n"


def check_record_member_shape(c, where, member):
    if not c.check(isinstance(member, dict), where + ": a member must be an object"):
        return False
    keys = list(member)
    unknown = [k for k in keys if k not in MEMBER_KEY_ORDER]
    if not c.check(not unknown, where + ": unknown member keys " + ", ".join(unknown)):
        return False
    missing = [k for k in REQUIRED_MEMBER_KEYS if k not in member]
    if not c.check(not missing, where + ": missing member keys " + ", ".join(missing)):
        return False
    c.check(keys == [k for k in MEMBER_KEY_ORDER if k in member], where + ": member keys must be in the order " + ", ".join(MEMBER_KEY_ORDER))
    key, name, kind = member["key"], member["member"], member["kind"]
    if not c.check(isinstance(key, str) and IDENTIFIER.match(key), where + ": bad key %r" % (key,)):
        return False
    if not c.check(isinstance(name, str) and IDENTIFIER.match(name), where + ": bad member name %r" % (name,)):
        return False
    if not c.check(kind in KINDS, where + ": unknown kind %r" % (kind,)):
        return False
    for flag in FLAG_KEYS:
        if flag in member:
            c.check(member[flag] is True, where + ": %s is written only as true" % flag)
    if "type" in member:
        c.check(isinstance(member["type"], str) and IDENTIFIER.match(member["type"]), where + ": bad type %r" % (member["type"],))
    if "protects" in member:
        # An empty name: a protected form without a clear member.
        c.check(isinstance(member["protects"], str) and (member["protects"] == "" or IDENTIFIER.match(member["protects"])), where + ": bad protects %r" % (member["protects"],))
    return True


def check_record_member(c, record_name, member, enums, known_records):
    where = "%s.%s" % (record_name, member["key"])
    key, name, kind = member["key"], member["member"], member["kind"]

    typed = kind in ENUM_KINDS or kind in RECORD_KINDS
    if typed:
        if c.check("type" in member, where + ": kind %s needs a type" % kind):
            type_name = member["type"]
            if kind in ENUM_KINDS:
                enum = enums.get(type_name)
                if c.check(enum is not None, where + ": unknown enumeration %s" % type_name):
                    c.check(enum["json"] != "none", where + ": enumeration %s never travels in JSON" % type_name)
            else:
                c.check(type_name in known_records, where + ": unknown record %s (neither a record file nor pending)" % type_name)
    else:
        c.check("type" not in member, where + ": kind %s takes no type" % kind)

    if member.get("nameException"):
        c.check(name != member_name_for(key), where + ": nameException on a name that follows the rule")
    else:
        c.check(name == member_name_for(key), where + ": member name %s, the rule gives %s" % (name, member_name_for(key)))
    c.check(name not in RESERVED_MEMBER_NAMES, where + ": member name %s is taken by the record base class" % name)

    if member.get("searchable"):
        c.check(kind in SEARCHABLE_KINDS, where + ": a %s member cannot be searched" % kind)
    if member.get("resolved"):
        c.check(kind in RESOLVED_KINDS, where + ": a resolved copy carries no %s member" % kind)

    # A protected form sits under the clear key with "Safe" put in front of it
    # or after a provider's name; the clear key is the same key without it,
    # except for the few pairs named in PROTECTED_PARTNERS.
    partners = PROTECTED_PARTNERS.get(record_name, {})
    not_protected = NOT_PROTECTED.get(record_name, [])
    if "protects" in member:
        clear = member["protects"]
        c.check(kind == "text", where + ": a protected form is text")
        c.check(key not in not_protected, where + ": holds no protected form and must not protect a member")
        if key in partners:
            c.check(clear == partners[key], where + ": protects %s, expected %s" % (clear, partners[key]))
        elif c.check(SAFE in key, where + ": protects on a key without %s" % SAFE):
            c.check(clear == key.replace(SAFE, "", 1), where + ": protects %s, expected %s" % (clear, key.replace(SAFE, "", 1)))
            for product, at_start in SAFE_PRODUCT_NAMES:
                if (key.startswith(product) if at_start else product in key):
                    c.check(clear.startswith(product) if at_start else product in clear, where + ": the %s of the product name %s is no protection mark" % (SAFE, product))
    elif key in partners:
        c.fault(where + ": a protected form must say which member it protects")
    elif kind == "text" and key.startswith(SAFE) and key[len(SAFE):][:1].isupper() and key not in not_protected:
        c.fault(where + ": a text key beginning with %s must say which member it protects" % SAFE)


def check_record(c, record, enums, known_records):
    name = record.get("name") if isinstance(record, dict) else None
    if not c.check(isinstance(name, str) and IDENTIFIER.match(name or ""), "bad record name %r" % (name,)):
        return False
    if not c.check(list(record) == RECORD_KEYS, name + ": keys must be " + ", ".join(RECORD_KEYS)):
        return False
    base = record["base"]
    c.check(base in (BASE_CONNECTION, None), name + ": base must be %s or null" % BASE_CONNECTION)
    members = record["members"]
    if not c.check(isinstance(members, list) and members, name + ": members must be a non-empty array"):
        return False
    if not all([check_record_member_shape(c, "%s[%d]" % (name, i), m) for i, m in enumerate(members)]):
        return False
    for m in members:
        check_record_member(c, name, m, enums, known_records)

    keys = [m["key"] for m in members]
    names = [m["member"] for m in members]
    for duplicate in sorted({n for n in names if names.count(n) > 1}):
        c.fault("%s: member name %s occurs more than once" % (name, duplicate))
    # The reader looks a key up with its first letter upper-cased, then
    # lower-cased; two keys that meet in either spelling read the same value.
    clashes = {}
    for form in (0, 1):
        spelt = [first_letter_forms(k)[form] for k in keys]
        for duplicate in sorted({s for s in spelt if spelt.count(s) > 1}):
            clashing = tuple(k for k, s in zip(keys, spelt) if s == duplicate)
            clashes.setdefault(clashing, duplicate)
    for clashing, spelling in clashes.items():
        c.fault("%s: keys %s collide as %s" % (name, ", ".join(clashing), spelling))
    cpp_names = [cpp_name(n) for n in names]
    c.check(len(set(cpp_names)) == len(set(names)), name + ": member names collide once keywords are renamed")

    by_key = {m["key"]: m for m in members}
    unknown = [m for m in members if m["key"] == UNKNOWN_PROPERTIES]
    for m in unknown:
        c.check(m["kind"] == "untyped-list", name + ": UnknownProperties must be an untyped-list")
    if base == BASE_CONNECTION:
        c.check(keys[0] == UNKNOWN_PROPERTIES, name + ": a %s record has UnknownProperties first" % BASE_CONNECTION)
    for m in members:
        partner = by_key.get(m.get("protects"))
        if partner is not None:
            c.check(partner["kind"] == "text", "%s.%s: the clear member %s must be text" % (name, m["key"], partner["key"]))

    derives = record["derivesFrom"]
    if derives is not None:
        parent = known_records.get(derives)
        if c.check(isinstance(parent, dict), name + ": derivesFrom names no record file: %r" % (derives,)):
            c.check(derives != name, name + ": a record cannot derive from itself")
            c.check(base == parent["base"], name + ": derives from %s, whose base differs" % derives)
            # The derived record's list is complete: it holds every member of
            # its parent, alike and in the same order, except that a member it
            # redeclares leaves the parent's run and stands in its own run,
            # after every member it inherits unchanged.
            described = [(m["key"], m["member"], m["kind"], m.get("type")) for m in members]
            inherited = [(m["key"], m["member"], m["kind"], m.get("type")) for m in parent["members"]]
            parent_keys = {m[0] for m in inherited}
            own_run = next((i for i, m in enumerate(described) if m[0] not in parent_keys), len(described))
            run = iter(described[:own_run])
            redeclared = set(described[own_run:])
            c.check(
                all(m in redeclared or m in run for m in inherited),
                name + ": must hold every member of %s, alike and in its order" % derives,
            )
    return True


def check_expectations(c, record, expected):
    name = record["name"]
    members = record["members"]
    keys = [m["key"] for m in members]
    c.check(len(members) == expected["members"], "%s: %d members, expected %d" % (name, len(members), expected["members"]))
    if expected["first"] is not None:
        c.check(keys[0] == expected["first"], "%s: first key %s, expected %s" % (name, keys[0], expected["first"]))
    if expected["last"] is not None:
        c.check(keys[-1] == expected["last"], "%s: last key %s, expected %s" % (name, keys[-1], expected["last"]))
    for key, position in expected["at"].items():
        found = keys.index(key) + 1 if key in keys else None
        c.check(found == position, "%s: %s at position %s, expected %d" % (name, key, found, position))
    tail = expected["tail"]
    if tail:
        c.check(keys[-len(tail):] == tail, "%s: last keys %s, expected %s" % (name, ", ".join(keys[-len(tail):]), ", ".join(tail)))
    if expected["kinds"] is not None:
        found = {}
        for m in members:
            found[m["kind"]] = found.get(m["kind"], 0) + 1
        c.check(found == expected["kinds"], "%s: members by kind %s, expected %s" % (name, sorted(found.items()), sorted(expected["kinds"].items())))
    for flag in ("searchable", "resolved", "protects"):
        count = sum(1 for m in members if (flag in m if flag == "protects" else m.get(flag)))
        c.check(count == expected[flag], "%s: %d members with %s, expected %d" % (name, count, flag, expected[flag]))


def check_connection(c, record):
    members = record["members"]
    keys = [m["key"] for m in members]
    if not c.check(len(members) == sum(size for _, size in CONNECTION_GROUPS), "Connection: member groups do not cover the record"):
        return
    start = 0
    groups = {}
    for group, size in CONNECTION_GROUPS:
        in_group = keys[start:start + size]
        groups[group] = members[start:start + size]
        ordered = [k for k in in_group if k not in CONNECTION_OUT_OF_ORDER]
        c.check(ordered == sorted(ordered, key=str.lower), "Connection: the %s (positions %d to %d) are not in alphabetical order" % (group, start + 1, start + size))
        start += size

    families = groups["type-family sub-records"]
    flags = groups["presence flags"]
    c.check(all(m["kind"] == "record" for m in families), "Connection: every type-family member is a sub-record")
    c.check(all(m["kind"] == "boolean" for m in flags), "Connection: every presence flag is a boolean")
    expected_flags = ["Has" + m["key"] for m in families]
    flag_keys = [m["key"] for m in flags if m["key"] != CONNECTION_LONE_FLAG]
    c.check(flag_keys == expected_flags, "Connection: the presence flags must follow the sub-records one for one, in the same order")

    by_key = {m["key"]: m for m in members}
    for key in CONNECTION_SELF_LISTS:
        m = by_key.get(key)
        c.check(m is not None and m["kind"] == "record-list" and m.get("type") == CONNECTION, "Connection: %s must be a record-list of Connection" % key)

    for flag, kinds in (("searchable", CONNECTION_SEARCHABLE_KINDS), ("resolved", CONNECTION_RESOLVED_KINDS)):
        found = {}
        for m in members:
            if m.get(flag):
                found[m["kind"]] = found.get(m["kind"], 0) + 1
        c.check(found == kinds, "Connection: %s members by kind %s, expected %s" % (flag, sorted(found.items()), sorted(kinds.items())))
    unsearched = [m["key"] for m in members if m["kind"] == "text" and not m.get("searchable")]
    c.check(not unsearched, "Connection: text members left out of the search: " + ", ".join(unsearched))


def check_search_and_pairs(c, record):
    name = record["name"]
    members = record["members"]
    keys = {m["key"]: m for m in members}
    rules = SEARCH_RULES.get(name)
    if rules is not None:
        excluded = set(rules["excluded"])
        for key in rules["excluded"]:
            m = keys.get(key)
            c.check(m is not None and m["kind"] == "text", "%s: excluded from the search: %s is no text member" % (name, key))
        found = {}
        for m in members:
            expected = m["kind"] in SEARCHABLE_SCALAR_KINDS and m["key"] not in excluded
            if bool(m.get("searchable")) != expected:
                c.fault("%s.%s: searchable must be %s" % (name, m["key"], str(expected).lower()))
            if m.get("searchable"):
                found[m["kind"]] = found.get(m["kind"], 0) + 1
        c.check(found == rules["kinds"], "%s: searchable members by kind %s, expected %s" % (name, sorted(found.items()), sorted(rules["kinds"].items())))
    if name in PROTECTED_PAIRS:
        pairs = sum(1 for m in members if m.get("protects") in keys)
        c.check(pairs == PROTECTED_PAIRS[name], "%s: %d protected members with their clear member, expected %d" % (name, pairs, PROTECTED_PAIRS[name]))
    if name in RESOLVED_ALL_BUT:
        left_out = set(RESOLVED_ALL_BUT[name])
        for m in members:
            expected = (m["kind"] == "text" and m["key"] not in left_out) or m["kind"] in RECORD_KINDS
            if bool(m.get("resolved")) != expected:
                c.fault("%s.%s: resolved must be %s" % (name, m["key"], str(expected).lower()))


def check_data_entry_groups(c, record):
    keys = [m["key"] for m in record["members"]][1:]
    if not c.check(len(keys) == sum(DATA_ENTRY_GROUPS), "%s: member groups do not cover the record" % DATA_ENTRY):
        return
    start = 0
    for size in DATA_ENTRY_GROUPS:
        group = keys[start:start + size]
        c.check(group == sorted(group, key=str.lower), "%s: the group at positions %d to %d is not in alphabetical order" % (DATA_ENTRY, start + 2, start + size + 1))
        start += size


def validate_records(enum_data, records, pending):
    """records: name -> record object; pending: the pending_records object."""
    c = Checker()
    enums = {e["name"]: e for e in enum_data["enumerations"]}

    if not c.check(isinstance(pending, dict) and list(pending) == ["pending"] and isinstance(pending["pending"], list), 'pending_records.json must be {"pending": [...]}'):
        return c.faults
    pending_names = pending["pending"]
    if not c.check(all(isinstance(p, str) and IDENTIFIER.match(p) for p in pending_names), "pending names must be identifiers"):
        return c.faults
    c.check(pending_names == sorted(set(pending_names)), "pending names must be sorted and unique")
    for p in pending_names:
        c.check(p not in records, "pending record %s has a record file" % p)
        c.check(p not in enums, "pending record %s is the name of an enumeration" % p)

    known_records = dict(records)
    for p in pending_names:
        known_records.setdefault(p, None)
    well_formed = [r for r in records.values() if check_record(c, r, enums, known_records)]
    if len(well_formed) != len(records):
        return c.faults
    for name in records:
        c.check(name not in enums, "record %s has the name of an enumeration" % name)

    referenced = {m["type"] for r in records.values() for m in r["members"] if m["kind"] in RECORD_KINDS}
    for p in pending_names:
        c.check(p in referenced, "pending record %s is named by no member" % p)

    for name, record in records.items():
        expected = RECORDS.get(name)
        if c.check(expected is not None, "%s: no expected counts for this record in validate.py" % name):
            check_expectations(c, record, expected)
    for name in RECORDS:
        c.check(name in records, "missing record file %s.json" % name)
    if CONNECTION in records:
        check_connection(c, records[CONNECTION])
    for name, record in records.items():
        check_search_and_pairs(c, record)
    if DATA_ENTRY in records:
        check_data_entry_groups(c, records[DATA_ENTRY])
    return c.faults


# ---------------------------------------------------------------------------
# Loading and the command line


class LoadError(Exception):
    pass


def load_json(path):
    try:
        text = path.read_text(encoding="utf-8")
        return text, json.loads(text, object_pairs_hook=no_duplicate_keys)
    except (OSError, ValueError) as error:
        raise LoadError("%s: %s" % (path, error))


def load_schema(folder):
    """Returns (enumerations, records, pending, layout faults)."""
    _, enum_data = load_json(folder / "enumerations.json")
    layout = []
    records = {}
    record_folder = folder / "records"
    for path in sorted(record_folder.glob("*.json")):
        text, record = load_json(path)
        name = record.get("name") if isinstance(record, dict) else None
        if name != path.stem:
            layout.append("%s: the record's name must be the file's name, %s" % (path, path.stem))
        if isinstance(record, dict) and list(record) == RECORD_KEYS and isinstance(record["members"], list) and text != render_record(record):
            layout.append("%s: not in the committed layout (2-space indent, one member per line, trailing newline)" % path)
        records[path.stem] = record
    text, pending = load_json(folder / "pending_records.json")
    if isinstance(pending, dict) and list(pending) == ["pending"] and isinstance(pending["pending"], list) and text != render_pending(pending):
        layout.append("%s: not in the committed layout (one name per line)" % (folder / "pending_records.json"))
    return enum_data, records, pending, layout


def validate_schema(enum_data, records, pending):
    faults = validate_enumerations(enum_data)
    if faults:
        return faults
    return validate_records(enum_data, records, pending)


def self_test(enum_data, records, pending):
    """Breaks copies of the data and expects each to be refused for the
    right reason. Returns the failures of the self-test itself."""

    def connection_member(records, key):
        return next(m for m in records[CONNECTION]["members"] if m["key"] == key)

    def drop_member(records, pending):
        records[CONNECTION]["members"].pop(3)

    def colliding_key(records, pending):
        records["HostConnection"]["members"].append({"key": "iP", "member": "iP", "kind": "text"})

    def unknown_type(records, pending):
        connection_member(records, "HostOTP")["type"] = "NoSuchRecord"

    def bad_name(records, pending):
        connection_member(records, "IPAddressLabel")["member"] = "iPAddressLabel"

    def stray_pending(records, pending):
        pending["pending"].append("ZzzNeverNamed")

    def member_of(records, name, key):
        return next(m for m in records[name]["members"] if m["key"] == key)

    def secret_searched(records, pending):
        member_of(records, "CredentialsConnection", "Password")["searchable"] = True

    def deposit_box_protected(records, pending):
        member = member_of(records, "DataEntryConnection", "SafeDepositAddress")
        member.pop("searchable", None)
        member["protects"] = "DepositAddress"

    def product_name_split(records, pending):
        member_of(records, "CredentialsConnection", "BeyondTrustPasswordSafePassword")["protects"] = "BeyondTrustPasswordPassword"

    def wrong_partner(records, pending):
        member_of(records, "DataEntryConnection", "SafeCreditCard")["protects"] = "CreditCard"

    def derived_incomplete(records, pending):
        records["ContactLinkHistory"]["members"].pop(0)

    def derived_reordered(records, pending):
        members = records["TerminalConnectionMac"]["members"]
        members[1], members[2] = members[2], members[1]

    def kind_changed(records, pending):
        member_of(records, "ConnectionLogEntity", "Cost")["kind"] = "integer"

    def data_entry_out_of_order(records, pending):
        members = records["DataEntryConnection"]["members"]
        members[3], members[4] = members[4], members[3]

    cases = [
        (drop_member, "members, expected 535"),
        (colliding_key, "collide as IP"),
        (unknown_type, "unknown record NoSuchRecord"),
        (bad_name, "the rule gives ipAddressLabel"),
        (stray_pending, "ZzzNeverNamed is named by no member"),
        (secret_searched, "CredentialsConnection.Password: searchable must be false"),
        (deposit_box_protected, "SafeDepositAddress: holds no protected form"),
        (product_name_split, "product name BeyondTrustPasswordSafe"),
        (wrong_partner, "protects CreditCard, expected CreditCardNumber"),
        (derived_incomplete, "must hold every member of ContactLinkItem"),
        (derived_reordered, "must hold every member of TerminalConnection"),
        (data_entry_out_of_order, "positions 3 to 23 is not in alphabetical order"),
        (kind_changed, "ConnectionLogEntity: members by kind"),
    ]
    failures = []
    for mutate, expected in cases:
        broken_records = copy.deepcopy(records)
        broken_pending = copy.deepcopy(pending)
        mutate(broken_records, broken_pending)
        faults = validate_schema(enum_data, broken_records, broken_pending)
        if not any(expected in f for f in faults):
            failures.append("self-test %s: expected a fault containing %r, got %s" % (mutate.__name__, expected, faults or "none"))
    return failures


def main(argv):
    args = [a for a in argv[1:] if a != "--self-test"]
    run_self_test = "--self-test" in argv[1:]
    folder = Path(args[0]) if args else Path(__file__).resolve().parent
    try:
        enum_data, records, pending, faults = load_schema(folder)
    except LoadError as error:
        print(error, file=sys.stderr)
        return 1
    faults = faults + [str(folder) + ": " + f for f in validate_schema(enum_data, records, pending)]
    if run_self_test and not faults:
        faults += self_test(enum_data, records, pending)
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        return 1
    enums = enum_data["enumerations"]
    print(
        "%s: %d enumerations (%d of the entry schema, %d members), %d records (%d members), %d pending records: valid%s"
        % (
            folder,
            len(enums),
            sum(e["entrySchema"] for e in enums),
            sum(len(e["members"]) for e in enums),
            len(records),
            sum(len(r["members"]) for r in records.values()),
            len(pending["pending"]),
            ", self-test passed" if run_self_test else "",
        )
    )
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
