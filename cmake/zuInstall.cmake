# The SDK: `cmake --install <build> --prefix P` puts the library, its headers,
# the programs' main, zupack, the CMake package (find_package(zu)) and zu.pc
# under P; `cpack -G DEB` (or the target `package`) makes the Debian package
# of the same files. Every path inside the package and zu.pc is relative, so
# the tree works from whatever prefix it lands in.
include(CMakePackageConfigHelpers)

set(ZU_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/zu)

install(TARGETS zu zu_main EXPORT zuTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
foreach(header ${ZU_PUBLIC_HEADERS})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${ZU_INSTALL_INCLUDEDIR}/${folder})
endforeach()
# zupack also as zu::zupack, for packs made as part of a game's build.
if(TARGET zupack)
  install(TARGETS zupack EXPORT zuTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/docs/writing-a-game.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(EXPORT zuTargets NAMESPACE zu:: DESTINATION ${ZU_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/zuConfig.cmake.in
  ${PROJECT_BINARY_DIR}/zuConfig.cmake INSTALL_DESTINATION ${ZU_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zuConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zuConfig.cmake ${PROJECT_BINARY_DIR}/zuConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/zuGame.cmake ${CMAKE_CURRENT_LIST_DIR}/EmbedResources.cmake
              ${CMAKE_CURRENT_LIST_DIR}/embed_resources_gen.cmake
              ${CMAKE_CURRENT_LIST_DIR}/Cp932Literals.cmake ${CMAKE_CURRENT_LIST_DIR}/cp932_literals.py
              ${PROJECT_SOURCE_DIR}/platform/kernel/cp932_table.inc
        DESTINATION ${ZU_INSTALL_CMAKEDIR})

# pkg-config finds the prefix from where zu.pc lies.
set(pc_folder ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH ZU_PC_PREFIX /${pc_folder} /)
string(REGEX REPLACE "/$" "" ZU_PC_PREFIX "${ZU_PC_PREFIX}")
list(JOIN ZU_SANITIZER_FLAGS " " ZU_PC_LINK_FLAGS)
configure_file(${CMAKE_CURRENT_LIST_DIR}/zu.pc.in ${PROJECT_BINARY_DIR}/zu.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zu.pc DESTINATION ${pc_folder})

include(${CMAKE_CURRENT_LIST_DIR}/zuPackage.cmake)
