# Packaging of the two programs: Windows resources (icon, version information, GUI subsystem), the Linux
# desktop integration (desktop entry, icons, AppStream metadata) and the Debian package made by
# `cpack -G DEB`.

set(TESSARO_PRODUCT_CODE "SWKV210")
set(TESSARO_PRODUCT_DESCRIPTION "OPC UA Server / LoRaWAN - Converter")
set(TESSARO_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

# tessaro_windows_resources(<target> <description>): on Windows, gives the executable the program's
# icon and version information ("1.001", code SWKV210). Elsewhere it does nothing.
function(tessaro_windows_resources target description)
    if(NOT WIN32)
        return()
    endif()
    set(TESSARO_RC_FILE "${target}.exe")
    set(TESSARO_RC_ICON "${TESSARO_PACKAGING_DIR}/tessaro.ico")
    set(TESSARO_RC_CODE "${TESSARO_PRODUCT_CODE}")
    set(TESSARO_RC_PRODUCT "${TESSARO_PRODUCT_DESCRIPTION}")
    set(TESSARO_RC_DESCRIPTION "${description}")
    set(TESSARO_RC_VERSION "${PROJECT_VERSION}")
    # "1.001" as the four numbers of the binary version: 1,1,0,0.
    set(TESSARO_RC_VERSION_NUMBERS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0")
    configure_file(${TESSARO_PACKAGING_DIR}/tessaro.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
endfunction()

# Desktop integration on Linux (and other free desktops): the menu entry starts `tessaro` from the
# path, with the program's icon; AppStream describes it to software centres.
if(UNIX AND NOT APPLE)
    install(FILES ${TESSARO_PACKAGING_DIR}/tessaro.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${TESSARO_PACKAGING_DIR}/tessaro.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${TESSARO_PACKAGING_DIR}/tessaro.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
    install(FILES ${TESSARO_PACKAGING_DIR}/tessaro.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# `cpack -G DEB` in a build tree: a package for Debian 12 that installs into /usr. The libraries it
# needs are found by dpkg-shlibdeps; the Qt platform plugins and a font are named here, since nothing
# links them.
set(CPACK_PACKAGE_NAME "tessaro")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Tessaro")
set(CPACK_PACKAGE_CONTACT "Tessaro developers <tessaro@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configurator for the KV210 OPC UA Server / LoRaWAN converter")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine")
set(CPACK_PACKAGE_DESCRIPTION
    "Tessaro keeps each converter's settings as a named configuration, edits the communication \
parameters, the LoRaWAN rules and the OPC UA variables, checks them, compiles the two images the \
converter loads and hands them to the maker's updater. tessaro-cli does the same without windows.

Installed in /usr, the programs keep their data in the user's data folder (~/.local/share/tessaro).")
set(CPACK_GENERATOR "DEB")
include(CPack)
