# morvane_library(NAME DIRS dir... [EXCLUDE dir...] DEPS target...)
# A static library made of every .cpp below the given source folders (but
# not below the EXCLUDE folders); an interface library while a folder holds
# headers only.
function(morvane_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(dir IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/src/${dir}/")
  endforeach()
  # One implementation per system: foo_posix.cpp or foo_win32.cpp.
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_win32\\.cpp$")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# morvane_register_gtest(TARGET): the binary's cases as ctest tests, one test
# per case; or the binary as one test when each start of a program costs far
# more than a case: under an emulator (Wine) and with MORVANE_TEST_WHOLE_BINARIES
# (the sanitizer trees). Its cases are then counted from its XML report.
function(morvane_register_gtest name)
  if(CMAKE_CROSSCOMPILING_EMULATOR OR MORVANE_TEST_WHOLE_BINARIES)
    # Relative: an emulated program reads a path from / as one on its
    # current drive.
    file(RELATIVE_PATH results ${CMAKE_CURRENT_BINARY_DIR} ${PROJECT_BINARY_DIR}/test-results)
    add_test(NAME ${name} COMMAND ${name} --gtest_output=xml:${results}/${name}.xml)
    set_tests_properties(${name} PROPERTIES TIMEOUT 900)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# morvane_test(NAME SOURCES... ) : a GoogleTest binary linked to everything.
function(morvane_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE morvane_all GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    MORVANE_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    MORVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  morvane_register_gtest(${name})
endfunction()
