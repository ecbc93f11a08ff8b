korvane_add_fuzzer(otp_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/otp_fuzz.cpp LIBRARIES korvane-otp-codes)
