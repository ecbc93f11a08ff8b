# Bearer tokens, token refresh and the application-proxy pre-authentication.
add_library(korvane-http-auth STATIC
  ${CMAKE_CURRENT_LIST_DIR}/auth_interceptors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/auth_interceptors.h
  ${CMAKE_CURRENT_LIST_DIR}/pre_auth_interceptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pre_auth_interceptor.h
  ${CMAKE_CURRENT_LIST_DIR}/token_refresher.h
)
target_include_directories(korvane-http-auth PUBLIC ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(korvane-http-auth
  PUBLIC korvane-http korvane-core korvane-secure-store Qt6::Core QCoro6::Core nlohmann_json::nlohmann_json
  PRIVATE korvane-log korvane-app-settings)
korvane_app_library(korvane-http-auth)
