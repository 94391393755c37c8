# Code page 932 literals under every compiler. The sources are UTF-8; the
# system's texts are code page 932 at run time. GCC converts narrow literals
# itself (-fexec-charset=CP932, a usage requirement of zu). Other compilers
# (clang, and so Emscripten) compile through cp932_literals.py, which hands
# them a copy of each translation unit whose non-ASCII literal characters are
# octal escapes of their code page 932 bytes.
#
#   zu_cp932_literals(<target>)     converts the literals of a target that
#                                   links zu (a game outside this tree)
#   zu_cp932_literals_default()     of every target made from here on in this
#                                   directory and below that links zu
#   zu_cp932_literals_usage(<lib>)  marks the targets that link <lib> for the
#                                   converter, unless they set ZU_UTF8_LITERALS
#
# The converter changes only a unit compiled with -DZU_CP932_LITERALS, the
# mark zu's usage requirements give, so a tool whose texts stay UTF-8 keeps
# them under every compiler as under GCC.

set(ZU_CP932_CONVERTER ${CMAKE_CURRENT_LIST_DIR}/cp932_literals.py)
# The table lies beside this file where the package is installed.
set(ZU_CP932_TABLE ${CMAKE_CURRENT_LIST_DIR}/cp932_table.inc)
if(NOT EXISTS ${ZU_CP932_TABLE})
  get_filename_component(ZU_CP932_TABLE ${CMAKE_CURRENT_LIST_DIR}/../platform/kernel/cp932_table.inc ABSOLUTE)
endif()

# Global, so that a project that takes this tree in (FetchContent) finds it.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set_property(GLOBAL PROPERTY ZU_CP932_LAUNCHER ${Python3_EXECUTABLE} ${ZU_CP932_CONVERTER} ${ZU_CP932_TABLE})
endif()

function(zu_cp932_literals target)
  get_property(ZU_CP932_LAUNCHER GLOBAL PROPERTY ZU_CP932_LAUNCHER)
  if(NOT ZU_CP932_LAUNCHER)
    return()
  endif()
  get_target_property(launcher ${target} CXX_COMPILER_LAUNCHER)
  if(launcher MATCHES "cp932_literals")
    return()
  endif()
  if(NOT launcher)
    set(launcher "")
  endif()
  # A launcher the target had already (ccache) runs the converted copy.
  set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER ${ZU_CP932_LAUNCHER} ${launcher})
endfunction()

macro(zu_cp932_literals_default)
  get_property(ZU_CP932_LAUNCHER GLOBAL PROPERTY ZU_CP932_LAUNCHER)
  if(ZU_CP932_LAUNCHER)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${ZU_CP932_LAUNCHER} ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
endmacro()

function(zu_cp932_literals_usage library)
  target_compile_options(${library} PUBLIC
    "$<$<AND:$<NOT:$<COMPILE_LANG_AND_ID:CXX,GNU>>,$<NOT:$<BOOL:$<TARGET_PROPERTY:ZU_UTF8_LITERALS>>>>:-DZU_CP932_LITERALS>")
endfunction()
