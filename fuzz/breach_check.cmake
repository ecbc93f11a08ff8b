# Range answers of the breached-password service come from a server.
if(TARGET korvane-breach-check)
  korvane_add_fuzzer(range_answer_fuzzer
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/breach_check/range_answer_fuzzer.cpp
    LIBRARIES korvane-breach-check)
endif()
