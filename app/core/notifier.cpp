#include "core/notifier.h"

namespace korvane {

NotifierBase::~NotifierBase() = default;

}  // namespace korvane
