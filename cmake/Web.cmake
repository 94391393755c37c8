# The web build (Emscripten, through scripts/build-web.sh): the framework
# with the web host in place of the SDL2 host, the browser's fonts in place
# of fontconfig and FreeType, and FluidSynth compiled for the browser
# (js-synthesizer) in place of the native one; the block game and the
# showcase as pages of their own, each with its data preloaded.
#
#   zu_web_program(<target> OBJECTS <library> TITLE <text> [DATA <folder>[@<sub>]...]
#                  [FONTS <file>...] [MIDI])
#
# makes <target>.html, .js, .wasm and .data in the build folder; each DATA
# folder is preloaded as the program's folder (or a folder in it); FONTS are
# files of the page's font list (platform/host/web/font_browser.cpp) that it
# fetches at its start, MIDI ships the synthesiser and its SoundFont.

set(ZU_WEB_DIR ${CMAKE_CURRENT_LIST_DIR}/../platform/host/web)
get_filename_component(ZU_WEB_DIR ${ZU_WEB_DIR} ABSOLUTE)
set(ZU_WEB_NODE_MODULES "" CACHE PATH "node_modules with js-synthesizer (scripts/build-web.sh installs it)")
set(ZU_WEB_SOUNDFONT /usr/share/sounds/sf2/TimGM6mb.sf2 CACHE FILEPATH "General MIDI SoundFont")
set(ZU_WEB_OUT ${CMAKE_BINARY_DIR})
add_compile_options("SHELL:-include ${ZU_WEB_DIR}/include/zu_web_compat.h")

# The fonts a page can ship, the Debian package each comes from and its
# licence.
set(ZU_WEB_FONT_ipag.ttf /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
    /usr/share/doc/fonts-ipafont-gothic/copyright)
set(ZU_WEB_FONT_ipam.ttf /usr/share/fonts/opentype/ipafont-mincho/ipam.ttf
    /usr/share/doc/fonts-ipafont-mincho/copyright)
set(ZU_WEB_FONT_DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
    /usr/share/doc/fonts-dejavu-core/copyright)

