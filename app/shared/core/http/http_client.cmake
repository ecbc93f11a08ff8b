# The HTTP client core (QNetworkAccessManager with the interceptor chain).
add_library(korvane-http STATIC
  ${CMAKE_CURRENT_LIST_DIR}/http_client.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http_client.h
)
target_include_directories(korvane-http PUBLIC ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(korvane-http
  PUBLIC korvane-core Qt6::Core Qt6::Network QCoro6::Core nlohmann_json::nlohmann_json)
korvane_app_library(korvane-http)

# The factory of configured clients. A library of its own: the interceptor
# libraries it assembles link the core above, so the core cannot link them.
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/auth_interceptors.cmake AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/error_interceptors.cmake)
  add_library(korvane-http-factory STATIC
    ${CMAKE_CURRENT_LIST_DIR}/http_client_factory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/http_client_factory.h
  )
  target_include_directories(korvane-http-factory PUBLIC ${PROJECT_SOURCE_DIR}/app)
  target_link_libraries(korvane-http-factory
    PUBLIC korvane-http korvane-http-auth korvane-http-errors korvane-core Qt6::Core
    PRIVATE korvane-environment)
  korvane_app_library(korvane-http-factory)
endif()
