#pragma once

// The JSON text writer of the records, shared by Record and the by-name
// access. Output is compact and byte-identical to what nlohmann::json dumps
// for the same value (invalid UTF-8 becomes U+FFFD, as with its replace
// handler).

#include "shared/core/models/schema/record.h"

#include <string>
#include <string_view>

namespace korvane::schema {

void writeRecordText(std::string& out, const Record& record);
void writeMemberValue(std::string& out, const MemberInfo& member, const SlotValue& value);
void writeJsonString(std::string& out, std::string_view text);
void writeJsonDouble(std::string& out, double value);

}  // namespace korvane::schema
