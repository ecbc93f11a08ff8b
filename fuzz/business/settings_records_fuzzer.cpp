// The Pellix settings, sign-in, template, message, dashboard, gateway and
// region records read what servers send: any text either reads or raises the
// records' own error, and whatever reads can be written back.
#include "runtime/bounded_json.h"
#include "runtime/error_sink.h"
#include "shared/core/business/api/message_records.h"
#include "shared/core/business/api/password_template.h"
#include "shared/core/business/api/server_configurations.h"
#include "shared/core/business/api/system_settings.h"
#include "shared/core/models/business/dashboard_records.h"
#include "shared/core/models/business/gateway_records.h"
#include "shared/core/models/cloud/cloud_records.h"
#include "shared/core/models/record_json.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void ignoreMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

template <typename R>
void readAndWrite(const nlohmann::json& value) {
    try {
        const R record = R::fromJson(value);
        (void)korvane::json::dump(record.toJson());
    } catch (const korvane::RecordTypeError&) {
        // The records' own refusal of a malformed document.
    }
}

}  // namespace

// Skipped list elements are logged on purpose; keep them off the fuzzer's output.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    korvane::setErrorSink([](std::string_view) {});
    qInstallMessageHandler(ignoreMessage);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value = korvane::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value) {
        return 0;
    }
    using namespace korvane::business;
    readAndWrite<SystemSettings>(*value);
    readAndWrite<ServerConfigurations>(*value);
    readAndWrite<AuthenticationResult>(*value);
    readAndWrite<PasswordTemplate>(*value);
    readAndWrite<Message>(*value);
    readAndWrite<EmergencyKey>(*value);
    readAndWrite<UserDashboard>(*value);
    readAndWrite<DashboardWidget>(*value);
    readAndWrite<DashboardWidgetConfigurationModel>(*value);
    readAndWrite<Gateway>(*value);
    readAndWrite<GatewaySessionResult>(*value);
    readAndWrite<GatewayPrivateKey>(*value);
    readAndWrite<korvane::cloud::Region>(*value);
    readAndWrite<korvane::cloud::PellixQuenbyCreateResponse>(*value);
    (void)korvane::json::dump(PasswordTemplateParameters::fromPreferenceJson(*value).toPreferenceJson());
    return 0;
}
