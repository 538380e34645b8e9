# What `cmake --install` and the Debian package (debian/rules installs the
# same way under /usr) put where. Every path is relative to the install prefix, so an
# install under /usr/local keeps to /usr/local.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/Identity.cmake)

set(DALMET_PROGRAMS dalmet dalmet-cli kx480sim)
install(TARGETS ${DALMET_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The trend's plot module, loaded by dalmet when a trend window first opens;
# dalmet finds it from its own folder by the relative path to this one.
install(TARGETS dalmet_trendplot LIBRARY DESTINATION ${DALMET_TREND_PLOT_INSTALL_DIR})
# A stripped install (cmake --install --strip) also drops the compiler's
# version notes, as Debian's own strip does; plain strip keeps them.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ${DALMET_PROGRAMS})
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

# Desktop integration: the menu entry, its icon in the hicolor theme and the
# AppStream metadata that software centres read.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${DALMET_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${DALMET_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS DALMET_ICON_SIZES)
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${DALMET_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/packaging/${DALMET_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/${DALMET_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${DALMET_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The udev rule. Under /usr and /usr/local it lands in a folder udev reads
# (systemd's udev reads /usr/local/lib/udev/rules.d too); under another prefix
# it does not, so the install says how to link it (README too). A packager may
# give a folder of their own.
set(DALMET_UDEV_RULES_DIR lib/udev/rules.d CACHE STRING
  "Folder of the udev rule, relative to the install prefix unless absolute")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/70-dalmet-kx480.rules DESTINATION ${DALMET_UDEV_RULES_DIR})
if(NOT IS_ABSOLUTE "${DALMET_UDEV_RULES_DIR}")
  install(CODE "
    if(NOT CMAKE_INSTALL_PREFIX MATCHES \"^/usr(/local)?/?$\")
      message(STATUS \"udev does not read rules from \${CMAKE_INSTALL_PREFIX}; to use the rule, run\\n\"
        \"  sudo ln -s \${CMAKE_INSTALL_PREFIX}/${DALMET_UDEV_RULES_DIR}/70-dalmet-kx480.rules /etc/udev/rules.d/\")
    endif()")
endif()

# The manual the build writes; Dalmet copies it into its program folder when
# it is missing there, from ../share/dalmet beside its own bin/.
if(TARGET manual)
  install(FILES ${CMAKE_BINARY_DIR}/docs/48207.PDF DESTINATION ${CMAKE_INSTALL_DATADIR}/dalmet)
endif()

# Files that Debian packages ship gzipped, compressed without a name or time
# stamp in the gzip header, so the package builds the same twice.
find_program(DALMET_GZIP gzip REQUIRED)
# OUTPUT is the copy's path with ".gz" added.
function(dalmet_gzip source output)
  string(REGEX REPLACE "\\.gz$" "" copy ${output})
  get_filename_component(dir ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${DALMET_GZIP} -9 -n -f ${copy}
    DEPENDS ${source}
    COMMENT "Compressing ${output}"
    VERBATIM)
endfunction()

# The manual pages of the three programs.
set(DALMET_MAN_PAGES)
foreach(program dalmet dalmet-cli kx480sim)
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
  dalmet_gzip(${CMAKE_SOURCE_DIR}/docs/man/${program}.1 ${page})
  list(APPEND DALMET_MAN_PAGES ${page})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${DALMET_MAN_PAGES})
install(FILES ${DALMET_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Lintian's tags that do not apply, each with its reason.
install(FILES ${CMAKE_SOURCE_DIR}/debian/dalmet.lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME dalmet)

# Loaded by bash-completion when "dalmet-cli" is first completed.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/dalmet-cli.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME dalmet-cli)

include(${CMAKE_CURRENT_LIST_DIR}/DebianPackage.cmake)

# The docs tests install the build into a temporary folder: everything that
# is installed must be built first.
if(TARGET test_docs)
  add_dependencies(test_docs man_pages package_docs)
endif()
