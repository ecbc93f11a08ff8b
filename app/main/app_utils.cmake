# App-wide preferences (AppUtils), the service set and the container holder.
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui)
add_library(korvane-app-settings STATIC
  ${CMAKE_CURRENT_LIST_DIR}/app_utils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_utils.h
  ${CMAKE_CURRENT_LIST_DIR}/ref_holder.h
  ${CMAKE_CURRENT_LIST_DIR}/tessary_services.h
)
target_include_directories(korvane-app-settings PUBLIC ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(korvane-app-settings
  PUBLIC korvane-core korvane-preferences korvane-option-models korvane-log korvane-string-helper
         Qt6::Core Qt6::Gui QCoro6::Core nlohmann_json::nlohmann_json)
korvane_app_library(korvane-app-settings)
