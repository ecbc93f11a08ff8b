# The diagnostic log file and its single writer.
find_package(Threads REQUIRED)
add_library(korvane-log STATIC
  ${CMAKE_CURRENT_LIST_DIR}/log_helper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/log_helper.h
  ${CMAKE_CURRENT_LIST_DIR}/log_helper_testing.h
)
target_include_directories(korvane-log PUBLIC ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(korvane-log
  PUBLIC korvane-core Qt6::Core
  PRIVATE korvane-preferences Qt6::Gui Threads::Threads)
korvane_app_library(korvane-log)
