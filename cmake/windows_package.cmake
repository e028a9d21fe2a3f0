# Packs the Windows zip (cmake -P, from the windows-zip target): the executable, README.txt
# (the keys and exit codes from README.md after a Windows header), the project's licence and
# the notices of what is linked into the executable, in Windows line ends.
#   -DSOURCE_DIR= -DBINARY_DIR= -DEXECUTABLE= -DVERSION=
cmake_minimum_required(VERSION 3.22)
set(stage ${BINARY_DIR}/package)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage})
file(COPY ${EXECUTABLE} DESTINATION ${stage})

# The section of README.md from its heading up to the next heading of its level.
function(readme_section markdown heading out)
  string(FIND "${markdown}" "\n## ${heading}\n" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "README.md has no section \"${heading}\"")
  endif()
  string(SUBSTRING "${markdown}" ${start} -1 rest)
  string(SUBSTRING "${rest}" 1 -1 rest)
  string(FIND "${rest}" "\n## " end)
  string(SUBSTRING "${rest}" 0 ${end} section)
  set(${out} "${section}\n" PARENT_SCOPE)
endfunction()

file(READ ${SOURCE_DIR}/packaging/windows/README-header.txt header)
string(REPLACE "@VERSION@" "${VERSION}" header "${header}")
file(READ ${SOURCE_DIR}/README.md markdown)
readme_section("${markdown}" "Keys" keys)
readme_section("${markdown}" "Exit codes" exits)
set(readme "${header}${keys}\n${exits}")
string(REPLACE "\n" "\r\n" readme "${readme}")
file(WRITE ${stage}/README.txt "${readme}")

# The project's licence, when it has one.
set(files wrenchbay.exe README.txt)
foreach(name LICENSE LICENSE.txt LICENSE.md COPYING)
  if(EXISTS ${SOURCE_DIR}/${name})
    file(READ ${SOURCE_DIR}/${name} licence)
    string(REPLACE "\n" "\r\n" licence "${licence}")
    file(WRITE ${stage}/LICENSE.txt "${licence}")
    list(APPEND files LICENSE.txt)
    break()
  endif()
endforeach()
if(NOT "LICENSE.txt" IN_LIST files)
  message(WARNING "The project has no licence file (LICENSE) yet: the zip goes without one.")
endif()

# What the executable holds of other projects, with their terms (Debian's copyright files).
set(notices "wrenchbay.exe contains code of the following projects.\n")
foreach(package libcli11-dev nlohmann-json3-dev libstb-dev seabios mingw-w64-x86-64-dev
                gcc-mingw-w64-x86-64-posix-runtime)
  set(copyright /usr/share/doc/${package}/copyright)
  if(EXISTS ${copyright})
    file(READ ${copyright} text)
    string(APPEND notices "\n==== ${package} (Debian's copyright file)\n\n${text}")
  endif()
endforeach()
string(REPLACE "\n" "\r\n" notices "${notices}")
file(WRITE ${stage}/THIRD-PARTY.txt "${notices}")
list(APPEND files THIRD-PARTY.txt)

set(zip ${BINARY_DIR}/wrenchbay-${VERSION}-windows-x86_64.zip)
file(REMOVE ${zip})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${files}
                WORKING_DIRECTORY ${stage} RESULT_VARIABLE packed)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "could not pack ${zip}")
endif()
message(STATUS "Packed ${zip}")
