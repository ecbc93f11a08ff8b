# Server and connection dates are read from outside text.
korvane_add_fuzzer(date_helper_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/date_helper_fuzz.cpp LIBRARIES korvane-locale-date)
