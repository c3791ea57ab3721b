# Helpers that give every target of ours the same warnings and test wiring.

set(ZVZ_WARNINGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Werror)

function(zvz_warnings target)
  target_compile_options(${target} PRIVATE ${ZVZ_WARNINGS})
endfunction()

# zvz_library(name SOURCES ... LIBS ...): a static library of one folder.
function(zvz_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  zvz_warnings(${name})
endfunction()

# zvz_test(name [GUI] SOURCES ... LIBS ...): a GoogleTest executable registered with CTest.
# Its main() runs the tests inside a QCoreApplication (QApplication with GUI), so sockets,
# timers and the deferred-call queue work. Tests run offscreen so that widget tests need no display.
function(zvz_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    set(main zvz_testmain_gui)
  else()
    set(main zvz_testmain_core)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${main} GTest::gtest GTest::gmock)
  zvz_warnings(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
