# Helpers for the test programs under tests/.
find_package(GTest REQUIRED)
include(GoogleTest)

# qk_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [GUI])
# Builds a GoogleTest program and registers every test case with CTest.
# GUI tests run on Qt's offscreen platform; every test gets a fixed TZ and the program's name
# as its label (ctest -L store_tests).
function(qk_add_test)
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_GUI)
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${T_NAME} PRIVATE
    QK_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  set(env "TZ=Europe/Berlin;LC_ALL=C.UTF-8")
  if(T_GUI)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  # The list must reach the property as one value: escape its separators.
  string(REPLACE ";" "\\;" env "${env}")
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300 LABELS ${T_NAME})
endfunction()
