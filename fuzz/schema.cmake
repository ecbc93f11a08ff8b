korvane_add_fuzzer(schema_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/schema_fuzz.cpp LIBRARIES korvane-schema-enums)
