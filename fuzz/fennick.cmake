# The private-key readers of libKorvaneFennick: PEM, OpenSSH, PKCS#8 and PPK.
korvane_add_fuzzer(fennick_private_key_fuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fennick_private_key_fuzzer.cpp
  LIBRARIES korvane-fennick-objects)