file(GLOB ZU_SOURCES CONFIGURE_DEPENDS
  system/*.cpp draw/*.cpp text/*.cpp sound/*.cpp input/*.cpp
  platform/*.cpp platform/user/*.cpp platform/kernel/*.cpp platform/gdi/*.cpp
  platform/ddraw/*.cpp platform/dsound/*.cpp platform/winmm/*.cpp platform/pixels/*.cpp
  platform/host/*.cpp)
list(FILTER ZU_SOURCES EXCLUDE REGEX
  "/platform/(host/(sdl_[a-z_]*|box_guard)|gdi/font_(resolve|freetype)|winmm/synth)\\.cpp$")
list(APPEND ZU_SOURCES ${ZU_WEB_DIR}/web_host.cpp ${ZU_WEB_DIR}/font_browser.cpp
  ${ZU_WEB_DIR}/synth_browser.cpp ${ZU_WEB_DIR}/web_system.cpp)
add_library(zu STATIC ${ZU_SOURCES})
add_library(zu::zu ALIAS zu)
target_include_directories(zu PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
zu_cp932_literals_usage(zu)
# The sequencer's FluidSynth calls, answered by synth_browser.cpp.
target_include_directories(zu PRIVATE ${ZU_WEB_DIR}/include)

file(GLOB ZU_GAME_SOURCES CONFIGURE_DEPENDS game/*.cpp)
add_library(block_game OBJECT ${ZU_GAME_SOURCES})
target_link_libraries(block_game PUBLIC zu)
file(GLOB ZU_SHOW_SOURCES CONFIGURE_DEPENDS showcase/*.cpp)
list(FILTER ZU_SHOW_SOURCES EXCLUDE REGEX "/(measure|pictures)\\.cpp$")
add_library(showcase OBJECT ${ZU_SHOW_SOURCES})
target_link_libraries(showcase PUBLIC zu)

# Nothing of the program lies in the first 64 KiB, as on Windows, so that a
# name is never taken for a resource number (IS_INTRESOURCE).
add_link_options(-sGLOBAL_BASE=65536)

# The blocking calls that give the browser its turn.
set(ZU_WEB_ASYNC zu_web_wait_frame_async zu_web_sleep_async zu_web_wait_event_async
    zu_web_message_box_async zu_web_storage_async zu_web_load_fonts_async)
list(JOIN ZU_WEB_ASYNC "," ZU_WEB_ASYNC_LIST)

function(zu_web_copy from to)
  get_filename_component(dir ${to} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  configure_file(${from} ${to} COPYONLY)
endfunction()

set(ZU_WEB_PAGES "")
function(zu_web_program target)
  cmake_parse_arguments(P "MIDI" "OBJECTS;TITLE" "DATA;FONTS" ${ARGN})
  add_executable(${target} ${ZU_WEB_DIR}/web_main.cpp)
  target_link_libraries(${target} PRIVATE ${P_OBJECTS})
  set_target_properties(${target} PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${ZU_WEB_OUT})
  target_link_options(${target} PRIVATE
    --js-library ${ZU_WEB_DIR}/zu_host.js -lidbfs.js
    -sASYNCIFY -sASYNCIFY_IMPORTS=[${ZU_WEB_ASYNC_LIST}] -sASYNCIFY_STACK_SIZE=65536
    -sMODULARIZE -sEXPORT_NAME=create_${target} -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
    -sFORCE_FILESYSTEM -sEXIT_RUNTIME=0)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ZU_WEB_DIR}/zu_host.js)
  foreach(folder ${P_DATA})
    string(REPLACE "@" ";" parts ${folder})
    list(GET parts 0 from)
    set(to /app)
    if(folder MATCHES "@")
      list(GET parts 1 sub)
      set(to /app/${sub})
    endif()
    target_link_options(${target} PRIVATE "SHELL:--preload-file ${from}@${to}")
    file(GLOB_RECURSE data CONFIGURE_DEPENDS ${from}/*)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${data})
  endforeach()
  foreach(font ${P_FONTS})
    if(NOT DEFINED ZU_WEB_FONT_${font})
      message(FATAL_ERROR "zu_web_program: ${font} is not in the page's font list")
    endif()
    list(GET ZU_WEB_FONT_${font} 0 file)
    list(GET ZU_WEB_FONT_${font} 1 licence)
    zu_web_copy(${file} ${ZU_WEB_OUT}/fonts/${font})
    get_filename_component(package ${licence} DIRECTORY)
    get_filename_component(package ${package} NAME)
    zu_web_copy(${licence} ${ZU_WEB_OUT}/fonts/${package}.copyright)
  endforeach()
  if(P_MIDI)
    set(synth ${ZU_WEB_NODE_MODULES}/js-synthesizer)
    if(NOT EXISTS ${synth}/dist/js-synthesizer.min.js)
      message(FATAL_ERROR "zu_web_program: no js-synthesizer in ZU_WEB_NODE_MODULES (${ZU_WEB_NODE_MODULES})")
    endif()
    file(GLOB fluid ${synth}/externals/libfluidsynth-*[0-9].js)
    list(GET fluid -1 fluid)
    zu_web_copy(${synth}/dist/js-synthesizer.min.js ${ZU_WEB_OUT}/synth/js-synthesizer.min.js)
    zu_web_copy(${synth}/LICENSE ${ZU_WEB_OUT}/synth/js-synthesizer.LICENSE)
    zu_web_copy(${fluid} ${ZU_WEB_OUT}/synth/libfluidsynth.js)
    zu_web_copy(${synth}/externals/LICENSE.fluidsynth.txt ${ZU_WEB_OUT}/synth/libfluidsynth.LICENSE)
    get_filename_component(sf2 ${ZU_WEB_SOUNDFONT} REALPATH)
    zu_web_copy(${sf2} ${ZU_WEB_OUT}/synth/TimGM6mb.sf2)
    zu_web_copy(/usr/share/doc/timgm6mb-soundfont/copyright ${ZU_WEB_OUT}/synth/TimGM6mb.copyright)
  endif()
  set(ZU_PROGRAM ${target})
  set(ZU_TITLE ${P_TITLE})
  list(TRANSFORM P_FONTS PREPEND "'")
  list(TRANSFORM P_FONTS APPEND "'")
  list(JOIN P_FONTS ", " ZU_FONTS)
  configure_file(${ZU_WEB_DIR}/page.html.in ${ZU_WEB_OUT}/${target}.html @ONLY)
  set(ZU_WEB_PAGES "${ZU_WEB_PAGES}<li><a href=\"${target}.html\">${P_TITLE}</a></li>\n" PARENT_SCOPE)
endfunction()

zu_web_program(mokumokubako OBJECTS block_game DATA ${CMAKE_CURRENT_SOURCE_DIR}/data/bmp@bmp
               TITLE "もくもくばこ" FONTS ipag.ttf)
zu_web_program(zushow OBJECTS showcase DATA ${CMAKE_CURRENT_SOURCE_DIR}/showcase/data
               TITLE "zushow — the framework's showcase" FONTS ipag.ttf ipam.ttf DejaVuSans.ttf MIDI)
zu_embed_resources(mokumokubako ICON MAIN ${CMAKE_CURRENT_SOURCE_DIR}/data/icon/main.bmp)
zu_embed_resources(zushow ICON MAIN ${CMAKE_CURRENT_SOURCE_DIR}/showcase/data/icon.bmp)
configure_file(${ZU_WEB_DIR}/index.html.in ${ZU_WEB_OUT}/index.html @ONLY)

# The framework's own tests under node, on the test host (no browser): those
# that need no real window, sound device, other process or thread.
option(ZU_WEB_TESTS "Build the framework's tests for node" ON)
if(ZU_WEB_TESTS AND EXISTS /usr/src/googletest/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  file(GLOB ZU_NODE_TESTS CONFIGURE_DEPENDS tests/*.cpp tests/support/*.cpp)
  list(FILTER ZU_NODE_TESTS EXCLUDE REGEX
    "/(.*x11.*|sdl_.*|input_sdl_joystick|midi_sdl|sound_disk|program_smoke|paths_program|zupack|reliability|showcase_pages|utility|midi_module|sdk|process|outside_build)(_test)?\\.cpp$")
  add_executable(zu_node_tests ${ZU_NODE_TESTS})
  target_include_directories(zu_node_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(zu_node_tests PRIVATE block_game zu gtest gmock gtest_main)
  target_compile_definitions(zu_node_tests PRIVATE
    ZU_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data" ZU_GAME_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
    ZU_SHOW_DATA="${CMAKE_CURRENT_SOURCE_DIR}/showcase/data"
    ZU_HELLO_DATA="${CMAKE_CURRENT_SOURCE_DIR}/examples/hello/data")
  # The real file system (the tests' data and temporary folders) through node.
  target_link_options(zu_node_tests PRIVATE --js-library ${ZU_WEB_DIR}/zu_host.js -lidbfs.js
    -sNODERAWFS -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH -sEXIT_RUNTIME -sTOTAL_STACK=1048576)
  # The resources of tests/resources.cmake.
  set(res ${CMAKE_CURRENT_SOURCE_DIR}/tests/data)
  zu_embed_resources(zu_node_tests BITMAP "res\\only.bmp" ${res}/res_only.bmp
    WAVE "res\\tone.wav" ${res}/res_tone.wav RCDATA "res\\tone.dat" ${res}/res_tone.wav
    WAVE "res\\short.wav" ${res}/res_short.wav)
  set_property(TARGET zu_node_tests APPEND PROPERTY LINK_DEPENDS ${ZU_WEB_DIR}/zu_host.js)
  enable_testing()
  include(GoogleTest)
  # Debian's node: without this it fetches the program's .wasm as a URL.
  set_target_properties(zu_node_tests PROPERTIES CROSSCOMPILING_EMULATOR "node;--no-experimental-fetch")
  # A page of its own for the browser tests of message boxes and storage.
  add_library(web_boxes OBJECT tests/web/boxes.cpp)
  target_link_libraries(web_boxes PUBLIC zu)
  zu_web_program(zu_web_boxes OBJECTS web_boxes TITLE "boxes" FONTS ipag.ttf)

  # Not under node: text (its glyphs are drawn by a browser), MIDI heard
  # (its synthesiser lives in a page), a second thread, captured stderr, a
  # limit on file sizes (FileRoom), and file names node cannot hold as bytes.
  set(no_browser "Decorated*:Gdi*Text*:GdiFont*:GdiEnumFonts*:GdiBounds.Accumulate*:Text.*:Game.TheDebugLines*"
      ":Screen.BringsUpTheDisplay*:Shapes.ATextBracket*"
      ":Mci.ANoteAfter*:Mci.AProgramChange*:Mci.BothChannels*:Mci.ThePieceIsHeard*"
      ":Mci.AChangeOfTheOutputFormat*")
  set(no_thread "Mixer.TheMainThread*:Stream.*AnotherThread*:Mci.TheEndIsPostedWhenTheMainThread*")
  set(no_node "DrawObjects.EveryBoxIsAlsoWrittenToStderr*:Stream.ARefillThatCannotReadThePackReportsOnce*"
      ":*.AMemberThatCannotBeWrittenWholeIsTakenOffAgain:WindowsNames.CaseIsIgnoredAlsoBeyondAscii*")
  string(JOIN "" filter ${no_browser} ":" ${no_thread} ":" ${no_node})
  gtest_discover_tests(zu_node_tests DISCOVERY_TIMEOUT 60 TEST_FILTER "-${filter}"
                       PROPERTIES TIMEOUT 120 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endif()
