cmake_policy(VERSION 3.25)
# The wizard's pictures, drawn from the icon by the build, are the uncompressed BMP
# files of the sizes the wizard shows: 164 x 314 (welcome and finish pages) and
# 150 x 57 (the header), 24 bits a pixel, and not one colour only.
#   cmake -DWIZARD_BMP=... -DHEADER_BMP=... -DIMAGEMAGICK_CONVERT=convert -P setup_artwork_test.cmake
set(problems "")
# file: width | height
foreach(case "${WIZARD_BMP}|164|314" "${HEADER_BMP}|150|57")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 width)
  list(GET fields 2 height)
  if(NOT EXISTS "${file}")
    string(APPEND problems "\n  ${file} is not there")
    continue()
  endif()
  file(READ "${file}" header LIMIT 34 HEX)
  string(SUBSTRING "${header}" 0 4 magic)
  string(SUBSTRING "${header}" 36 8 w)
  string(SUBSTRING "${header}" 44 8 h)
  string(SUBSTRING "${header}" 56 4 bits)
  string(SUBSTRING "${header}" 60 8 compression)
  string(REGEX REPLACE "^(..)(..)(..)(..)$" "\\4\\3\\2\\1" w "${w}")
  string(REGEX REPLACE "^(..)(..)(..)(..)$" "\\4\\3\\2\\1" h "${h}")
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  if(NOT magic STREQUAL "424d" OR NOT w EQUAL width OR NOT h EQUAL height
     OR NOT bits STREQUAL "1800" OR NOT compression STREQUAL "00000000")
    string(APPEND problems "\n  ${file}: [${magic}] ${w} x ${h}, bits [${bits}], compression [${compression}]; wanted a ${width} x ${height} BMP of 24 bits, uncompressed")
  endif()
  # The icon is on it: far more colours than a plain background's one or two.
  execute_process(COMMAND ${IMAGEMAGICK_CONVERT} "${file}" -format %k info:
    OUTPUT_VARIABLE colours OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT colours MATCHES "^[0-9]+$" OR colours LESS 16)
    string(APPEND problems "\n  ${file} has [${colours}] colours: the icon is missing")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
