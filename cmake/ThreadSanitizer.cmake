# A ThreadSanitizer build (scripts/tsan.sh uses build-tsan/): the project's own code is
# instrumented; Qt stays as Debian built it, so scripts/tsan.supp covers what TSan cannot follow
# inside it.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "VARNOKE_TSAN needs clang (configure with -DCMAKE_CXX_COMPILER=clang++-14)")
endif()
add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
add_link_options(-fsanitize=thread)
