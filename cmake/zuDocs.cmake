# `make docs` (the target `docs`): the API reference from the comments of the
# public headers, as HTML in <build>/docs/html, with the guide as its first
# page. An undocumented public name fails the target; the test Docs.EveryPublicNameIsDocumented
# holds every build to that.
find_package(Doxygen)
if(NOT DOXYGEN_FOUND)
  return()
endif()

set(DOXYGEN_PROJECT_NAME zu)
set(DOXYGEN_PROJECT_NUMBER ${PROJECT_VERSION})
set(DOXYGEN_PROJECT_BRIEF "2D game framework over SDL2")
set(DOXYGEN_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/docs)
set(DOXYGEN_STRIP_FROM_PATH ${PROJECT_SOURCE_DIR})
set(DOXYGEN_STRIP_FROM_INC_PATH ${PROJECT_SOURCE_DIR})
set(DOXYGEN_USE_MDFILE_AS_MAINPAGE ${PROJECT_SOURCE_DIR}/docs/writing-a-game.md)
set(DOXYGEN_EXTRACT_ALL NO)
set(DOXYGEN_WARN_IF_UNDOCUMENTED YES)
set(DOXYGEN_WARN_AS_ERROR FAIL_ON_WARNINGS)
set(DOXYGEN_QUIET YES)
set(DOXYGEN_GENERATE_LATEX NO)
set(DOXYGEN_GENERATE_TREEVIEW YES)
set(DOXYGEN_SORT_MEMBER_DOCS NO)
set(DOXYGEN_ENABLE_PREPROCESSING YES)
set(DOXYGEN_MACRO_EXPANSION YES)
set(DOXYGEN_EXPAND_ONLY_PREDEF YES)
set(DOXYGEN_PREDEFINED "__attribute__(x)=")
set(ZU_DOCUMENTED_HEADERS system/zuSystem.h draw/zuDraw.h text/zuFont.h sound/zuSound.h
                          sound/zuMidi.h input/zuInput.h)
list(TRANSFORM ZU_DOCUMENTED_HEADERS PREPEND ${PROJECT_SOURCE_DIR}/)
doxygen_add_docs(docs ${ZU_DOCUMENTED_HEADERS} ${PROJECT_SOURCE_DIR}/docs/writing-a-game.md
                 COMMENT "API reference in ${DOXYGEN_OUTPUT_DIRECTORY}/html")
