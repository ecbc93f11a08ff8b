# Managed policies read from administrator-owned files.
add_library(korvane-policies STATIC
  ${CMAKE_CURRENT_LIST_DIR}/policy_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/policy_manager.h
)
target_include_directories(korvane-policies PUBLIC ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(korvane-policies
  PUBLIC Qt6::Core
  PRIVATE korvane-log nlohmann_json::nlohmann_json)
korvane_app_library(korvane-policies)
