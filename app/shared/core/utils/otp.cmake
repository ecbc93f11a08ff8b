find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)

# One-time-password codes, Base32 and otpauth key URIs; the clock-free part is a
# library of its own for the fuzz target.
add_library(korvane-otp-codes STATIC
  ${CMAKE_CURRENT_LIST_DIR}/base32_helper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/totp_parameters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/otp_codes.cpp
)
target_include_directories(korvane-otp-codes PUBLIC ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(korvane-otp-codes PUBLIC korvane-core Qt6::Core PRIVATE OpenSSL::Crypto)

add_library(korvane-otp STATIC ${CMAKE_CURRENT_LIST_DIR}/otp_utils.cpp)
target_link_libraries(korvane-otp PUBLIC korvane-otp-codes korvane-core Qt6::Core PRIVATE OpenSSL::Crypto)
korvane_app_library(korvane-otp-codes korvane-otp)
