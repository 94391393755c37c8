# The Debian package of the SDK: `cpack -G DEB` in the build folder, or the
# target `package`. It holds what the install rules install, under /usr.
set(ZU_PACKAGE_CONTACT "zu developers <zu@example.org>" CACHE STRING
    "Maintainer named in the Debian package")

set(CPACK_PACKAGE_NAME libzu-dev)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ZU_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "2D game framework over SDL2: headers, static library, CMake package and zupack")
set(CPACK_PACKAGE_DESCRIPTION
    "zu is a 2D game framework with a Windows-style interface: a display with blits, transitions and software effects, text in installed fonts, sound from WAVE files and packs, MIDI music and joysticks, running over SDL2. This package holds its headers, its static library with the programs' shared main, a CMake package (find_package(zu) gives zu::zu and zu::main), a pkg-config file (zu.pc) and zupack, the pack tool.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
# What a game needs to build (the libraries zu::zu links, pkg-config for
# FluidSynth's) and to run as the framework means it (its two default faces).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsdl2-dev, libfreetype-dev, libfontconfig-dev, libfluidsynth-dev, pkg-config, fonts-ipafont-gothic, fonts-ipafont-mincho")
# Without the SoundFont MIDI keeps its time but is silent.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "g++ (>= 4:12), cmake (>= 3.22), timgm6mb-soundfont")
include(CPack)
