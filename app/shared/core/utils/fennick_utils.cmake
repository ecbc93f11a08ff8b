# FennickUtils: the wrapper of libKorvaneFennick. The library is opened at run
# time by file name and never linked; the dependency only makes sure it is built.
add_library(korvane-fennick-utils STATIC
  ${CMAKE_CURRENT_LIST_DIR}/fennick_utils.cpp
)
target_include_directories(korvane-fennick-utils
  PUBLIC ${PROJECT_SOURCE_DIR}/app
  PRIVATE ${PROJECT_SOURCE_DIR}/crypto/fennick/include)
target_link_libraries(korvane-fennick-utils PRIVATE ${CMAKE_DL_LIBS})
if(TARGET korvane-fennick)
  add_dependencies(korvane-fennick-utils korvane-fennick)
endif()
korvane_app_library(korvane-fennick-utils)
