# Feature flags of the build and the update checks against the appcast feed.
add_library(korvane-updates STATIC
  ${CMAKE_CURRENT_LIST_DIR}/app_env.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_env.h
  ${CMAKE_CURRENT_LIST_DIR}/appcast.cpp
  ${CMAKE_CURRENT_LIST_DIR}/appcast.h
  ${CMAKE_CURRENT_LIST_DIR}/auto_updater.cpp
  ${CMAKE_CURRENT_LIST_DIR}/auto_updater.h
  ${CMAKE_CURRENT_LIST_DIR}/auto_updater_check_helper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/auto_updater_check_helper.h
)
target_include_directories(korvane-updates PUBLIC ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(korvane-updates
  PUBLIC korvane-core korvane-preferences Qt6::Core Qt6::Network QCoro6::Core nlohmann_json::nlohmann_json
  PRIVATE korvane-log korvane-http-requests korvane-http korvane-environment)
korvane_app_library(korvane-updates)
