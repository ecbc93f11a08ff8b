# The option and exchange records the preferences keep and the app exchanges.
add_library(korvane-option-models STATIC
  ${CMAKE_CURRENT_LIST_DIR}/autofill_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/global_search_entity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/locking_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/option_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_json.cpp
  ${CMAKE_CURRENT_LIST_DIR}/search_options.cpp
)
target_include_directories(korvane-option-models PUBLIC ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(korvane-option-models
  PUBLIC korvane-preferences korvane-schema-enums korvane-string-helper korvane-log nlohmann_json::nlohmann_json)
korvane_app_library(korvane-option-models)
