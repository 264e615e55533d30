# Installation into one read-only program folder, and the Debian package built by CPack:
#   cmake --build build && (cd build && cpack -G DEB)
set(CORVANE_PROGRAM_DIR "usr/lib/corvane")

# The command line and, beside it, the window program it becomes without arguments.
install(TARGETS corvane corvane-window RUNTIME DESTINATION ${CORVANE_PROGRAM_DIR})
# The files the program looks for beside itself: skin, cursors, samples.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${CORVANE_PROGRAM_DIR}
        PATTERN "tools" EXCLUDE
        PATTERN ".keep" EXCLUDE)
# The command on PATH: a link, so the program still finds its folder through /proc/self/exe.
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/usr/bin\")
  file(CREATE_LINK ../lib/corvane/corvane
       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/usr/bin/corvane\" SYMBOLIC)")
set(CORVANE_MAN_GZ ${CMAKE_BINARY_DIR}/corvane.1.gz)
add_custom_command(OUTPUT ${CORVANE_MAN_GZ}
  COMMAND gzip -n -9 -c ${CMAKE_SOURCE_DIR}/packaging/corvane.1 > ${CORVANE_MAN_GZ}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/corvane.1)
add_custom_target(corvane_manpage ALL DEPENDS ${CORVANE_MAN_GZ})
install(FILES ${CORVANE_MAN_GZ} DESTINATION usr/share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/corvane.desktop DESTINATION usr/share/applications)
if(EXISTS ${CMAKE_SOURCE_DIR}/resources/corvane.svg)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/corvane.svg
          DESTINATION usr/share/icons/hicolor/scalable/apps)
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/resources/corvane.png)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/corvane.png
          DESTINATION usr/share/icons/hicolor/64x64/apps)
endif()

# Debian wants a copyright file and a compressed changelog in the package's doc folder.
set(CORVANE_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${CORVANE_CHANGELOG_GZ}
  COMMAND gzip -n -9 -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${CORVANE_CHANGELOG_GZ}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
add_custom_target(corvane_changelog ALL DEPENDS ${CORVANE_CHANGELOG_GZ})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${CORVANE_CHANGELOG_GZ}
        DESTINATION usr/share/doc/corvane)

set(CPACK_PACKAGE_NAME "corvane")
set(CPACK_PACKAGE_VENDOR "Quillory")
set(CPACK_PACKAGE_CONTACT "Team Quillory <${CORVANE_SUPPORT_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Extract the lines around a hit from many text files")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Corvane lists text files, finds a text or a line number in each, takes the
lines above and below the hit, and saves them as an aligned text file, copies
them to the clipboard or opens them as a spreadsheet.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
set(CPACK_SET_DESTDIR OFF)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, xdg-utils, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libreoffice-calc | gnumeric")
set(CPACK_STRIP_FILES ON)
include(CPack)
