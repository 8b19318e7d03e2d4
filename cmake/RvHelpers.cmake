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
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES ${RV_TEST_PROPERTIES})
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
set(RV_TEST_PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    ENVIRONMENT_MODIFICATION "FONTCONFIG_FILE=set:${RV_TEST_FONTCONFIG}")

# rv_test_support(<target>): the helpers every test program may include (the known test font).
function(rv_test_support name)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/common/tests/support)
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
