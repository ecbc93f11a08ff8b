# korvane_add_test(<name> LABEL <unit|widget|integration|slow> [TIMEOUT s]
#                  [SLOW <test> ...] SOURCES ... LIBRARIES ...)
# One GoogleTest program; CTest finds its cases when the suite runs. Tests find
# their sample files through KORVANE_FIXTURES (tests/fixtures), never through a
# path compiled in.
#
# SLOW names cases (as `ctest -N` lists them) that take seconds: they carry the
# label `slow` next to the program's own, so `ctest -LE slow` leaves them out
# while `-L unit` still runs them.
include(GoogleTest)

function(korvane_add_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBRARIES;SLOW" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE korvane-test-support ${ARG_LIBRARIES})
  # NO_PRETTY_VALUES: a case is named by its program's own name (the suite's
  # name generator, or its index), never by the printed parameter, which may
  # hold raw bytes or addresses that change from one listing to the next.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    NO_PRETTY_VALUES
    PROPERTIES
      LABELS ${ARG_LABEL}
      TIMEOUT ${ARG_TIMEOUT}
      # One entry only: the discovery script keeps just the first of a list.
      # The test main pins the zone, the locale and the offscreen platform.
      ENVIRONMENT "KORVANE_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures")
  if(ARG_SLOW)
    _korvane_label_slow_cases(${name} ${ARG_LABEL} ${ARG_SLOW})
  endif()
  set_property(GLOBAL APPEND PROPERTY KORVANE_TEST_TARGETS ${name})
  if(ARG_LABEL STREQUAL "unit")
    set_property(GLOBAL APPEND PROPERTY KORVANE_UNIT_TEST_TARGETS ${name})
  endif()
endfunction()

# The cases exist only once CTest has listed the program, so the labels are set
# by a script CTest reads right after the discovered cases (the directory's
# include files run in order, in one scope, where <name>_TESTS lists the cases).
function(_korvane_label_slow_cases name label)
  set(cases "")
  foreach(case IN LISTS ARGN)
    string(APPEND cases " [==[${case}]==]")
  endforeach()
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_slow_cases.cmake")
  file(WRITE "${script}"
    "if(DEFINED ${name}_TESTS)\n"
    "  foreach(case${cases})\n"
    # CTest reads this with the old policies: no if(IN_LIST).
    "    list(FIND ${name}_TESTS \"\${case}\" found)\n"
    "    if(found GREATER -1)\n"
    "      set_tests_properties(\"\${case}\" PROPERTIES LABELS \"${label};slow\")\n"
    "    else()\n"
    "      message(WARNING \"${name}: the slow case '\${case}' is not one of its tests\")\n"
    "    endif()\n"
    "  endforeach()\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
