# Reading and writing whole vault entries through the typed records, next to a
# plain nlohmann::json DOM of the same texts; prints the two cost ratios.
add_executable(schema_bench ${CMAKE_CURRENT_LIST_DIR}/schema_bench.cpp)
target_link_libraries(schema_bench PRIVATE korvane-schema-records benchmark::benchmark)
