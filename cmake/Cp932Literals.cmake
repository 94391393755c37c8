# Code page 932 literals under every compiler. The sources are UTF-8; the
# system's texts are code page 932 at run time. GCC converts narrow literals
# itself (-fexec-charset=CP932); other compilers (clang, Emscripten) compile
# through cp932_literals.py, which hands them a copy of each translation unit
# whose non-ASCII literal characters are octal escapes of their bytes.
#
#   zu_cp932_literals(<target>)   the literals of one target
#   zu_cp932_literals_default()   of every target made from here on in this
#                                 directory and below

set(ZU_CP932_CONVERTER ${CMAKE_CURRENT_LIST_DIR}/cp932_literals.py)
set(ZU_CP932_TABLE ${CMAKE_CURRENT_LIST_DIR}/../platform/kernel/cp932_table.inc)
get_filename_component(ZU_CP932_TABLE ${ZU_CP932_TABLE} ABSOLUTE)

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(ZU_CP932_FLAGS -finput-charset=UTF-8 -fexec-charset=CP932)
else()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(ZU_CP932_LAUNCHER ${Python3_EXECUTABLE} ${ZU_CP932_CONVERTER} ${ZU_CP932_TABLE})
endif()

function(zu_cp932_literals target)
  if(ZU_CP932_FLAGS)
    target_compile_options(${target} PRIVATE ${ZU_CP932_FLAGS})
    return()
  endif()
  get_target_property(launcher ${target} CXX_COMPILER_LAUNCHER)
  if(launcher AND launcher MATCHES "cp932_literals")
    return()
  endif()
  if(NOT launcher)
    set(launcher "")
  endif()
  # A launcher the project had already (ccache) runs the converted copy.
  set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER ${ZU_CP932_LAUNCHER} ${launcher})
endfunction()

macro(zu_cp932_literals_default)
  if(ZU_CP932_FLAGS)
    add_compile_options(${ZU_CP932_FLAGS})
  else()
    set(CMAKE_CXX_COMPILER_LAUNCHER ${ZU_CP932_LAUNCHER} ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
endmacro()
