# zu_embed_resources(<target> <TYPE> <NAME> <FILE> [<TYPE> <NAME> <FILE> ...])
#
# Embeds files into an executable as its resources, found at run time by
# FindResourceA / LoadImageA / LoadIconA under their type and name. TYPE is
# BITMAP, ICON, RCDATA or any other text (such as WAVE); NAME may hold
# Japanese text and backslashes.

function(zu_embed_resources target)
  # Beside this file, wherever the function is called from.
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/embed_resources_gen.cmake)
  set(args ${ARGN})
  list(LENGTH args n)
  math(EXPR rem "${n} % 3")
  if(NOT rem EQUAL 0)
    message(FATAL_ERROR "zu_embed_resources: arguments come in TYPE NAME FILE triples")
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.txt)
  set(content "")
  set(deps "")
  set(i 0)
  while(i LESS n)
    math(EXPR j "${i} + 1")
    math(EXPR k "${i} + 2")
    list(GET args ${i} type)
    list(GET args ${j} name)
    list(GET args ${k} file)
    get_filename_component(file ${file} ABSOLUTE)
    string(APPEND content "${type}\n${name}\n${file}\n")
    list(APPEND deps ${file})
    math(EXPR i "${i} + 3")
  endwhile()
  file(WRITE ${list_file}.in "${content}")
  configure_file(${list_file}.in ${list_file} COPYONLY)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DLIST=${list_file} -DOUT=${out} -P ${script}
    DEPENDS ${deps} ${list_file} ${script}
    COMMENT "Embedding resources of ${target}")
  target_sources(${target} PRIVATE ${out})
endfunction()
