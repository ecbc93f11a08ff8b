# Tolerant JSON, Base64 and text helpers shared by every area.
add_library(korvane-string-helper STATIC
  ${CMAKE_CURRENT_LIST_DIR}/base64_helper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/string_helper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/string_helper_highlight.cpp
)
target_include_directories(korvane-string-helper PUBLIC ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(korvane-string-helper PUBLIC korvane-core Qt6::Core Qt6::Gui nlohmann_json::nlohmann_json)
korvane_app_library(korvane-string-helper)
