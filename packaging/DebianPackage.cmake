# The Debian package: CPack's settings, and the copyright file and changelog
# that Debian requires in /usr/share/doc/dalmet. `cpack -G DEB` in the build
# folder (scripts/package.sh) writes dalmet_<version>_<arch>.deb.
include(${CMAKE_CURRENT_LIST_DIR}/Identity.cmake)
set(DALMET_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/dalmet)

# copyright, in Debian's machine-readable format, from LICENSE: its first
# line names the licence, its copyright line the holder, the rest is the text.
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE license_lines)
list(GET license_lines 0 license_name)
if(NOT license_name STREQUAL "MIT License")
  message(FATAL_ERROR "LICENSE names \"${license_name}\": give its Debian name in packaging/DebianPackage.cmake")
endif()
set(DALMET_LICENSE_DEBIAN Expat)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE license_text)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" _ "${license_text}")
set(DALMET_COPYRIGHT "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^MIT License\n\nCopyright[^\n]*\n\n" "" license_text "${license_text}")
string(STRIP "${license_text}" license_text)
# Each line indented by one space, blank lines as " .".
string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " license_text "${license_text}")
set(DALMET_LICENSE_TEXT " ${license_text}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)

# The changelog's one entry: this version on its release date, with the
# weekday worked out from the date (RFC 5322 dates carry it).
function(dalmet_rfc5322_date iso out)
  string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" _ "${iso}")
  if(NOT CMAKE_MATCH_0)
    message(FATAL_ERROR "DALMET_RELEASE_DATE \"${iso}\" is not YYYY-MM-DD")
  endif()
  math(EXPR y "${CMAKE_MATCH_1}")
  math(EXPR m "1${CMAKE_MATCH_2} - 100")
  math(EXPR d "1${CMAKE_MATCH_3} - 100")
  # Zeller's congruence: 0 is Saturday.
  set(zy ${y})
  set(zm ${m})
  if(m LESS 3)
    math(EXPR zy "${y} - 1")
    math(EXPR zm "${m} + 12")
  endif()
  math(EXPR h "(${d} + (13 * (${zm} + 1)) / 5 + ${zy} % 100 + (${zy} % 100) / 4 + (${zy} / 100) / 4 + 5 * (${zy} / 100)) % 7")
  set(days Sat Sun Mon Tue Wed Thu Fri)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET days ${h} day)
  math(EXPR mi "${m} - 1")
  list(GET months ${mi} month)
  set(${out} "${day}, ${CMAKE_MATCH_3} ${month} ${y} 12:00:00 +0000" PARENT_SCOPE)
endfunction()
dalmet_rfc5322_date(${DALMET_RELEASE_DATE} DALMET_RELEASE_DATE_RFC5322)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
dalmet_gzip(${CMAKE_BINARY_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/packaging/doc/changelog.gz)
add_custom_target(package_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/doc/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/doc/changelog.gz
  DESTINATION ${DALMET_DOC_DIR})

# Functions bound at start, so the tables they go through can be read-only.
foreach(program IN LISTS DALMET_PROGRAMS)
  target_link_options(${program} PRIVATE -Wl,-z,relro,-z,now)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dalmet)
# All four numbers (CPack's default drops the fourth).
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Norvane Scales")
set(CPACK_PACKAGE_CONTACT "${DALMET_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${DALMET_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PC utility for the KX480 weighing indicator")
# Read here: as CPACK_PACKAGE_DESCRIPTION_FILE cpack would escape it for XML
# ("indicator&apos;s").
file(READ ${CMAKE_CURRENT_LIST_DIR}/description.txt CPACK_DEBIAN_PACKAGE_DESCRIPTION)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Stripped programs (the build keeps its debug information), and the
# libraries they need found by dpkg-shlibdeps rather than typed here.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The display's seven-segment font is loaded at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dseg")
# xdg-open, the default reader of the operator's manual.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# Completion for dalmet-cli is loaded through bash-completion.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
# Folders as Debian has them, whatever the umask of the one who packages.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
