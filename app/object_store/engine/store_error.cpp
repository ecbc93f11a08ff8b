#include "object_store/engine/store_error.h"

#include <utility>

namespace korvane::store {

StoreError::StoreError(std::string message, int code) : text(std::move(message)), errorCode(code) {}

DbFullError::DbFullError(const std::string& detail)
    : StoreError("DbFull (" + std::to_string(Code) + "): the store reached its size limit: " + detail, Code) {}

SchemaMismatchError::SchemaMismatchError(const std::string& message) : StoreError(message) {}

}  // namespace korvane::store
