# The tolerant JSON reader and writer against plain nlohmann parse and dump.
add_executable(helpers_bench ${CMAKE_CURRENT_LIST_DIR}/helpers/string_helper_bench.cpp)
target_link_libraries(helpers_bench PRIVATE korvane-string-helper benchmark::benchmark_main)
