# rv_add_tests(<name> LIBS <libs...>): one GoogleTest executable from the *.cpp files of the calling
# folder (tests/), registered with CTest.
function(rv_add_tests name)
  cmake_parse_arguments(ARG "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE RV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  rv_test_support(${name})
  rv_discover_suites(${name})
endfunction()

# The tests that draw text load their face from a known file themselves (common/tests/support/KnownFont.h).
# As a second guard, CTest runs every test with a fontconfig that sees only the DejaVu faces, keeping the
# system's rendering rules, so a font package installed later cannot reach a test that forgot to.
set(RV_TEST_FONTCONFIG ${CMAKE_BINARY_DIR}/test-fonts/fonts.conf)
set(RV_TEST_FONT_CACHE ${CMAKE_BINARY_DIR}/test-fonts/cache)
file(CONFIGURE OUTPUT ${RV_TEST_FONTCONFIG} @ONLY CONTENT [=[<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <cachedir>@RV_TEST_FONT_CACHE@</cachedir>
</fontconfig>
]=])

# rv_test_support(<target>): the helpers every test program may include (the known test font). In the sanitizer
# builds the test programs' own sources are not optimised: the code they test is, in its libraries, and a test
# source full of GoogleTest and Qt templates then compiles in half the time.
function(rv_test_support name)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/common/tests/support)
  if(RV_SANITIZE OR RV_TSAN)
    target_compile_options(${name} PRIVATE -O0)
  endif()
endfunction()

# rv_add_module(<name> <sources...> LIBS <libs...>): a run-time loaded library "<name>.so" in bin/.
function(rv_add_module name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES PREFIX "")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  # Hidden visibility does not cover template instances pulled in from static libraries: keep every symbol of
  # the linked archives out of the export table, so only the factory exports remain.
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL)
endfunction()

# rv_discover_suites(<target>): one CTest test per GoogleTest suite of the program, found when CTest runs
# (the program lists its tests; the list is kept until the program is rebuilt). The tests of a suite share one
# process: a test program of the sanitizer build takes about a second to start and to check for leaks at its
# end, which, paid by each of the two thousand tests, was as long as the tests themselves on two cores.
function(rv_discover_suites target)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(RV_SUITES_EXE [==[$<TARGET_FILE:${target}>]==])
set(RV_SUITES_LIST [==[${list_file}]==])
set(RV_SUITES_TARGET [==[${target}]==])
set(RV_SUITES_CMAKE [==[${CMAKE_COMMAND}]==])
set(RV_SUITES_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(RV_SUITES_FONTCONFIG [==[${RV_TEST_FONTCONFIG}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/RvAddSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
