# Everything in a fuzz build, the engine's libraries included, is compiled with the sanitizers
# and libFuzzer's coverage instrumentation; only the fuzz targets link libFuzzer's main. Qt
# itself stays as Debian built it (gcc, uninstrumented).
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "VARNOKE_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++-14)")
endif()
set(VARNOKE_SANITIZERS address,undefined)
add_compile_options(-fsanitize=${VARNOKE_SANITIZERS},fuzzer-no-link -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=${VARNOKE_SANITIZERS})
