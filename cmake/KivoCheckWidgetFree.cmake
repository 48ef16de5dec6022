# Checks that a library below the pages is free of widgets in fact, not only by its declared
# edges: a library that links no widget library can still include a Qt widget header, declare a
# widget parameter, or drag the panels of a library it links into every program that uses it.
#
# Sources (KIVO_FOLDER set):
#   cmake -DKIVO_FOLDER=<src/x> -DKIVO_WIDGET_FOLDERS="<src/widgets>;..." -P KivoCheckWidgetFree.cmake
# fails on any file of the folder that includes a Qt widget header (<QWidget>, <QDialog>,
# <QMessageBox>, <QFileDialog>, <QtWidgets/...>), declares one of those classes, or includes a
# header held by one of KIVO_WIDGET_FOLDERS. For the check's own test,
# -DKIVO_EXTRA_INCLUDES="<File.cpp>Header;..." adds include lines to files of the folder.
#
# Symbols (KIVO_BINARY set):
#   cmake -DKIVO_NM=<nm> -DKIVO_BINARY=<program> "-DKIVO_FORBIDDEN_SYMBOLS=<regex>;..." -P ...
# fails when a line of `nm -C` of the program matches one of the expressions; each failure names
# the expression and the first symbols it matched. Failure lines are indented so that CMake prints
# them unwrapped.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/KivoPlantedLines.cmake)

set(failures "")

if(KIVO_FOLDER)
  set(widget_classes "QWidget|QDialog|QMessageBox|QFileDialog")
  set(forbidden_headers "")
  foreach(folder IN LISTS KIVO_WIDGET_FOLDERS)
    file(GLOB_RECURSE headers RELATIVE ${folder} ${folder}/*.h)
    foreach(header IN LISTS headers)
      get_filename_component(name ${header} NAME)
      list(APPEND forbidden_headers ${name})
    endforeach()
  endforeach()
  file(GLOB_RECURSE files RELATIVE ${KIVO_FOLDER} ${KIVO_FOLDER}/*.h ${KIVO_FOLDER}/*.cpp)
  foreach(rel IN LISTS files)
    file(STRINGS ${KIVO_FOLDER}/${rel} lines REGEX "^[ \t]*(#[ \t]*include|class[ \t]+Q)")
    # Split at the first ">": the header may be <Name> itself.
    kivo_planted_lines("${KIVO_EXTRA_INCLUDES}" "${rel}" extra_headers)
    foreach(extra_header IN LISTS extra_headers)
      list(APPEND lines "#include ${extra_header}")
    endforeach()
    foreach(line IN LISTS lines)
      if(line MATCHES "#[ \t]*include[ \t]*<((${widget_classes})|QtWidgets/[^>]*)>")
        string(APPEND failures "  ${KIVO_FOLDER}/${rel} includes the widget header <${CMAKE_MATCH_1}>\n")
      elseif(line MATCHES "^[ \t]*class[ \t]+(${widget_classes})[ \t]*;")
        string(APPEND failures "  ${KIVO_FOLDER}/${rel} declares the widget class ${CMAKE_MATCH_1}\n")
      elseif(line MATCHES "#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
        get_filename_component(name "${CMAKE_MATCH_1}" NAME)
        if(name IN_LIST forbidden_headers)
          string(APPEND failures "  ${KIVO_FOLDER}/${rel} includes \"${name}\" of a widget library\n")
        endif()
      endif()
    endforeach()
  endforeach()
  if(failures)
    string(APPEND failures "  The questions such a library asks go through an interface it declares and a page "
      "implements; a widget it needs belongs to a library above it.\n")
  endif()
elseif(KIVO_BINARY)
  if(NOT KIVO_NM OR NOT EXISTS "${KIVO_BINARY}")
    message(FATAL_ERROR "KIVO_NM and an existing KIVO_BINARY must be set (${KIVO_BINARY})")
  endif()
  execute_process(COMMAND ${KIVO_NM} -C ${KIVO_BINARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE nm_result
    ERROR_VARIABLE nm_error)
  if(NOT nm_result EQUAL 0)
    message(FATAL_ERROR "${KIVO_NM} -C ${KIVO_BINARY} failed: ${nm_error}")
  endif()
  string(REPLACE ";" "," symbols "${symbols}")
  string(REPLACE "\n" ";" symbols "${symbols}")
  foreach(pattern IN LISTS KIVO_FORBIDDEN_SYMBOLS)
    set(matched ${symbols})
    list(FILTER matched INCLUDE REGEX "${pattern}")
    list(LENGTH matched count)
    if(count GREATER 0)
      list(SUBLIST matched 0 5 shown)
      list(JOIN shown "\n      " shown)
      string(APPEND failures "  ${KIVO_BINARY} holds ${count} symbols matching \"${pattern}\", e.g.\n      ${shown}\n")
    endif()
  endforeach()
else()
  message(FATAL_ERROR "Set KIVO_FOLDER (a source folder) or KIVO_BINARY (a program)")
endif()

if(failures)
  message(FATAL_ERROR "\n${failures}")
endif()
message(STATUS "Widget-free: ${KIVO_FOLDER}${KIVO_BINARY}")
