# Installing and packaging: the program in bin/, the three plug-ins in lib/belnorfb/ (where
# the launcher looks when they are not beside it), and a Debian package that names what
# the program needs at run time besides the libraries it links.

install(TARGETS belnorfb RUNTIME DESTINATION bin)
install(TARGETS ferrin ostrel gruvel LIBRARY DESTINATION lib/belnorfb)
install(FILES README.md DESTINATION share/doc/belnorfb)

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
# Korean button texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, fonts-nanum, fonts-nanum-coding, qt6-translations-l10n, qt6-qpa-plugins")
set(CPACK_STRIP_FILES ON)
include(CPack)
