# Locale matching, date formatting and parsing, the clipboard and the timer
# option tables. Dates are formatted with ICU, so patterns mean what CLDR says.
find_package(ICU 72 REQUIRED COMPONENTS uc i18n)

add_library(korvane-locale-date STATIC
  ${CMAKE_CURRENT_LIST_DIR}/date_helper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/locale_helper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native_clipboard_helper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/timer_option_helpers.cpp
)
target_include_directories(korvane-locale-date PUBLIC ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(korvane-locale-date
  PUBLIC korvane-core korvane-translations korvane-app-utils Qt6::Core Qt6::Gui QCoro6::Core
  PRIVATE korvane-log ICU::uc ICU::i18n)
korvane_app_library(korvane-locale-date)
