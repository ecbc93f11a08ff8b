# The breached-password check (k-anonymity range query).
# The HTTP core is defined in a folder configured after this one.
if(NOT EXISTS ${PROJECT_SOURCE_DIR}/app/shared/core/http/http_client.cmake)
  return()
endif()
add_library(korvane-breach-check STATIC
  ${CMAKE_CURRENT_LIST_DIR}/pwned_password_helper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pwned_password_helper.h
)
target_include_directories(korvane-breach-check PUBLIC ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(korvane-breach-check
  PUBLIC korvane-core Qt6::Core QCoro6::Core
  PRIVATE korvane-http korvane-environment korvane-log)
korvane_app_library(korvane-breach-check)
