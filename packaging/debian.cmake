# The Debian package: `cpack -G DEB` in a build directory (scripts/package.sh builds one with
# Debian's hardening flags and checks it with lintian). Its dependencies are read from the
# executables by dpkg-shlibdeps.

set(VARNOKE_MAINTAINER "The Varnoke project <varnoke@users.noreply.github.com>"
  CACHE STRING "Maintainer of the Debian package (name <address>)")

# The release date as the changelog writes it ("Sun, 20 Dec 2026 00:00:00 +0000"); the weekday
# by Zeller's rule.
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" date_parts ${VARNOKE_RELEASE_DATE})
math(EXPR year "${CMAKE_MATCH_1}")
math(EXPR month "${CMAKE_MATCH_2}")
math(EXPR day "${CMAKE_MATCH_3}")
set(y ${year})
set(m ${month})
if(m LESS 3)
  math(EXPR m "${m} + 12")
  math(EXPR y "${y} - 1")
endif()
math(EXPR weekday "(${day} + (13 * (${m} + 1)) / 5 + ${y} % 100 + (${y} % 100) / 4 + (${y} / 100) / 4 + 5 * (${y} / 100)) % 7")
set(weekdays Sat Sun Mon Tue Wed Thu Fri)
list(GET weekdays ${weekday} weekday_name)
math(EXPR month_index "${month} - 1")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET months ${month_index} month_name)
set(VARNOKE_RELEASE_DATE_RFC2822 "${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000")

# Debian wants the copyright file and a compressed changelog in the documentation folder.
configure_file(changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  COMMAND gzip -9nf -k changelog
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME varnoke)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Varnoke project")
set(CPACK_PACKAGE_CONTACT ${VARNOKE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "binds saved Web BBS pages into one HTML file per board")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The desktop entry and the service are written while installing, with the packaged prefix.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's Japanese translation makes the standard buttons read キャンセル; a Japanese font shows
# the captions.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-noto-cjk | fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils")
# The synopsis is the summary above; this is the long description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Varnoke for Web BBS takes the pages you save from an old-style Web bulletin
board, cuts them into articles by the markup of the board's script, reads
each article's post date and merges them into one HTML file per board that
holds every article once, newest first. The oldest articles can be moved
into numbered serial files, and every bind is logged.
.
The interface is in Japanese. The package holds the window program
(varnoke), a command for scripted and scheduled binds (varnoke-cli) with a
systemd user timer, and a manual in Japanese.")
include(CPack)
