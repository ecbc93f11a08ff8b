# Usage events, their queue files, the bulk sender and the developer's monitor.
add_library(korvane-telemetry STATIC
  ${CMAKE_CURRENT_LIST_DIR}/open_search.cpp
  ${CMAKE_CURRENT_LIST_DIR}/open_search.h
  ${CMAKE_CURRENT_LIST_DIR}/open_search_queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/open_search_queue.h
  ${CMAKE_CURRENT_LIST_DIR}/telemetry_monitor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/telemetry_monitor.h
)
target_include_directories(korvane-telemetry PUBLIC ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(korvane-telemetry
  PUBLIC korvane-core korvane-app-utils Qt6::Core QCoro6::Core nlohmann_json::nlohmann_json
  PRIVATE korvane-http korvane-log korvane-string-helper korvane-locale-date korvane-policies korvane-preferences
          korvane-environment korvane-app-settings Qt6::Network)
korvane_app_library(korvane-telemetry)
