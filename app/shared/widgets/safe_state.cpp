#include "shared/widgets/safe_state.h"

#include <QDebug>
#include <QString>

namespace korvane {

namespace detail {

void reportUpdateAfterUnmount(const std::string& viewTypeName) {
    qDebug().noquote() << QStringLiteral("\u26A0\uFE0F Attempted to call `setState()` after unmounting: ") +
                              QString::fromStdString(viewTypeName);
}

}  // namespace detail

SafeConsumerMixin::SafeConsumerMixin(ProviderContainer* container, std::string viewTypeName)
    : state(std::make_shared<detail::MountState>()) {
    state->container = container;
    state->viewTypeName = std::move(viewTypeName);
}

SafeConsumerMixin::~SafeConsumerMixin() {
    state->mounted = false;
}

}  // namespace korvane
