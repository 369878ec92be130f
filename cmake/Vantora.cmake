# Shared build settings and the helpers that every folder uses.
include(GNUInstallDirs)

add_library(vantora_options INTERFACE)
target_compile_options(vantora_options INTERFACE
  -Wall -Wextra -Wpedantic -Werror -Wshadow -Wnon-virtual-dtor -Wno-missing-field-initializers
  # Script numbers are 32-bit floats whose results scripts can see: no fused operations.
  -ffp-contract=off
  # Nothing replaces our functions at load time, so calls within a file may be inlined although the code is
  # position-independent.
  -fno-semantic-interposition)
target_include_directories(vantora_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
if(VANTORA_SANITIZE)
  target_compile_options(vantora_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined)
  target_link_options(vantora_options INTERFACE -fsanitize=address,undefined)
endif()
if(VANTORA_FUZZ)
  target_compile_options(vantora_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(vantora_options INTERFACE -fsanitize=address,undefined)
endif()

# vantora_layer(NAME [DEPENDS layer...] [LIBRARIES lib...])
# One static library per folder under src/, made of every source file in the folder's tree.
function(vantora_layer name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBRARIES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  # Modules loaded on first use build on their own (src/platform/backends/).
  list(FILTER sources EXCLUDE REGEX "/backends/")
  if(sources)
    set(scope PUBLIC)
    add_library(vantora_${name} STATIC ${sources})
  else()
    # A layer whose code is still to come.
    set(scope INTERFACE)
    add_library(vantora_${name} INTERFACE)
  endif()
  target_link_libraries(vantora_${name} ${scope} vantora_options)
  foreach(dep IN LISTS ARG_DEPENDS)
    target_link_libraries(vantora_${name} ${scope} vantora_${dep})
  endforeach()
  if(ARG_LIBRARIES)
    target_link_libraries(vantora_${name} ${scope} ${ARG_LIBRARIES})
  endif()
endfunction()

# vantora_backend(NAME SOURCE LIBRARY): libvantora-NAME.so, a module of ours that the program loads on first use,
# and the only code that links LIBRARY.
function(vantora_backend name source library)
  add_library(vantora_${name} SHARED ${source})
  set_target_properties(vantora_${name} PROPERTIES OUTPUT_NAME vantora-${name})
  target_link_libraries(vantora_${name} PRIVATE vantora_options ${library})
  target_compile_options(vantora_${name} PRIVATE -fvisibility=hidden)
  # Under clang's sanitizers the runtime lives in the program, so only other builds can insist on no loose ends.
  if(NOT VANTORA_FUZZ)
    target_link_options(vantora_${name} PRIVATE -Wl,--no-undefined)
  endif()
  install(TARGETS vantora_${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()

# vantora_tests(NAME LAYERS layer... [LIBRARIES lib...])
# One GoogleTest binary made of every test source in the current folder's tree.
function(vantora_tests name)
  cmake_parse_arguments(ARG "" "" "LAYERS;LIBRARIES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  foreach(layer IN LISTS ARG_LAYERS)
    target_link_libraries(${name}_tests PRIVATE vantora_${layer})
  endforeach()
  target_link_libraries(${name}_tests PRIVATE vantora_test_support GTest::gtest GTest::gmock GTest::gtest_main
                                              ${ARG_LIBRARIES})
  gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "VANTORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
