# Builds the API reference from the build's Doxyfile into OUT: any warning,
# an undocumented public name first of all, fails it.
file(REMOVE_RECURSE ${OUT})
file(READ ${DOXYFILE} config)
file(WRITE ${OUT}/Doxyfile "${config}\nOUTPUT_DIRECTORY = ${OUT}\n")
execute_process(COMMAND ${DOXYGEN} ${OUT}/Doxyfile RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the public headers have undocumented names or broken comments (above)")
endif()
