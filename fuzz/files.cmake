# File names from servers and attachments become paths only through the
# sanitiser; the kind lookup reads the same names.
korvane_add_fuzzer(file_name_fuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/files/file_name_fuzzer.cpp
  LIBRARIES korvane-files)
