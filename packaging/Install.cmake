include(GNUInstallDirs)
install(TARGETS dalmet kx480sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/dalmet.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/70-dalmet-kx480.rules DESTINATION lib/udev/rules.d)
# The manual the build writes; Dalmet copies it into its program folder when
# it is missing there.
if(TARGET manual)
  install(FILES ${CMAKE_BINARY_DIR}/docs/48207.PDF DESTINATION ${CMAKE_INSTALL_DATADIR}/dalmet)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dalmet)
set(CPACK_PACKAGE_VENDOR "Norvane Scales")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PC Utility for the KX480")
set(CPACK_PACKAGE_CONTACT "Norvane Scales")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6widgets6, libqt6serialport6, fonts-dseg")
# xdg-open, the default reader of the operator's manual.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
