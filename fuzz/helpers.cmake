# Tolerant JSON reader and Base64 checks: both read text from servers and files.
foreach(fuzzer json_decode_safe_fuzzer base64_fuzzer)
  korvane_add_fuzzer(${fuzzer}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/helpers/${fuzzer}.cpp
    LIBRARIES korvane-string-helper)
endforeach()
