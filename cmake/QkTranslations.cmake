# The translation catalogues, translations/quillkeeper_<language>.ts.
#
#   cmake --build build --target update_translations
#
# rescans the sources of src/ui, src/app, src/cli, the tables in res/ and the reasons a data
# file cannot be read (src/store/FileError.cpp) into every catalogue (never part of a plain
# build: it rewrites files of the source tree). quillkeeper_en.ts is the
# catalogue translators start from and is not built; every other language is built into a .qm
# beside the window program (build/translations) and installed into QK_TRANSLATIONS_INSTALL_DIR,
# where the programs look for the user's language at start.
find_package(Qt6 QUIET COMPONENTS LinguistTools)
if(NOT Qt6LinguistTools_FOUND)
  message(STATUS "Qt6 LinguistTools not found (Debian: qt6-tools-dev qt6-tools-dev-tools "
                 "qt6-l10n-tools): no update_translations target, no catalogues built")
  return()
endif()

set(QK_TS_DIR ${PROJECT_SOURCE_DIR}/translations)
file(MAKE_DIRECTORY ${QK_TS_DIR})
file(GLOB QK_TS_FILES CONFIGURE_DEPENDS ${QK_TS_DIR}/quillkeeper_*.ts)
list(APPEND QK_TS_FILES ${QK_TS_DIR}/quillkeeper_en.ts)
list(REMOVE_DUPLICATES QK_TS_FILES)

file(GLOB QK_TR_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/ui/*.cpp ${PROJECT_SOURCE_DIR}/src/ui/*.h
  ${PROJECT_SOURCE_DIR}/src/app/*.cpp ${PROJECT_SOURCE_DIR}/src/app/*.h
  ${PROJECT_SOURCE_DIR}/src/cli/*.cpp ${PROJECT_SOURCE_DIR}/src/cli/*.h
  ${PROJECT_SOURCE_DIR}/src/main.cpp
  ${PROJECT_SOURCE_DIR}/src/store/FileError.cpp
  ${PROJECT_SOURCE_DIR}/res/Dialogs.cpp ${PROJECT_SOURCE_DIR}/res/Menus.cpp)

# Makes the targets quillkeeper_lupdate and update_translations.
qt_add_lupdate(quillkeeper
  TS_FILES ${QK_TS_FILES}
  SOURCES ${QK_TR_SOURCES}
  INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/ui
                      ${PROJECT_SOURCE_DIR}/src/app ${PROJECT_SOURCE_DIR}/res)

set(QK_RELEASED_TS ${QK_TS_FILES})
list(FILTER QK_RELEASED_TS EXCLUDE REGEX "/quillkeeper_en\\.ts$")
if(QK_RELEASED_TS)
  set_source_files_properties(${QK_RELEASED_TS} PROPERTIES
                              OUTPUT_LOCATION ${PROJECT_BINARY_DIR}/translations)
  add_custom_target(qk_translations ALL)
  qt_add_lrelease(qk_translations TS_FILES ${QK_RELEASED_TS} QM_FILES_OUTPUT_VARIABLE qk_qm_files)
  install(FILES ${qk_qm_files} DESTINATION ${QK_TRANSLATIONS_INSTALL_DIR})
endif()
