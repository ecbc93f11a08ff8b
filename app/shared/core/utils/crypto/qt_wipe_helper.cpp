#include "shared/core/utils/crypto/qt_wipe_helper.h"

#include "secret_bytes.h"

#include <QByteArray>
#include <QString>

namespace korvane {

void wipeQByteArray(QByteArray& bytes) noexcept {
    if (!bytes.isDetached()) {
        return;
    }
    wipeBytes(bytes.data(), static_cast<std::size_t>(bytes.size()));
    bytes.resize(0);
}

void wipeQString(QString& text) noexcept {
    if (!text.isDetached()) {
        return;
    }
    wipeBytes(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    text.resize(0);
}

}  // namespace korvane
