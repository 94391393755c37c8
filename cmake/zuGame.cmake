# Building a game on the framework, in this tree, beside it (add_subdirectory,
# FetchContent) or against the installed package (find_package(zu)).
#
# zu_add_game(<target> [SOURCES <file>...] [DATA <folder>] [ICON <bmp>])
#
#   An executable that links zu::zu and the framework's main (zu::main).
#   DATA: a folder whose contents are copied beside the executable, where the
#   game finds its files ("bmp\back.bmp" is <folder>/bmp/back.bmp), again on
#   every build in which a file in it changed, was added or went away.
#   ICON: a BMP embedded as the window's icon (the resource "MAIN").
#   More sources can follow with target_sources, or come from an OBJECT
#   library linked to the target.
#
# zu_game_data(<target> <folder> [DESTINATION <subfolder>])
#
#   What DATA does, for any executable and as often as needed: the contents
#   of <folder> go beside the executable, or into <subfolder> there.
#
# Relative folders and files are taken from the current source folder.

# The functions keep these policies wherever they are called from.
cmake_policy(PUSH)
cmake_policy(VERSION 3.22)

function(zu_add_game target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DATA;ICON" "SOURCES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zu_add_game(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  set(sources ${arg_SOURCES})
  # Literals reach the compiler as code page 932 through zu::zu's flags
  # (GCC); a compiler without them compiles through the converter of
  # Cp932Literals.cmake.
  add_executable(${target} ${sources})
  zu_cp932_literals(${target})
  target_link_libraries(${target} PRIVATE zu::zu zu::main)
  if(arg_ICON)
    zu_embed_resources(${target} ICON MAIN ${arg_ICON})
  endif()
  if(arg_DATA)
    zu_game_data(${target} ${arg_DATA})
  endif()
endfunction()

function(zu_game_data target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "DESTINATION" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zu_game_data(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  get_filename_component(folder ${folder} ABSOLUTE)
  if(NOT IS_DIRECTORY ${folder})
    message(FATAL_ERROR "zu_game_data(${target}): ${folder} is not a folder")
  endif()
  # One copy step per call, named by a count so a target can have several.
  get_property(count TARGET ${target} PROPERTY ZU_DATA_COPIES)
  if(NOT count)
    set(count 0)
  endif()
  math(EXPR count "${count} + 1")
  set_property(TARGET ${target} PROPERTY ZU_DATA_COPIES ${count})
  set(step ${CMAKE_CURRENT_BINARY_DIR}/${target}_data${count})

  # Re-globbed at every build: a new file enters the list. The list itself is
  # rewritten only when it changes, so an added or removed file (whatever its
  # time) makes the copy run again.
  file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false ${folder}/*)
  list(JOIN files "\n" listed)
  file(WRITE ${step}.list.in "${listed}\n")
  configure_file(${step}.list.in ${step}.list COPYONLY)

  set(destination $<TARGET_FILE_DIR:${target}>)
  if(arg_DESTINATION)
    string(APPEND destination /${arg_DESTINATION})
  endif()
  add_custom_command(
    OUTPUT ${step}.stamp
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${folder} ${destination}
    COMMAND ${CMAKE_COMMAND} -E touch ${step}.stamp
    DEPENDS ${files} ${step}.list
    COMMENT "Copying ${folder} beside ${target}"
    VERBATIM)
  # A source of the target, so the copy is part of building it without
  # relinking it.
  target_sources(${target} PRIVATE ${step}.stamp)
endfunction()

cmake_policy(POP)
