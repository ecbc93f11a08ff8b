# korvane_add_test(<name> LABEL <unit|widget|integration|slow> [TIMEOUT s] SOURCES ... LIBRARIES ...)
# One GoogleTest program; CTest finds its cases when the suite runs. Tests find
# their sample files through KORVANE_FIXTURES (tests/fixtures), never through a
# path compiled in.
include(GoogleTest)

function(korvane_add_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE korvane-test-support ${ARG_LIBRARIES})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES
      LABELS ${ARG_LABEL}
      TIMEOUT ${ARG_TIMEOUT}
      # One entry only: the discovery script keeps just the first of a list.
      # The test main pins the zone, the locale and the offscreen platform.
      ENVIRONMENT "KORVANE_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures")
  set_property(GLOBAL APPEND PROPERTY KORVANE_TEST_TARGETS ${name})
  if(ARG_LABEL STREQUAL "unit")
    set_property(GLOBAL APPEND PROPERTY KORVANE_UNIT_TEST_TARGETS ${name})
  endif()
endfunction()
