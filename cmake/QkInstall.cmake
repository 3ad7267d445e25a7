# What `cmake --install` puts where, as a Linux desktop program lays itself out, and the
# Debian package that `cpack -G DEB` makes of it.
#
#   bin/Quillkeeper, bin/quillkeeper-cli
#   share/applications/com.tarnwick.Quillkeeper.desktop     the menu entry
#   share/icons/hicolor/NxN/apps/com.tarnwick.Quillkeeper.png
#   share/metainfo/com.tarnwick.Quillkeeper.metainfo.xml    for software centres
#   share/man/man1/quillkeeper-cli.1
#
# The desktop entry, the icon and the metainfo share one name, QK_APP_ID.
include(GNUInstallDirs)

set(QK_APP_ID com.tarnwick.Quillkeeper)
set(QK_LINUX_DIR ${PROJECT_SOURCE_DIR}/res/linux)
# The sizes desktops look for in the hicolor theme.
set(QK_ICON_SIZES 16 22 24 32 48 64 128 256)

if(TARGET Quillkeeper)
  install(TARGETS Quillkeeper RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  install(FILES ${QK_LINUX_DIR}/${QK_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(${QK_LINUX_DIR}/${QK_APP_ID}.metainfo.xml.in
                 ${PROJECT_BINARY_DIR}/linux/${QK_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/linux/${QK_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # The icon in every size, scaled from the one picture at build time.
  add_executable(qk_scale_icon ${QK_LINUX_DIR}/ScaleIcon.cpp)
  target_link_libraries(qk_scale_icon PRIVATE Qt6::Gui)

  set(QK_ICON_SOURCE ${PROJECT_SOURCE_DIR}/res/icons/Quillkeeper.png)
  set(QK_ICON_DIR ${PROJECT_BINARY_DIR}/hicolor)
  set(icon_files)
  foreach(size IN LISTS QK_ICON_SIZES)
    set(icon ${QK_ICON_DIR}/${size}x${size}/apps/${QK_APP_ID}.png)
    list(APPEND icon_files ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_command(
    OUTPUT ${icon_files}
    COMMAND qk_scale_icon ${QK_ICON_SOURCE} ${QK_ICON_DIR} ${QK_APP_ID} ${QK_ICON_SIZES}
    DEPENDS qk_scale_icon ${QK_ICON_SOURCE}
    COMMENT "Scaling the program icon to the hicolor sizes"
    VERBATIM)
  add_custom_target(qk_icons ALL DEPENDS ${icon_files})
endif()

if(TARGET quillkeeper-cli)
  install(TARGETS quillkeeper-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  configure_file(${QK_LINUX_DIR}/quillkeeper-cli.1.in ${PROJECT_BINARY_DIR}/linux/quillkeeper-cli.1 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/linux/quillkeeper-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# cpack -G DEB, in the build folder: quillkeeper_<version>_<arch>.deb, installing into /usr.
# dpkg-shlibdeps works out the libraries the programs need (Qt 6, libcurl, ...).
set(CPACK_PACKAGE_NAME quillkeeper)
set(CPACK_PACKAGE_VENDOR "Tarnwick Software")
set(CPACK_PACKAGE_CONTACT "Tarnwick Software <support@tarnwick.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "record keeper for log-ins, chores, cards and reminders")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillkeeper keeps one person's web and computer log-ins, household chores,
bank and membership cards and reminders in one data file, each item with a
category, a summary, fields of its own and a description. It lists what is
coming due, finds items by keyword, exports them as an HTML page or a text
file, and prints them.")
if(TARGET quillkeeper-cli)
  string(APPEND CPACK_PACKAGE_DESCRIPTION "

quillkeeper-cli reads the same data file from a terminal or a script: it
lists, shows, finds and exports items, and tells through its exit status
whether something is due.")
endif()
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.tarnwick.example/quillkeeper/")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tarnwick Software <support@tarnwick.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The icon goes into the hicolor theme, which that package provides.
set(CPACK_DEBIAN_PACKAGE_DEPENDS hicolor-icon-theme)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
