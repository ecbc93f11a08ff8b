# Status handling, certificate trust and account errors at the end of the chains.
if(NOT EXISTS ${CMAKE_CURRENT_LIST_DIR}/http_client.cmake)
  return()  # the HTTP core is not in the tree yet
endif()
add_library(korvane-http-errors STATIC
  ${CMAKE_CURRENT_LIST_DIR}/http_exceptions.h
  ${CMAKE_CURRENT_LIST_DIR}/pellix_session_guards.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pellix_session_guards.h
  ${CMAKE_CURRENT_LIST_DIR}/error_handler_interceptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/error_handler_interceptor.h
  ${CMAKE_CURRENT_LIST_DIR}/certificate_trust_store.h
  ${CMAKE_CURRENT_LIST_DIR}/certificate_trust_interceptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/certificate_trust_interceptor.h
  ${CMAKE_CURRENT_LIST_DIR}/korvane_account_error_interceptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/korvane_account_error_interceptor.h
)
target_include_directories(korvane-http-errors PUBLIC ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(korvane-http-errors
  PUBLIC korvane-http korvane-core Qt6::Core Qt6::Network QCoro6::Core
  PRIVATE korvane-log)
korvane_app_library(korvane-http-errors)
