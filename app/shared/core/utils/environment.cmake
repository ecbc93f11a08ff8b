# Service environments, cloud-vault addresses and the release-notes opener.
add_library(korvane-environment STATIC
  ${CMAKE_CURRENT_LIST_DIR}/configuration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cloud_url_extension.cpp
)
target_include_directories(korvane-environment PUBLIC ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(korvane-environment PUBLIC korvane-core Qt6::Core Qt6::Gui nlohmann_json::nlohmann_json)
korvane_app_library(korvane-environment)
