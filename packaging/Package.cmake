# cpack -G DEB: vantel_<version>_amd64.deb, its library dependencies worked out by
# dpkg-shlibdeps, the CJK font, Qt's platform plugins and Qt's Chinese texts named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vantel developers <developers@vantel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interest calculator for renminbi savings deposits")
# CPack puts the summary first and indents each of these lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vantel works out the interest on renminbi savings deposits at Chinese
banks: for an amount, a deposit date and a withdrawal date it shows, period
by period, which annual rate applied, the interest before tax, the interest
tax and the total after tax, for lump-sum time deposits, flexible deposits
and a demand-deposit ledger. It comes with a window (vantel) and a
command-line tool (vantel-cli).")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-arphic-uming, qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
include(CPack)
