# korvane_app_library(<static library>...): the library becomes part of
# libkorvane-app (linked whole, so nothing it registers is dropped).
function(korvane_app_library)
  set_property(GLOBAL APPEND PROPERTY KORVANE_APP_LIBRARIES ${ARGN})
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
