include(GNUInstallDirs)
install(TARGETS dalmet dalmet-cli kx480sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/dalmet.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/70-dalmet-kx480.rules DESTINATION lib/udev/rules.d)
# The manual the build writes; Dalmet copies it into its program folder when
# it is missing there.
if(TARGET manual)
  install(FILES ${CMAKE_BINARY_DIR}/docs/48207.PDF DESTINATION ${CMAKE_INSTALL_DATADIR}/dalmet)
endif()

# dalmet-cli's manual page, gzipped as Debian packages ship them (no name or
# time stamp in the gzip header, so the package builds the same twice).
find_program(DALMET_GZIP gzip)
set(DALMET_MAN_PAGE ${CMAKE_SOURCE_DIR}/docs/man/dalmet-cli.1)
if(DALMET_GZIP)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/dalmet-cli.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E copy ${DALMET_MAN_PAGE} ${CMAKE_BINARY_DIR}/man/dalmet-cli.1
    COMMAND ${DALMET_GZIP} -9 -n -f ${CMAKE_BINARY_DIR}/man/dalmet-cli.1
    DEPENDS ${DALMET_MAN_PAGE}
    COMMENT "Compressing the manual page dalmet-cli.1"
    VERBATIM)
  add_custom_target(man_pages ALL DEPENDS ${CMAKE_BINARY_DIR}/man/dalmet-cli.1.gz)
  # The docs tests install the build into a temporary folder.
  if(TARGET test_docs)
    add_dependencies(test_docs man_pages)
  endif()
  install(FILES ${CMAKE_BINARY_DIR}/man/dalmet-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  install(FILES ${DALMET_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
# Loaded by bash-completion when "dalmet-cli" is first completed.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/dalmet-cli.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME dalmet-cli)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dalmet)
set(CPACK_PACKAGE_VENDOR "Norvane Scales")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PC Utility for the KX480")
set(CPACK_PACKAGE_CONTACT "Norvane Scales")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6widgets6, libqt6serialport6, libqt6charts6, fonts-dseg")
# xdg-open, the default reader of the operator's manual.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# Completion for dalmet-cli is loaded through bash-completion.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
include(CPack)
