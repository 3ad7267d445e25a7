# What `cmake --install` puts where, as a Linux desktop program lays itself out, and the
# Debian package that `cpack -G DEB` makes of it.
#
#   bin/Quillkeeper, bin/quillkeeper-cli
#   share/applications/com.tarnwick.Quillkeeper.desktop     the menu entry
#   share/icons/hicolor/NxN/apps/com.tarnwick.Quillkeeper.png
#   share/metainfo/com.tarnwick.Quillkeeper.metainfo.xml    for software centres
#   share/icons/hicolor/scalable/apps/com.tarnwick.Quillkeeper.svg
#   share/quillkeeper/manual/index.html                      the manual, which Help opens
#   share/man/man1/quillkeeper-cli.1
#   lib/systemd/user/quillkeeper-reminder.{service,timer}   the daily reminder of due items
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

  # The icon in every size, drawn from the scalable picture at build time (scaled from the
  # 64-pixel bitmap where Qt's SVG module is missing).
  add_executable(qk_scale_icon ${QK_LINUX_DIR}/ScaleIcon.cpp)
  target_link_libraries(qk_scale_icon PRIVATE Qt6::Gui)
  set(QK_ICON_SVG ${PROJECT_SOURCE_DIR}/res/icons/Quillkeeper.svg)
  if(TARGET Qt6::Svg)
    target_link_libraries(qk_scale_icon PRIVATE Qt6::Svg)
    target_compile_definitions(qk_scale_icon PRIVATE QK_SCALE_SVG)
    set(QK_ICON_SOURCE ${QK_ICON_SVG})
  else()
    set(QK_ICON_SOURCE ${PROJECT_SOURCE_DIR}/res/icons/Quillkeeper.png)
  endif()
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
  install(FILES ${QK_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${QK_APP_ID}.svg)

  # The manual: installed, and copied beside the program in the build folder, where Help finds
  # it when the program runs from there.
  file(GLOB qk_manual_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/manual/*)
  install(FILES ${qk_manual_pages} DESTINATION ${QK_MANUAL_INSTALL_DIR})
  set(qk_manual_copies)
  foreach(page IN LISTS qk_manual_pages)
    get_filename_component(name ${page} NAME)
    list(APPEND qk_manual_copies ${PROJECT_BINARY_DIR}/manual/${name})
    add_custom_command(
      OUTPUT ${PROJECT_BINARY_DIR}/manual/${name}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page} ${PROJECT_BINARY_DIR}/manual/${name}
      DEPENDS ${page}
      VERBATIM)
  endforeach()
  add_custom_target(qk_manual ALL DEPENDS ${qk_manual_copies})
  add_dependencies(Quillkeeper qk_manual)
endif()

if(TARGET quillkeeper-cli)
  install(TARGETS quillkeeper-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  configure_file(${QK_LINUX_DIR}/quillkeeper-cli.1.in ${PROJECT_BINARY_DIR}/linux/quillkeeper-cli.1 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/linux/quillkeeper-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  # The reminder's service runs the installed CLI by its full path, known only once the install
  # runs (`cmake --install --prefix` chooses it then); the user manager looks for units of the
  # prefix in lib/systemd/user.
  set(QK_USER_UNIT_DIR lib/systemd/user)
  set(qk_service_in ${QK_LINUX_DIR}/quillkeeper-reminder.service.in)
  set(qk_service_out ${PROJECT_BINARY_DIR}/linux/install/quillkeeper-reminder.service)
  install(CODE "
    set(bin \"${CMAKE_INSTALL_BINDIR}\")
    if(NOT IS_ABSOLUTE \"\${bin}\")
      set(bin \"\${CMAKE_INSTALL_PREFIX}/\${bin}\")
    endif()
    # Quoted, with systemd's specifier sign doubled, whatever the prefix holds.
    string(REPLACE \"%\" \"%%\" QK_CLI_EXEC \"\${bin}/quillkeeper-cli\")
    set(QK_CLI_EXEC \"\\\"\${QK_CLI_EXEC}\\\"\")
    configure_file(\"${qk_service_in}\" \"${qk_service_out}\" @ONLY)
  ")
  install(FILES ${qk_service_out} ${QK_LINUX_DIR}/quillkeeper-reminder.timer
          DESTINATION ${QK_USER_UNIT_DIR})

  # The same units for the build tree, running the built CLI: build/linux/build-units, for the
  # tests with a real user manager.
  set(QK_CLI_EXEC "\"$<TARGET_FILE:quillkeeper-cli>\"")
  configure_file(${qk_service_in} ${PROJECT_BINARY_DIR}/linux/build-units/service.in @ONLY)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/linux/build-units/quillkeeper-reminder.service
       INPUT ${PROJECT_BINARY_DIR}/linux/build-units/service.in)
  configure_file(${QK_LINUX_DIR}/quillkeeper-reminder.timer
                 ${PROJECT_BINARY_DIR}/linux/build-units/quillkeeper-reminder.timer COPYONLY)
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
# Qt's SVG plugins draw the window's icon sharp at every size; without them it is the bitmap.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libqt6svg6)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
