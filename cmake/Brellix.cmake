# Shared build settings and the two helpers every folder uses.

add_library(brellix_options INTERFACE)
target_compile_options(brellix_options INTERFACE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor)
if(BRELLIX_WERROR)
  target_compile_options(brellix_options INTERFACE -Werror)
endif()
if(BRELLIX_SANITIZE)
  target_compile_options(brellix_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined)
  target_link_options(brellix_options INTERFACE -fsanitize=address,undefined)
endif()
if(BRELLIX_THREAD_SANITIZE)
  target_compile_options(brellix_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(brellix_options INTERFACE -fsanitize=thread)
endif()

# brellix_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# Headers are included by their path under src/, e.g. "platform/engine/Object.h".
function(brellix_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE brellix_options ${ARG_PRIVATE_DEPS})
endfunction()

# brellix_test(<name> SOURCES ... DEPS ... [SDL]): one GoogleTest binary, its cases registered
# with CTest. SDL marks tests that open SDL's video or audio: under the sanitizers their leak check
# is off, because SDL's drivers are unloaded before exit and their allocations can't be traced.
function(brellix_test name)
  cmake_parse_arguments(ARG "SDL" "" "SOURCES;DEPS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} brellix_options GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set(environment "")
  if(ARG_SDL AND BRELLIX_SANITIZE)
    set(environment ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120 ${environment})
endfunction()
