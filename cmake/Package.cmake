# Installing and packaging: the program in bin/, the three plug-ins in lib/belnorfb/ (where
# the launcher looks when they are not beside it), its menu entry, icon, manual page,
# copyright and changelog, and a Debian package that names what the program needs at run
# time besides the libraries it links.

install(TARGETS belnorfb RUNTIME DESTINATION bin)
install(TARGETS ferrin ostrel gruvel LIBRARY DESTINATION lib/belnorfb)
install(FILES README.md DESTINATION share/doc/belnorfb)
install(FILES packaging/copyright DESTINATION share/doc/belnorfb)
install(FILES packaging/belnorfb.desktop DESTINATION share/applications)
install(FILES packaging/belnorfb.svg DESTINATION share/icons/hicolor/scalable/apps)

# The manual page is the program's own (--man, from its command table), so it lists the
# commands this build has; it and the changelog are compressed as Debian keeps them.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/belnorfb.1.gz
                   COMMAND sh -c "'$<TARGET_FILE:belnorfb>' --man | gzip -9n > '${CMAKE_BINARY_DIR}/belnorfb.1.gz'"
                   DEPENDS belnorfb
                   COMMENT "Writing the manual page belnorfb.1.gz"
                   VERBATIM)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.Debian.gz
                   COMMAND sh -c "gzip -9nc '${CMAKE_SOURCE_DIR}/packaging/changelog' > '${CMAKE_BINARY_DIR}/changelog.Debian.gz'"
                   DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
                   VERBATIM)
add_custom_target(package_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/belnorfb.1.gz ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
install(FILES ${CMAKE_BINARY_DIR}/belnorfb.1.gz DESTINATION share/man/man1)
install(FILES ${CMAKE_BINARY_DIR}/changelog.Debian.gz DESTINATION share/doc/belnorfb)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME belnorfb)
set(CPACK_PACKAGE_VENDOR "belnorfb")
set(CPACK_PACKAGE_CONTACT "belnorfb developers <belnorfb@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bulk deposit and withdrawal desk for a cooperative-bank branch")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the program and the plug-ins link are found by dpkg-shlibdeps; these are
# loaded at run time: the store's drivers, the Korean fonts of screens and PDFs, and Qt's
# Korean button texts; and, named as well, the spreadsheet readers of client files.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, fonts-nanum, fonts-nanum-coding, qt6-translations-l10n, qt6-qpa-plugins")
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", liborcus-0.17-0, liborcus-spreadsheet-model-0.17-0, libfreexl1")
set(CPACK_STRIP_FILES ON)
include(CPack)
