# The Windows build, cross-compiled on Debian with MinGW-w64 (cmake/mingw-w64-x86_64.cmake):
# one statically linked wrenchbay.exe with the Win32 window linked in, no SDL and no library
# beside it. Included by the top-level CMakeLists.txt in place of the host's packages.

# GCC cannot keep Win64's stack 32-byte aligned for the AVX registers it spills (GCC bug
# 54412), so an AVX2 function may crash: the pixel code's AVX2 paths are left out, its SSE2
# ones stay. (The windows preset says so too, and builds with -O2: at -O3 GCC 12 reports a
# false -Wrestrict in MinGW's C++ library.)
if(WRENCHBAY_PIXEL_VECTORS STREQUAL "auto")
  add_compile_definitions(WB_PIXELS_WITHOUT_AVX2)
endif()

# The host's header-only libraries, reached through links in the build tree: putting
# /usr/include itself on the cross-compiler's path would shadow MinGW's C library headers
# with the host's.
set(WRENCHBAY_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${WRENCHBAY_HOST_HEADERS})
function(wrenchbay_host_header link_name file_in_it)
  find_path(found ${file_in_it} PATHS /usr/include PATH_SUFFIXES ${ARGN} NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH)
  if(NOT found)
    message(FATAL_ERROR "${file_in_it} was not found under /usr/include (scripts/bootstrap windows installs it)")
  endif()
  file(CREATE_LINK ${found} ${WRENCHBAY_HOST_HEADERS}/${link_name} SYMBOLIC)
  unset(found CACHE)
endfunction()
wrenchbay_host_header(CLI CLI.hpp CLI)
wrenchbay_host_header(nlohmann json.hpp nlohmann)
wrenchbay_host_header(stb stb_image_write.h stb)
set(STB_INCLUDE_DIR ${WRENCHBAY_HOST_HEADERS}/stb)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${WRENCHBAY_HOST_HEADERS})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${WRENCHBAY_HOST_HEADERS})

# Every program linked with its runtime (the C++ library, the threads library), so that it runs
# as it is: on a stock Windows, and under Wine with no MinGW DLL on its path.
add_link_options(-static)

# Windows 10's API (GetSystemTimePreciseAsFileTime, the file information classes), in
# wide characters throughout.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE WIN32_LEAN_AND_MEAN
                        NOMINMAX)
# M_PI and its kin, which MinGW's math.h gives a strict C++ build only when asked.
add_compile_definitions(_USE_MATH_DEFINES)

# GoogleTest from Debian's source package, built with the cross toolchain.
if(WRENCHBAY_TESTS)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

