# Warnings, linker and hardening shared by every target of the project.

option(KORVANE_WERROR "Treat warnings as errors" ON)

add_compile_options(
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  -Wimplicit-fallthrough
  $<$<BOOL:${KORVANE_WERROR}>:-Werror>
)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # g++ 12 reports these falsely inside libstdc++ (std::variant, std::string)
  # once optimising; they stay visible as warnings but do not fail the build.
  add_compile_options(-Wno-error=maybe-uninitialized -Wno-error=restrict)
  # Split DWARF keeps object files and links small; ccache handles it.
  add_compile_options(-gsplit-dwarf)
endif()

# mold links in a fraction of the time of ld.bfd.
find_program(KORVANE_MOLD mold)
if(KORVANE_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# Qt's macros keep QT_NO_KEYWORDS-free code readable; narrow casts stay explicit.
add_compile_definitions(QT_NO_KEYWORDS QT_NO_CAST_FROM_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
                        QT_NO_URL_CAST_FROM_STRING)

set(KORVANE_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address,undefined")
if(KORVANE_SANITIZE)
  add_compile_options(-fsanitize=${KORVANE_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${KORVANE_SANITIZE})
endif()

option(KORVANE_HARDENED "Release hardening flags" OFF)
if(KORVANE_HARDENED)
  add_compile_options(-fstack-protector-strong -fstack-clash-protection -fcf-protection)
  add_compile_definitions(_FORTIFY_SOURCE=2 KORVANE_HARDENED_BUILD)
  add_link_options(-pie -Wl,-z,relro -Wl,-z,now)
endif()

# Fuzz builds instrument every library for coverage; the targets add the
# libFuzzer main themselves.
# clang-14 cannot emit coroutines under UBSan's function check together with
# the fuzzer's coverage counters ("Cannot represent a difference across
# sections"), so that one check is left out of fuzz builds.
if(KORVANE_BUILD_FUZZERS)
  add_compile_options(-fsanitize=fuzzer-no-link -fno-sanitize=function)
endif()
