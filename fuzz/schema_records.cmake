korvane_add_fuzzer(schema_record_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/schema_record_fuzz.cpp LIBRARIES
                   korvane-schema-records)
