# CryptoUtils: the wrapper of libKorvaneCrypto. The library is opened at run time
# by file name and never linked; the dependency only makes sure it is built.
add_library(korvane-crypto-utils STATIC
  ${CMAKE_CURRENT_LIST_DIR}/crypto_utils.cpp
)
target_include_directories(korvane-crypto-utils PUBLIC ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(korvane-crypto-utils
  PUBLIC korvane-core Qt6::Core QCoro6::Core
  PRIVATE korvane-string-helper nlohmann_json::nlohmann_json ${CMAKE_DL_LIBS})
if(TARGET korvane-crypto)
  add_dependencies(korvane-crypto-utils korvane-crypto)
endif()
korvane_app_library(korvane-crypto-utils)
