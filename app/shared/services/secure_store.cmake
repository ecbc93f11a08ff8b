# The secure store (Secret Service through libsecret, in memory for tests) and
# the token storage built on it.
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET GLOBAL libsecret-1)

add_library(korvane-secure-store STATIC
  ${CMAKE_CURRENT_LIST_DIR}/secure_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/secret_service_store.cpp
  ${PROJECT_SOURCE_DIR}/app/shared/helpers/tessary_secure_storage.cpp
  ${PROJECT_SOURCE_DIR}/app/shared/helpers/token_storage_helper.cpp
)
target_include_directories(korvane-secure-store PUBLIC ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(korvane-secure-store
  PUBLIC korvane-core korvane-string-helper Qt6::Core QCoro6::Core nlohmann_json::nlohmann_json
  PRIVATE PkgConfig::LIBSECRET)
korvane_app_library(korvane-secure-store)
