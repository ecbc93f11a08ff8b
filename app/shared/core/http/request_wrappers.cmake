# The Pellix and Zarvix request wrappers, the cloud API service and the plain
# HTTP helper.
if(NOT EXISTS ${CMAKE_CURRENT_LIST_DIR}/http_client.cmake)
  return()  # the HTTP core is not in the tree yet
endif()
add_library(korvane-http-requests STATIC
  ${CMAKE_CURRENT_LIST_DIR}/space_records.h
  ${CMAKE_CURRENT_LIST_DIR}/request_seams.h
  ${CMAKE_CURRENT_LIST_DIR}/plain_response.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plain_response.h
  ${CMAKE_CURRENT_LIST_DIR}/business_requests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/business_requests.h
  ${CMAKE_CURRENT_LIST_DIR}/zarvix_http_requests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zarvix_http_requests.h
  ${CMAKE_CURRENT_LIST_DIR}/cloud_api_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cloud_api_service.h
  ${CMAKE_CURRENT_LIST_DIR}/plain_http.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plain_http.h
)
target_include_directories(korvane-http-requests PUBLIC ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(korvane-http-requests
  PUBLIC korvane-http korvane-core Qt6::Core QCoro6::Core nlohmann_json::nlohmann_json
  PRIVATE korvane-log korvane-secure-store korvane-environment korvane-app-settings)
korvane_app_library(korvane-http-requests)
