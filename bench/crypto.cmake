# Symmetric decryption throughput of libKorvaneCrypto and of the wrapper's batch
# path, next to a plain memcpy of the same bytes.
add_executable(crypto_bench ${CMAKE_CURRENT_LIST_DIR}/crypto_bench.cpp)
target_link_libraries(crypto_bench PRIVATE korvane-crypto korvane-crypto-utils korvane-string-helper
                                           benchmark::benchmark_main)
set_target_properties(crypto_bench PROPERTIES BUILD_RPATH "$ORIGIN")
