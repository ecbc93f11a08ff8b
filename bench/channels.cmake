add_executable(channel_bench ${CMAKE_CURRENT_LIST_DIR}/channel_bench.cpp)
target_link_libraries(channel_bench PRIVATE korvane-core benchmark::benchmark_main)
