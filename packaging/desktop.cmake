# What a desktop needs of the program (its entry, which opens a folder given to it, and its
# icon), and the Debian package that installs everything under /usr: `make package`.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/wrenchbay.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/wrenchbay.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wrenchbay)
set(CPACK_PACKAGE_VENDOR "The Wrenchbay developers")
set(CPACK_PACKAGE_CONTACT "The Wrenchbay developers <wrenchbay@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for the car files of an old DOS racing game")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "A keyboard-driven, full-screen editor that copies, renames and moves the game's cars\n"
       "between its cars folder and a spare-cars library, and tunes each car's engine curve,\n"
       "gears, mass, grip, wheel positions and dashboard gauges, saving the car back byte-exact.\n"
       "Its command line shows, checks, changes and compares car files from scripts.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_STRIP_FILES ON)
# The libraries the executable and the window module link (SDL2 through the module) are
# found by dpkg-shlibdeps; screenshots are written by code of the executable's own.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
