#pragma once

// The acceptance tests of every import format, in detection order. Each is a
// quick look at the text that never fails; the parsers' accepts() and the
// registry use them. "L" below is the text's first line lower-cased, not
// trimmed (a carriage return and a leading byte-order mark stay in it, so a
// mark defeats the begins-with tests).

#include "shared/core/services/import/models/import_parser.h"

namespace korvane::import::detection {

bool tessaryPellixEncryptedJson(const ImportContent& content);  // 1
bool tessaryPellixJson(const ImportContent& content);           // 2 and 3
bool orvxJson(const ImportContent& content);                    // 4
bool passwordSafe(const ImportContent& content);                // 5
bool bitwardenCsv(const ImportContent& content);                // 6
bool keepassCsv(const ImportContent& content);                  // 7
bool keeperCsv(const ImportContent& content);                   // 8
bool nordpass(const ImportContent& content);                    // 9
bool roboform(const ImportContent& content);                    // 10
bool firefox(const ImportContent& content);                     // 11
bool dashlaneCsv(const ImportContent& content);                 // 12
bool lastpass(const ImportContent& content);                    // 13
bool onePasswordCsv(const ImportContent& content);              // 14
bool googleCsv(const ImportContent& content);                   // 15 and 16
bool onePassword1Pux(const ImportContent& content);             // 17
bool onePassword1Pif(const ImportContent& content);             // 18
bool dashlaneJson(const ImportContent& content);                // 19
bool keeperJson(const ImportContent& content);                  // 20
bool bitwardenJson(const ImportContent& content);               // 21
bool orvxXml(const ImportContent& content);                     // 22
bool keepassXml(const ImportContent& content);                  // 23

}  // namespace korvane::import::detection
