# korvane_library(<name> SOURCES <files>... [PUBLIC <deps>...] [PRIVATE <deps>...])
# The one static library of a folder under app/: exactly the files listed (a
# missing one fails the configure step), headers found from app/, and the
# library becomes part of libkorvane-app (linked whole, so nothing it
# registers is dropped).
function(korvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  foreach(source IN LISTS ARG_SOURCES)
    if(NOT IS_ABSOLUTE ${source} AND NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${source})
      message(FATAL_ERROR "${name}: ${CMAKE_CURRENT_SOURCE_DIR}/${source} does not exist")
    endif()
  endforeach()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/app)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  set_property(GLOBAL APPEND PROPERTY KORVANE_APP_LIBRARIES ${name})
endfunction()

# korvane_native_library(<shared library target> <file base name>): one of our
# C-interface libraries that the application opens by file name. It lands next
# to libkorvane-app and finds its own dependencies there too.
function(korvane_native_library target base_name)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${base_name}
    BUILD_RPATH "$ORIGIN"
    INSTALL_RPATH "$ORIGIN")
  # Sanitizer runtimes of clang are linked into programs only, so shared
  # libraries of those builds legitimately leave the runtime's symbols undefined.
  if(NOT KORVANE_SANITIZE)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  set_property(GLOBAL APPEND PROPERTY KORVANE_NATIVE_LIBRARIES ${target})
endfunction()
