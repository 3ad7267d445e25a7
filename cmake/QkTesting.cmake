# Helpers for the test programs under tests/.
find_package(GTest REQUIRED)
include(GoogleTest)

# qk_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [GUI] [SERIAL] [TIMEOUT seconds])
# Builds a GoogleTest program and registers every test case with CTest.
# GUI tests run on Qt's offscreen platform; every test gets a fixed TZ and the program's name
# as its label (ctest -L store_tests). SERIAL cases run with no other test beside them; the
# time limit of each case is 300 s unless TIMEOUT says otherwise.
function(qk_add_test)
  cmake_parse_arguments(T "GUI;SERIAL" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(serial "")
  if(T_SERIAL)
    set(serial " RUN_SERIAL TRUE")
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  # Helpers one test folder shares with another: "tests/<folder>/<header>".
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  if(NOT T_GUI)
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${T_NAME} PRIVATE
    QK_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  set(env "TZ=Europe/Berlin;LC_ALL=C.UTF-8")
  if(T_GUI)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${T_NAME}_TESTS)
  # The properties are set by a script of our own that CTest runs after the discovery:
  # gtest_discover_tests's PROPERTIES (CMake 3.25) splits a list value such as ENVIRONMENT's
  # into separate arguments, which pairs the rest of the properties up wrongly.
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_properties.cmake)
  file(WRITE ${script}
    "foreach(test IN LISTS ${T_NAME}_TESTS)\n"
    "  set_tests_properties(\"\${test}\" PROPERTIES\n"
    "    ENVIRONMENT \"${env}\" TIMEOUT ${T_TIMEOUT} LABELS ${T_NAME}${serial})\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
