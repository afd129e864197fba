# Helpers shared by every folder of the suite.

# Adds every direct subfolder of the current folder that has a CMakeLists.txt, in name order.
# `FIRST` names subfolders that others depend on and must come first.
function(kvl_add_subfolders)
  cmake_parse_arguments(ARG "" "" "FIRST" ${ARGN})
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  set(ordered ${ARG_FIRST})
  foreach(child ${children})
    if(NOT child IN_LIST ordered)
      list(APPEND ordered ${child})
    endif()
  endforeach()
  foreach(child ${ordered})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# kvl_add_test(NAME n SOURCES ... LIBS ... [GUI])
# One GoogleTest executable, registered test by test with CTest.
function(kvl_add_test)
  if(NOT KVL_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_GUI)
    target_link_libraries(${ARG_NAME} PRIVATE kvl_testmain_gui)
  else()
    target_link_libraries(${ARG_NAME} PRIVATE kvl_testmain)
  endif()
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock Qt6::Test)
  # Tests that check texts need the compiled translations, also when built on their own.
  add_dependencies(${ARG_NAME} kvl_translations)
  gtest_discover_tests(${ARG_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# kvl_add_bench(NAME n SOURCES ... LIBS ... [GUI]): a Google Benchmark program (main() is shared;
# GUI: with a widgets application, offscreen unless QT_QPA_PLATFORM says otherwise), built but not
# run by CTest.
function(kvl_add_bench)
  if(NOT KVL_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  if(ARG_GUI)
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} kvl_benchmain_gui benchmark::benchmark)
  else()
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} kvl_benchmain benchmark::benchmark)
  endif()
endfunction()

# kvl_add_fuzz(NAME n SOURCES ... LIBS ...): a libFuzzer target, only with -DKVL_FUZZ=ON and clang.
function(kvl_add_fuzz)
  if(NOT KVL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_compile_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS})
endfunction()
