# What a desktop needs of the program (its entry, which opens a folder given to it, and its
# icon), and the Debian package that installs everything under /usr: `make package`.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/wrenchbay.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/wrenchbay.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The package's copyright file: what the executable holds of other projects (the header-only
# libraries compiled in, and the 8x8 font table read out of SeaBIOS's VGA BIOS image), with
# their terms as Debian's copyright files of the packages they came from give them.
set(copyright_text "Wrenchbay\nCopyright: the Wrenchbay developers.\n\n"
                   "The executable contains code or data of the following projects.\n")
foreach(package libcli11-dev nlohmann-json3-dev libstb-dev seabios)
  set(copyright /usr/share/doc/${package}/copyright)
  if(EXISTS ${copyright})
    file(READ ${copyright} text)
    string(APPEND copyright_text "\n==== ${package} (Debian's copyright file)\n\n${text}")
  endif()
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/packaging/copyright "${copyright_text}")
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/wrenchbay)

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
