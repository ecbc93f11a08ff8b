#include "shared/core/utils/environment/cloud_url_extension.h"

#include "runtime/ascii.h"
#include "shared/core/utils/environment/environment_preferences.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <optional>

namespace korvane {

namespace {

constexpr std::array<std::string_view, 3> makerDomains = {CloudDomains::production, CloudDomains::staging,
                                                          CloudDomains::corporate};

// "^https?:?/+", any letter case.
std::string_view withoutLooseScheme(std::string_view text) {
    std::size_t i = 0;
    if (!ascii::startsWithIgnoreCase(text, "http")) {
        return text;
    }
    i = 4;
    if (i < text.size() && ascii::toLower(text[i]) == 's') {
        ++i;
    }
    if (i < text.size() && text[i] == ':') {
        ++i;
    }
    if (i >= text.size() || text[i] != '/') {
        return text;
    }
    while (i < text.size() && text[i] == '/') {
        ++i;
    }
    return text.substr(i);
}

std::optional<QUrl> parsed(const std::string& text) {
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    if (!url.isValid()) {
        return std::nullopt;
    }
    return url;
}

QString apexDomain(const QString& host) {
    const auto labels = host.split(QLatin1Char('.'));
    if (labels.size() < 2) {
        return host;
    }
    return labels[labels.size() - 2] + QLatin1Char('.') + labels.back();
}

int effectivePort(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    const int fallback = scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : 0;
    return url.port(fallback);
}

}  // namespace

std::string CloudUrlExtension::toCloudUrl(std::string_view address, bool useStaging) {
    // Surrounding blanks are dropped first: pasted addresses often carry them,
    // and a blank before "https://" must not turn the address into a tenant.
    address = ascii::trim(address);
    if (ascii::startsWithIgnoreCase(address, "http://") || ascii::startsWithIgnoreCase(address, "https://")) {
        if (!address.empty() && address.back() == '/') {
            address.remove_suffix(1);
        }
        return std::string(address);
    }
    std::string_view rest = withoutLooseScheme(address);
    while (!rest.empty() && rest.back() == '/') {
        rest.remove_suffix(1);
    }
    rest = ascii::trim(rest);
    if (rest.empty()) {
        return {};
    }
    const std::string lowered = ascii::toLower(rest);
    for (const auto domain : makerDomains) {
        if (lowered.find("." + std::string(domain)) != std::string::npos) {
            return "https://" + std::string(rest);
        }
    }
    const auto domain = useStaging ? CloudDomains::staging : CloudDomains::production;
    return "https://" + std::string(rest) + "." + std::string(domain);
}

std::string CloudUrlExtension::toCloudUrl(std::string_view address, const EnvironmentPreferences& preferences) {
    return toCloudUrl(address, preferences.useDev());
}

bool CloudUrlExtension::isSafeCloudMigrationTargetFrom(std::string_view proposed, std::string_view current,
                                                       bool useStaging) {
    const auto target = parsed(toCloudUrl(proposed, useStaging));
    const auto source = parsed(toCloudUrl(current, useStaging));
    if (!target || !source) {
        return false;
    }
    if (target->scheme().toLower() != QLatin1String("https") || !target->userInfo().isEmpty()) {
        return false;
    }
    const QString targetHost = target->host(QUrl::FullyEncoded).toLower();
    const QString sourceHost = source->host(QUrl::FullyEncoded).toLower();
    if (targetHost.isEmpty() || sourceHost.isEmpty()) {
        return false;
    }
    const QString sourceApex = apexDomain(sourceHost);
    for (const auto domain : makerDomains) {
        if (sourceApex == QLatin1String(domain.data(), static_cast<qsizetype>(domain.size()))) {
            return apexDomain(targetHost) == sourceApex;
        }
    }
    return targetHost == sourceHost && effectivePort(*target) == effectivePort(*source);
}

bool CloudUrlExtension::isSafeCloudMigrationTargetFrom(std::string_view proposed, std::string_view current,
                                                       const EnvironmentPreferences& preferences) {
    return isSafeCloudMigrationTargetFrom(proposed, current, preferences.useDev());
}

bool CloudUrlExtension::hasEmptyCloudTenant(std::string_view address) {
    const auto url = parsed(std::string(address));
    if (!url) {
        return false;
    }
    const auto segments = url->path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return !segments.isEmpty() && segments.back() == QLatin1String("00000000-0000-0000-0000-000000000000");
}

}  // namespace korvane
