korvane_add_fuzzer(standard_codec_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/standard_codec_fuzz.cpp LIBRARIES korvane-core)
