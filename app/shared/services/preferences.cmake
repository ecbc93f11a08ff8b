# The user's typed preference store, shared by every window of the process.
add_library(korvane-preferences STATIC
  ${CMAKE_CURRENT_LIST_DIR}/preference_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preference_store.h
  ${CMAKE_CURRENT_LIST_DIR}/stored_environment_preferences.h
)
target_include_directories(korvane-preferences PUBLIC ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(korvane-preferences PUBLIC korvane-core Qt6::Core nlohmann_json::nlohmann_json)
korvane_app_library(korvane-preferences)
