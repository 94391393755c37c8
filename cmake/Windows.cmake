# The Windows build (cmake/mingw-w64-x86_64.cmake; scripts/build-windows.sh):
# the framework's layers over the real Windows API in place of platform/,
# with the helpers Windows lacks in platform/windows/, and the three programs
# with their data folders and their resources (icon, version).
enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Sources are UTF-8; the system's texts are code page 932 at run time. The
# AVX2 rows keep 32-byte values on a stack that Windows aligns to 16 bytes:
# the assembler's unaligned moves keep that safe.
add_compile_options(-Wall -Wextra -finput-charset=UTF-8 -fexec-charset=CP932 -Wa,-muse-unaligned-vector-move)
# 64-bit offsets for stream_offsets.h's ftello/fseeko.
add_compile_definitions(_FILE_OFFSET_BITS=64 WIN32_LEAN_AND_MEAN NOMINMAX)
# Only the system's DLLs: the C and C++ runtimes of the compiler go in whole.
add_link_options(-static -static-libgcc -static-libstdc++)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} --codepage=65001")

set(ZU_VERSION 1.0.0)
if(PROJECT_VERSION)
  set(ZU_VERSION ${PROJECT_VERSION})
endif()

file(GLOB ZU_SOURCES CONFIGURE_DEPENDS system/*.cpp draw/*.cpp text/*.cpp sound/*.cpp input/*.cpp
     platform/windows/*.cpp)
list(FILTER ZU_SOURCES EXCLUDE REGEX "/platform/windows/entry\\.cpp$")
add_library(zu STATIC ${ZU_SOURCES} platform/fixed_clock.cpp platform/kernel/cp932_bytes.cpp)
set_source_files_properties(draw/blend.cpp draw/crossfade.cpp draw/color.cpp PROPERTIES COMPILE_OPTIONS -Wno-psabi)
# The Windows forms of the platform's headers come before the tree's own.
target_include_directories(zu BEFORE PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/platform/windows/include)
target_include_directories(zu PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zu PUBLIC ddraw dsound gdi32 user32 winmm dxguid)

# zu_windows_program(<target> <name shown> <icon BMP or ""> <data folder or ""> <sources...>)
# A GUI executable entered through wWinMain, its .rc file (the icon, turned
# into ICO here, the version and the manifest), and its data copied beside it.
function(zu_windows_program target description icon data)
  set(out ${CMAKE_BINARY_DIR}/${target})
  set(ZU_RC_NAME ${target})
  set(ZU_RC_DESCRIPTION ${description})
  set(ZU_RC_VERSION ${ZU_VERSION})
  string(REPLACE "." "," ZU_RC_VERSION_COMMAS "${ZU_VERSION},0")
  set(ZU_RC_ICON "")
  set(ZU_RC_MANIFEST ${CMAKE_SOURCE_DIR}/platform/windows/program.manifest)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  set(deps ${ZU_RC_MANIFEST})
  if(icon)
    set(ico ${CMAKE_CURRENT_BINARY_DIR}/${target}.ico)
    add_custom_command(OUTPUT ${ico}
      COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/bmp_to_ico.py ${icon} ${ico}
      DEPENDS ${icon} ${CMAKE_SOURCE_DIR}/cmake/bmp_to_ico.py
      COMMENT "Converting ${target}'s icon to ICO")
    set(ZU_RC_ICON "MAIN ICON \"${ico}\"")
    list(APPEND deps ${ico})
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/platform/windows/program.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${deps}")
  add_executable(${target} WIN32 ${CMAKE_SOURCE_DIR}/platform/windows/entry.cpp ${ARGN} ${rc})
  target_link_libraries(${target} PRIVATE zu)
  target_link_options(${target} PRIVATE -municode)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${out})
  if(data)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${data} ${out})
  endif()
endfunction()

file(GLOB ZU_GAME_SOURCES CONFIGURE_DEPENDS game/*.cpp)
# The game's pictures are its bmp folder, as it names them.
zu_windows_program(mokumokubako "もくもくばこ" ${CMAKE_SOURCE_DIR}/data/icon/main.bmp "" ${ZU_GAME_SOURCES})
add_custom_command(TARGET mokumokubako POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data/bmp ${CMAKE_BINARY_DIR}/mokumokubako/bmp)

file(GLOB ZU_SHOW_SOURCES CONFIGURE_DEPENDS showcase/*.cpp)
list(FILTER ZU_SHOW_SOURCES EXCLUDE REGEX "/(measure|pictures)\\.cpp$")
zu_windows_program(zushow "zushow" ${CMAKE_SOURCE_DIR}/showcase/data/icon.bmp ${CMAKE_SOURCE_DIR}/showcase/data
                   ${ZU_SHOW_SOURCES})

zu_windows_program(hello "hello" "" ${CMAKE_SOURCE_DIR}/examples/hello/data examples/hello/hello.cpp)

# What the Wine tests run (tests/windows/): the check of the build's own
# forms, the gains program, and the probes of single calls.
add_executable(wide_check tests/windows/wide_check.cpp)
target_link_libraries(wide_check PRIVATE zu)
zu_windows_program(gains "gains" "" "" tests/windows/gains.cpp)
file(GLOB ZU_PROBES CONFIGURE_DEPENDS tests/windows/probes/*.cpp)
foreach(probe ${ZU_PROBES})
  get_filename_component(name ${probe} NAME_WE)
  add_executable(${name} ${probe})
  target_link_libraries(${name} PRIVATE ddraw gdi32 dxguid)
  list(APPEND ZU_CHECKS ${name})
endforeach()
set_target_properties(wide_check ${ZU_CHECKS} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/checks)
