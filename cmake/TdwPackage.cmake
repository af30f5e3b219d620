# The Debian package, tidewell_<version>_amd64.deb, made by CPack from what `cmake --install`
# lays out (scripts/package configures for the prefix /usr and checks the result with lintian).
# The libraries the programs link are found by dpkg-shlibdeps; what is loaded at run time only
# is named here.

set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/changelog
          ${CMAKE_BINARY_DIR}/packaging/changelog
  COMMAND ${TDW_GZIP} -9nf ${CMAKE_BINARY_DIR}/packaging/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
add_custom_target(tdw_changelog ALL DEPENDS ${changelog})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${changelog}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tidewell)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tidewell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tidewell Client")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "resident client for the popup information of web sites")
# The extended description, in lines short enough for the package tools.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Tidewell Client subscribes to the popup information of web sites: it\n"
  "fetches each subscribed site's small text file over HTTP at a set\n"
  "interval, keeps the new postings in a history per site and announces\n"
  "each one in a popup window, with a sound if wished. It lives in the\n"
  "system tray; its user interface is Japanese. Plugins serve sites that\n"
  "publish other formats.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tidewell Client maintainers <maintainers@tidewell.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TDW_MAKER_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time: the SVG plugins draw the program's icon, the Japanese font its windows.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, fonts-ipafont-gothic")
# xdg-open hands addresses, files and mail addresses to the desktop.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
