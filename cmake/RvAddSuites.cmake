# Run by CTest for each test program (see rv_discover_suites): lists the program's GoogleTest tests once per
# build of the program and adds one test per suite, run with the same environment as every test. A test of a
# parameterised suite makes a group of its own with all its parameters, so that the long example runs spread
# over the cores. Each group costs as many tests as it holds, so CTest starts the larger ones first. CTest reads
# the files of all programs in one scope: the names of the variables carry the program's.
if(NOT EXISTS "${RV_SUITES_EXE}")
  add_test("${RV_SUITES_TARGET}_NOT_BUILT" "${RV_SUITES_TARGET}_NOT_BUILT")
  return()
endif()
if(NOT EXISTS "${RV_SUITES_LIST}" OR "${RV_SUITES_EXE}" IS_NEWER_THAN "${RV_SUITES_LIST}")
  execute_process(
    COMMAND "${RV_SUITES_CMAKE}" -E env QT_QPA_PLATFORM=offscreen "FONTCONFIG_FILE=${RV_SUITES_FONTCONFIG}"
            "${RV_SUITES_EXE}" --gtest_list_tests
    WORKING_DIRECTORY "${RV_SUITES_DIR}"
    OUTPUT_VARIABLE listed ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(WARNING "${RV_SUITES_EXE} --gtest_list_tests: ${result}\n${errors}")
    add_test("${RV_SUITES_TARGET}_NOT_LISTED" "${RV_SUITES_TARGET}_NOT_LISTED")
    return()
  endif()
  # Parameters printed after a test may hold characters that a CMake list would not split at.
  string(REGEX REPLACE "[][;\\]" "_" listed "${listed}")
  string(REPLACE "\n" ";" lines "${listed}")
  set(groups "")
  set(suite "")
  set(unread "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.( +#.*)?$")
      # A suite stands at the start of its line and ends with a dot; its tests follow, indented.
      set(suite "${CMAKE_MATCH_1}")
    elseif(suite AND line MATCHES "^  ([A-Za-z0-9_]+)(/[^ ]*)?( +#.*)?$")
      if(CMAKE_MATCH_2)
        set(filter "${suite}.${CMAKE_MATCH_1}/*")
      else()
        set(filter "${suite}.*")
      endif()
      string(MAKE_C_IDENTIFIER "${RV_SUITES_TARGET}:${filter}" key)
      if(NOT DEFINED "count_${key}")
        list(APPEND groups "${filter}")
        set("count_${key}" 0)
      endif()
      math(EXPR "count_${key}" "${count_${key}} + 1")
    elseif(line MATCHES "^ ")
      # A test line of a form not foreseen: it would be left out silently, so the run fails instead.
      list(APPEND unread "${line}")
    endif()
  endforeach()
  set(content "")
  if(unread)
    string(REPLACE ";" "\n" unread "${unread}")
    message(WARNING "${RV_SUITES_EXE}: tests listed in a form not understood:\n${unread}")
    string(APPEND content "add_test([==[${RV_SUITES_TARGET}:UNREAD_TESTS]==] [==[${RV_SUITES_CMAKE}]==] -E false)\n")
  endif()
  foreach(filter IN LISTS groups)
    string(MAKE_C_IDENTIFIER "${RV_SUITES_TARGET}:${filter}" key)
    # Named after the program too: two programs may have suites of one name.
    string(REGEX REPLACE "(\\.\\*|/\\*)$" "" shown "${filter}")
    set(name "${RV_SUITES_TARGET}:${shown}")
    string(APPEND content
      "add_test([==[${name}]==] [==[${RV_SUITES_EXE}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${RV_SUITES_DIR}]==]"
      " COST ${count_${key}} ENVIRONMENT QT_QPA_PLATFORM=offscreen"
      " ENVIRONMENT_MODIFICATION [==[FONTCONFIG_FILE=set:${RV_SUITES_FONTCONFIG}]==])\n")
  endforeach()
  file(WRITE "${RV_SUITES_LIST}" "${content}")
endif()
include("${RV_SUITES_LIST}")
