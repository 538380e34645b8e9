# What Debian requires in /usr/share/doc/dalmet, from debian/ (the package's
# own build, debian/rules, installs these files the same way): the copyright
# file and the changelog.
set(DALMET_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/dalmet)

# debian/copyright is written by hand in Debian's machine-readable format; it
# must hold LICENSE as it stands: the holder of its copyright line, and its
# text after that line as the Expat licence.
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE license_lines)
list(GET license_lines 0 license_name)
if(NOT license_name STREQUAL "MIT License")
  message(FATAL_ERROR "LICENSE names \"${license_name}\": give its Debian name in debian/copyright "
    "and packaging/DebianPackage.cmake")
endif()
file(READ ${CMAKE_SOURCE_DIR}/LICENSE license_text)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" _ "${license_text}")
set(license_holder "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^MIT License\n\nCopyright[^\n]*\n\n" "" license_text "${license_text}")
string(STRIP "${license_text}" license_text)
# In debian/copyright each line is indented by one space, blank lines as " .".
string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " license_text "${license_text}")
file(READ ${CMAKE_SOURCE_DIR}/debian/copyright debian_copyright)
string(FIND "${debian_copyright}" "\nFiles: *\nCopyright: ${license_holder}\nLicense: Expat\n" at_holder)
string(FIND "${debian_copyright}" "\nLicense: Expat\n ${license_text}\n" at_text)
if(at_holder LESS 0 OR at_text LESS 0)
  message(FATAL_ERROR "debian/copyright does not hold LICENSE: its \"Files: *\" paragraph must name "
    "\"Copyright: ${license_holder}\" and \"License: Expat\", and its \"License: Expat\" paragraph the text of "
    "LICENSE after the copyright line, each line indented by one space, blank lines as \" .\"")
endif()

# The changelog as Debian ships it, compressed without a name or time stamp.
dalmet_gzip(${CMAKE_SOURCE_DIR}/debian/changelog ${CMAKE_BINARY_DIR}/packaging/doc/changelog.gz)
add_custom_target(package_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/doc/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright ${CMAKE_BINARY_DIR}/packaging/doc/changelog.gz
  DESTINATION ${DALMET_DOC_DIR})
