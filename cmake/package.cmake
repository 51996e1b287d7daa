# The Debian package: the installed layout under /usr (the program, the xscreensaver hack
# and settings file, the show, the manual page), with its library dependencies worked out
# by dpkg-shlibdeps. tools/make-deb.sh configures a tree for /usr and runs cpack.
set(CONTRAIL_DEB_MAINTAINER "Contrail developers <contrail-dev@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

# Debian's own papers, in share/doc/contrail: the copyright and the changelog (of a native
# package: no Debian revision), compressed as policy asks.
set(VERSION ${PROJECT_VERSION})
set(MAINTAINER ${CONTRAIL_DEB_MAINTAINER})
configure_file(${PROJECT_SOURCE_DIR}/dist/linux/changelog.in ${CMAKE_BINARY_DIR}/deb/changelog @ONLY)
install(CODE "execute_process(COMMAND gzip -9nc \"${CMAKE_BINARY_DIR}/deb/changelog\"
                               OUTPUT_FILE \"${CMAKE_BINARY_DIR}/deb/changelog.gz\")
  file(INSTALL \"${CMAKE_BINARY_DIR}/deb/changelog.gz\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}\")")
install(FILES ${PROJECT_SOURCE_DIR}/dist/linux/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME contrail)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Contrail developers")
set(CPACK_PACKAGE_CONTACT ${CONTRAIL_DEB_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D flight animations as a screen saver")
# CPack puts the summary first and indents each further line by one space itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Aircraft fly recorded paths over a ground grid and scenery, watched by fixed
or riding cameras and trailing smoke: thirteen animations one after another,
drawn by Contrail's own software renderer. Runs as an xscreensaver hack, in a
window, full screen, or headless to write frames and videos.")
include(CPack)
