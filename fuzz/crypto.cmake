# Ciphertexts of libKorvaneCrypto come from servers and files.
korvane_add_fuzzer(crypto_decrypt_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/crypto_decrypt_fuzz.cpp LIBRARIES korvane-crypto)
