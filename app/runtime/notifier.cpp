#include "runtime/notifier.h"

namespace korvane {

NotifierBase::~NotifierBase() = default;

}  // namespace korvane
