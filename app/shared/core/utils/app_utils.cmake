# Small shared utilities, the app enumerations and the shared widget helpers.
find_package(Qt6 6.4 REQUIRED COMPONENTS SvgWidgets)

set(korvane_app_utils_widgets ${PROJECT_SOURCE_DIR}/app/shared/widgets)

add_library(korvane-app-utils STATIC
  ${CMAKE_CURRENT_LIST_DIR}/app_enums.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_state_notifiers.h
  ${CMAKE_CURRENT_LIST_DIR}/call_queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/debouncer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dropdown_value.h
  ${CMAKE_CURRENT_LIST_DIR}/main_navigator_key.h
  ${CMAKE_CURRENT_LIST_DIR}/tessary_icon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_date_extensions.cpp
  ${korvane_app_utils_widgets}/asset_manager.cpp
  ${korvane_app_utils_widgets}/custom_scroll_behavior.cpp
  ${korvane_app_utils_widgets}/measure_size.cpp
  ${korvane_app_utils_widgets}/safe_state.cpp
)
target_include_directories(korvane-app-utils PUBLIC ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(korvane-app-utils
  PUBLIC korvane-core korvane-string-helper Qt6::Core Qt6::Widgets Qt6::SvgWidgets QCoro6::Core
         nlohmann_json::nlohmann_json)
korvane_app_library(korvane-app-utils)
