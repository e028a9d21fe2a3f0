# Writes the 8x8 glyphs of the IBM PC VGA ROM font, as a VGA BIOS image holds them, to a C++
# include file: 256 lines of 8 row bytes, in character order.
#
#   cmake -DIMAGE=/usr/share/seabios/vgabios-stdvga.bin -DOUTPUT=font8x8_glyphs.inc -P this
#
# It runs with CMake itself on the build host, so a cross-build (MinGW) gets the same table
# without running anything built for its target. The image holds the 8x8 table as 2048 raw
# bytes, after other code and tables; it is found by its first two glyphs, the blank of code
# 0 and the smiley of code 1, which no other table of the image starts with.
cmake_minimum_required(VERSION 3.22)

if(NOT IMAGE OR NOT OUTPUT)
  message(FATAL_ERROR "font_from_vga_bios: give -DIMAGE=<VGA BIOS image> -DOUTPUT=<file>")
endif()

set(first_two_glyphs "00000000000000007e81a581bd99817e")
set(table_hex_digits 4096)

file(READ "${IMAGE}" image_hex HEX)
string(LENGTH "${image_hex}" image_hex_digits)

# Every place the two glyphs stand at a byte boundary (a hex search may also match across
# the middle of two bytes).
set(starts "")
set(searched 0)
while(TRUE)
  string(SUBSTRING "${image_hex}" ${searched} -1 rest)
  string(FIND "${rest}" "${first_two_glyphs}" found)
  if(found EQUAL -1)
    break()
  endif()
  math(EXPR at "${searched} + ${found}")
  math(EXPR odd "${at} % 2")
  if(odd EQUAL 0)
    list(APPEND starts ${at})
  endif()
  math(EXPR searched "${at} + 1")
endwhile()

list(LENGTH starts count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "font_from_vga_bios: ${IMAGE} holds ${count} 8x8 glyph tables, not one")
endif()
math(EXPR end "${starts} + ${table_hex_digits}")
if(end GREATER image_hex_digits)
  message(FATAL_ERROR "font_from_vga_bios: the 8x8 glyph table of ${IMAGE} is cut off")
endif()
string(SUBSTRING "${image_hex}" ${starts} ${table_hex_digits} table)

# The layout of code page 437: the space is blank and code 219 is the full block.
string(SUBSTRING "${table}" 512 16 space)
string(SUBSTRING "${table}" 3504 16 full_block)
if(NOT space STREQUAL "0000000000000000" OR NOT full_block STREQUAL "ffffffffffffffff")
  message(FATAL_ERROR "font_from_vga_bios: the table found in ${IMAGE} is not code page 437's")
endif()

set(text "// Generated from ${IMAGE} by cmake/font_from_vga_bios.cmake; do not edit.\n")
foreach(code RANGE 255)
  math(EXPR offset "${code} * 16")
  string(SUBSTRING "${table}" ${offset} 16 glyph)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " row_bytes "${glyph}")
  string(STRIP "${row_bytes}" row_bytes)
  string(APPEND text "${row_bytes}  // ${code}\n")
endforeach()

# Written only when it changed, so that a new configure does not rebuild the platform layer.
file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