# The Win32 window: the same table of functions the SDL module offers
# (platform/window_module_api.h), linked into the executable.
file(GLOB window_win32_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/window/win32/*.cpp)
add_library(wb_window STATIC ${window_win32_sources})
target_include_directories(wb_window PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(wb_window PUBLIC wb_platform gdi32)
# The platform layer reaches the window through it (src/platform/win32/win32_window_module.cpp).
set(WRENCHBAY_HOST_LIBRARIES wb_window)

# The executable: a console program (the commands print to it; a window of its own opens for
# the editor), linked with everything it needs so that a stock Windows runs it as it is.
function(wrenchbay_windows_executable target)
  target_link_libraries(${target} PRIVATE wb_window)
  target_link_options(${target} PRIVATE -Wl,--gc-sections $<$<CONFIG:Release>:-s>)
endfunction()

# `make windows`: the zip of the executable, its README.txt, the licence and the notices.
add_custom_target(windows-zip
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DBINARY_DIR=${CMAKE_BINARY_DIR}
          -DEXECUTABLE=$<TARGET_FILE:wrenchbay> -DVERSION=${PROJECT_VERSION}
          -P ${CMAKE_SOURCE_DIR}/cmake/windows_package.cmake
  DEPENDS wrenchbay ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/cmake/windows_package.cmake
  COMMENT "Packing wrenchbay-${PROJECT_VERSION}-windows-x86_64.zip"
  VERBATIM)

# The Win32 window's tests (tests/window/win32), under Wine in a virtual X server: the window
# drawn, keys handled, the title set.
function(wrenchbay_windows_window_tests)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/window/win32/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_win32_window ${sources})
  target_link_libraries(test_win32_window PRIVATE wb_session wb_window GTest::gtest
                        GTest::gtest_main)
  # Wine's windows show on the X display its first program of the prefix found: the window
  # test has a Wine of its own, ended with the test, so that the next run's display is used.
  find_program(XVFB_RUN xvfb-run)
  find_program(WRENCHBAY_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine
               NO_CMAKE_FIND_ROOT_PATH)
  add_test(NAME win32_window COMMAND sh -c
           [=[exec "$0" -a -n $((100 + $$ % 20000)) -s "-screen 0 1280x1024x24" sh -c '"$0" "$1"; code=$?; "$2" -k; exit $code' "$1" "$2" "$3"]=]
           ${XVFB_RUN} ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:test_win32_window>
           ${WRENCHBAY_WINESERVER})
  wrenchbay_wine_environment(win32_window ${WRENCHBAY_WINE_PREFIX}-window)
endfunction()

# The tests that do not run under Wine, by test program: what they check is the POSIX host's
# own (symbolic links, which Wine cannot make; permission bits beyond read-only; names that
# differ only in case, which a Windows folder takes for one; a path separator or invalid
# UTF-8 in a name or an argument, which Windows cannot hold; the SDL module and Linux
# devices; a frame that shows a Linux path; "Not a directory", which Windows does not say; the
# manual page and the completions, which a cross build does not write). tests/*/win32/ holds
# the Windows forms of what they guard: links, read-only files, hard links, letter case.
set(WRENCHBAY_SKIPPED_UNDER_WINE_test_platform
    FolderWatchTest.AListingThatMeetsALinkCannotVouchForTheFolder
    FileWrites.ALinkPlantedWhereATemporaryFileUsedToGoLeadsNowhere
    FileWrites.ANewFileIsNeverCreatedThroughALink
    FileWrites.AWriteKeepsTheFilesPermissionBits
    FileWrites.AWriteGoesThroughASymbolicLinkToItsTarget
    FileWrites.TheCleanUpRemovesOnlyTheProgramsOwnTemporaryFiles
    WriteSafety.AFileMadeAfreshReplacesALinkAsAWholeAndNeverWritesThroughIt
    WriteSafety.ALinkToAFileOnAnotherDiskIsWrittenInPlaceWithItsJournalBesideTheLink
    WriteSafety.ALookAtTheFileThatFailsFailsTheWriteAndWidensOrReplacesNothing
    WriteSafety.ASaveThroughALinkKeepsItsTemporaryFileBesideTheLink)
set(WRENCHBAY_SKIPPED_UNDER_WINE_test_garage
    CarSetsTest.ScanPassesOverANameWhoseBaseHoldsAPathSeparator
    CarSetsTest.TwoResourceFilesOfOneNameInOtherLettersAreOneRowAndNeitherIsPicked
    GarageOutsideChangesTest.AFolderWithALinkedShapeFileIsListedAgain
    GarageOutsideChangesTest.ANameTakenMeanwhileInAnotherCaseIsRefused)
set(WRENCHBAY_SKIPPED_UNDER_WINE_test_e2e
    Screens/GoldenFrames.MatchTheRecord/garage_empty
    GarageSafetyTest.ALinkPlantedBesideTheCarFileDoesNotCatchTheSave
    GarageSafetyTest.ASpareFolderIsEnteredOnlyWhenItsNameIsPlainAndItLeadsInsideTheSpares
    GarageSafetyTest.ALocationThatComesToLeadOutsideRefusesTheSetCommands
    GarageSafetyTest.TwoCarFilesOfOneNameInOtherLettersAreOneRowAndNeitherIsTaken
    GarageSafetyTest.ASaveRefusesWhenAFileOfTheSameNameInOtherLettersCameMeanwhile
    GarageSafetyTest.TheStartUpCleanUpNeverFollowsALinkNorAFolderNameWithABackslash
    RecoveryFileTest.ALinkOrASecondNameWhereTheRecoveryFileGoesIsReplacedNeverWrittenThrough
    RecoveryFileTest.ARecoveryFileThatIsALinkOrNoRegularFileIsNeverReadOfferedOrRemoved
    GarageSafetyTest.ASaveKeepsPermissionBitsLinksAndHardLinks)
set(WRENCHBAY_SKIPPED_UNDER_WINE_test_cli
    Cli.KeyFilesThatAreNoRegularFileOrTooLargeAreRefused
    Cli.WithoutADisplayTheEditorSaysSoAndEnds
    Cli.WithoutTheWindowModuleOnlyTheWindowFails
    ExportImport.TheExportKeepsTheNameItWasGiven
    Conventions.FileErrorsGiveTheSystemsReasonAndShapeFilesAreSaidToBeSo
    Conventions.TheCompletionsWorkInTheirShells
    Conventions.TheManPageAndTheCompletionsListEveryCommandAndOption
    JsonSchema.AFileNameThatIsNoUtf8ComesOutAsTheReplacementCharacter
    OddFiles.CheckReportsACarInTwoLetterCasesOnce
    OddFiles.ExportWritesExactlyTheNameTyped
    OddFiles.ImportReplacesOnlyACarAndNeverWritesThroughALinkToSomethingElse
    GarageArgument.AFolderThatCannotBeTheGarageIsRefusedBeforeAnythingIsWritten
    Set.OddFolders
    Set.RefusalsNameTheFieldAndItsRangeAndLeaveTheFileAlone)

# A test program under Wine, as one test; a Wine of its own for the build, set up once.
set(WRENCHBAY_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
function(wrenchbay_wine_test name)
  set(filter)
  if(WRENCHBAY_SKIPPED_UNDER_WINE_${name})
    list(JOIN WRENCHBAY_SKIPPED_UNDER_WINE_${name} ":" skipped)
    set(filter --gtest_filter=-${skipped})
  endif()
  add_test(NAME ${name} COMMAND ${name} ${filter} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  wrenchbay_wine_environment(${name} ${WRENCHBAY_WINE_PREFIX})
endfunction()
# A test that stops waiting (a key lost on its way to the window) fails in minutes, not at
# the end of CI's time.
function(wrenchbay_wine_environment test prefix)
  set_tests_properties(${test} PROPERTIES TIMEOUT 300
                       ENVIRONMENT "WINEPREFIX=${prefix};WINEDEBUG=-all")
endfunction()

# Types a key script into the editor's window (the comparison in scripts/windows-tests).
add_executable(type_keys ${CMAKE_SOURCE_DIR}/tools/win32/type_keys.cpp)
target_link_libraries(type_keys PRIVATE wb_support)
