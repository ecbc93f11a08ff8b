#include "shared/helpers/files/file_helper.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Whatever the name, the sanitised form is one plain segment: non-empty, no
// separator, no leading dot, no control character, at most 255 UTF-8 bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    (void)korvane::FileHelper::getFileType(raw);

    const QString name = QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
    const QString clean = korvane::FileHelper::sanitizeFileName(name);
    const bool bad = clean.isEmpty() || clean.contains(QLatin1Char('/')) || clean.contains(QLatin1Char('\\')) ||
                     clean.startsWith(QLatin1Char('.')) || clean.toUtf8().size() > 255;
    if (bad) {
        std::abort();
    }
    for (const QChar c : clean) {
        if (c.category() == QChar::Other_Control) {
            std::abort();
        }
    }
    return 0;
}
