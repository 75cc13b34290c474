# Fails the build of a Windows program that imports a function cmake/windows7-imports.txt does not
# list. Windows 7 is the oldest system the program runs on: _WIN32_WINNT=0x0601 hides most newer
# functions from the compiler, but mingw-w64's headers do not guard all of them (the Windows 8
# GetSystemTimePreciseAsFileTime compiles), and a program that imports a function its system
# lacks does not start at all. So the import table is checked against what Windows 7 is known
# to export.
#
#   cmake -DPROGRAM=<exe> -DOBJDUMP=<objdump> -DALLOWED=<list file> -P CheckImports.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "CheckImports: ${OBJDUMP} -p ${PROGRAM} failed")
endif()

file(STRINGS ${ALLOWED} allowed REGEX "^[^#]")

# objdump -p: "\tDLL Name: KERNEL32.dll", then one "\t<vma>\t <hint>  <name>" line per function.
string(REPLACE "\n" ";" lines "${dump}")
set(dll "")
set(missing "")
foreach(line IN LISTS lines)
  if(line MATCHES "^\tDLL Name: (.+)$")
    string(TOUPPER "${CMAKE_MATCH_1}" dll)
  elseif(line MATCHES "^\t[0-9a-f]+\t +[0-9]+ +([A-Za-z_][A-Za-z0-9_@]*)$" AND dll)
    set(import "${dll}!${CMAKE_MATCH_1}")
    if(NOT import IN_LIST allowed)
      list(APPEND missing "${import}")
    endif()
  elseif(line MATCHES "^[^\t]")
    set(dll "")
  endif()
endforeach()

if(missing)
  list(JOIN missing "\n  " text)
  get_filename_component(name ${PROGRAM} NAME)
  message(FATAL_ERROR "${name} imports functions that ${ALLOWED} does not list:\n  ${text}\n"
                      "Add each one that Windows 7 has (the minimum client of its documentation); "
                      "one that needs a newer Windows is looked up at run time instead "
                      "(platform/win/SystemLibrary.h), with a fallback.")
endif()
