#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace korvane::business {

// Names one entry right for a permission test; never stored.
enum class EntryPermissionType : std::int64_t {
    ViewEntries = 0,
    AddEntries = 1,
    EditEntries = 2,
    DeleteEntries = 3,
    ExecuteEntries = 4,
    ViewPassword = 5,
    ViewPasswordHistory = 6,
    ManageAttachments = 7,
    ManageDocumentation = 8,
    ViewEntryLogs = 9,
    ViewEntryHistory = 10,
    ViewSensitive = 11,
    ViewSensitiveHistory = 12,
    ForceCheckin = 13,
    ApproveCheckout = 14,
    TemporaryAccessApprover = 15,
    ViewRecordings = 16,
    EditVPNSSHGatewayConfiguration = 17,
    EditSessionRecordingConfiguration = 18,
};

inline constexpr std::size_t entryPermissionTypeCount = 19;

// "EntryPermissionType.ViewEntries".
std::string_view toString(EntryPermissionType value);

}  // namespace korvane::business
