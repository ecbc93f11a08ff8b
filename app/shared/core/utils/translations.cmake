# Translation bundles and lookups. The bundles of assets/i18n are compiled in as
# Qt resources, so the build tree and the tests find them without files on disk.
add_library(korvane-translations STATIC
  ${CMAKE_CURRENT_LIST_DIR}/app_localizations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_localizations_notifier.cpp
)
target_include_directories(korvane-translations PUBLIC ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(korvane-translations PUBLIC korvane-core korvane-string-helper Qt6::Core
                                                  nlohmann_json::nlohmann_json)

file(GLOB korvane_translation_bundles CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/i18n/*.json)
qt_add_resources(korvane-translations "korvane_translation_bundles"
  PREFIX "/packages/tessary_translations/assets/i18n"
  BASE ${PROJECT_SOURCE_DIR}/assets/i18n
  FILES ${korvane_translation_bundles}
)
korvane_app_library(korvane-translations)
