#pragma once

// Wiping Qt's containers when they held a secret (a key text on its way
// through QString, decrypted text being repaired). Built on the wipe of
// SecretBytes; std::string and plain memory use wipeString and wipeBytes from
// secret_bytes.h directly.

class QByteArray;
class QString;

namespace korvane {

// Zeroes the bytes (the UTF-16 units) and leaves the container empty with its
// allocation kept. Only a container that owns its data alone is wiped: a
// shared or borrowed buffer (implicit sharing, fromRawData) still belongs to
// others, and taking a private copy just to wipe it would add a copy.
void wipeQByteArray(QByteArray& bytes) noexcept;
void wipeQString(QString& text) noexcept;

}  // namespace korvane
