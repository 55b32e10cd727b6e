# Build rules every target of the project links through varnoke_build_flags: the warnings we
# keep at zero and Qt's defines that turn silent conversions into compile errors.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

option(VARNOKE_WERROR "Treat compiler warnings as errors" OFF)

add_library(varnoke_build_flags INTERFACE)
target_compile_options(varnoke_build_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  $<$<BOOL:${VARNOKE_WERROR}>:-Werror>)
target_compile_definitions(varnoke_build_flags INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_USE_QSTRINGBUILDER
  # Qt 6.4 reads the older name; later versions the newer one.
  QT_DISABLE_DEPRECATED_BEFORE=0x060400
  QT_DISABLE_DEPRECATED_UP_TO=0x060400)

# clang-format over the tracked sources: `format` rewrites them, `check-format` fails on any
# file that is not formatted (the test command runs it).
add_custom_target(format COMMAND ${PROJECT_SOURCE_DIR}/scripts/format.sh
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM USES_TERMINAL)
add_custom_target(check-format COMMAND ${PROJECT_SOURCE_DIR}/scripts/format.sh --check
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM USES_TERMINAL)

# Fails the configure when a compiled target of the project does not link varnoke_build_flags,
# so a new target cannot slip out of the warnings and defines above.
function(varnoke_require_build_flags dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      get_target_property(libs ${target} LINK_LIBRARIES)
      if(NOT "varnoke_build_flags" IN_LIST libs)
        message(FATAL_ERROR "target ${target} does not link varnoke_build_flags (${libs})")
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    varnoke_require_build_flags(${subdir})
  endforeach()
endfunction()
