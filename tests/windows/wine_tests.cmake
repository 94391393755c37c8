# The Windows build under Wine (wine_test.cpp), in the normal build only: the
# sanitizers would find nothing of ours there. The tests take the Windows
# programs from build-windows/ and skip where it or Wine is missing; they run
# one at a time, since Wine's programs share one server per prefix.
if(X11_FOUND AND X11_Xfixes_FOUND AND NOT ZU_SANITIZE AND NOT ZU_TSAN)
  # The gains program of the Linux build, beside the Windows build's.
  add_executable(zu_gains ${CMAKE_SOURCE_DIR}/platform/entry/main.cpp ${CMAKE_CURRENT_LIST_DIR}/gains.cpp)
  target_link_libraries(zu_gains PRIVATE zu)
  add_executable(zu_wine_tests ${CMAKE_CURRENT_LIST_DIR}/wine_test.cpp ${CMAKE_CURRENT_LIST_DIR}/../support/x11_server.cpp ${CMAKE_CURRENT_LIST_DIR}/../support/process.cpp)
  target_include_directories(zu_wine_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
  target_link_libraries(zu_wine_tests PRIVATE zu X11::X11 X11::Xfixes GTest::gtest GTest::gtest_main)
  target_compile_definitions(zu_wine_tests PRIVATE
    ZU_WINDOWS_BUILD="${CMAKE_SOURCE_DIR}/build-windows" ZU_LINUX_BUILD="${CMAKE_BINARY_DIR}"
    ZU_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZU_GAINS_EXE="$<TARGET_FILE:zu_gains>"
    ZU_GAME_EXE="$<TARGET_FILE:mokumokubako>")
  add_dependencies(zu_wine_tests zu_gains zushow)
  gtest_discover_tests(zu_wine_tests DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300 RESOURCE_LOCK wine SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endif()
