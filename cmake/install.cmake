# What `cmake --install` puts under the prefix, and the Debian package made
# of it. The game finds its default files and the clip player from where its
# own program lies (PREFIX/bin), so any prefix works.

install(TARGETS flarnox flarnox-headless RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Not on the PATH: the game runs it when the game directory has none.
install(TARGETS remac RUNTIME DESTINATION lib/flarnox)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/flarnox)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/flarnox.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/flarnox.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/flarnox.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The launcher icons: the game's own tank icon, drawn by the picture tool.
set(FLARNOX_ICONS)
foreach(size 32 64 128)
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/flarnox.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND make_pictures --icon ${size} ${icon}
    DEPENDS make_pictures
    COMMENT "Drawing the ${size} px icon")
  list(APPEND FLARNOX_ICONS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(icons ALL DEPENDS ${FLARNOX_ICONS})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME flarnox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Flarnox developers")
set(CPACK_PACKAGE_CONTACT "The Flarnox developers <flarnox@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "artillery duel for two players, a remake of FLARNOX 3.0")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "artillery duel for two players, a remake of FLARNOX 3.0\n"
       " Two tanks stand on random hills and fire at each other in turn, setting\n"
       " angle and power against gravity and wind. Either side can be a human at the\n"
       " keyboard or the computer player DavuDedE at one of six levels. A faithful\n"
       " native remake of the DOS game FLARNOX 3.0.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Dependencies from the shared libraries the programs link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
