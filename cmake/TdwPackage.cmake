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
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "resident notifier for web sites' popup information and feeds")
# The extended description, in lines short enough for the package tools.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Tidewell Client subscribes to the popup information of web sites and to\n"
  "their RSS, Atom and JSON feeds. It checks each subscribed site over HTTP\n"
  "or HTTPS at a set interval, through a proxy if wished, keeps the new\n"
  "postings in a history per site and announces each one in a popup\n"
  "notification window, with a sound if wished. It lives in the system\n"
  "tray; its user interface is Japanese or English, as the locale or the\n"
  "user's choice says. Plugins serve sites that publish other formats.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tidewell Client maintainers <maintainers@tidewell.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TDW_MAKER_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time: the SVG plugins draw the program's icon, the Japanese font its windows.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, fonts-ipafont-gothic")
# xdg-open hands addresses, files and mail addresses to the desktop; Qt's own texts (its dialogs,
# the text boxes' menus) speak Japanese with Qt's translations; a Secret Service keeps sign-ins'
# passwords between runs (without one they are asked at every start); Qt's Wayland plugin runs the
# client on a Wayland desktop as one of its own programs (without it, through XWayland).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "xdg-utils, qt6-translations-l10n, gnome-keyring | libkf5wallet-bin (>= 5.97) | keepassxc, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
