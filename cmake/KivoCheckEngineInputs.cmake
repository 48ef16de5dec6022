# Checks that an engine library's work runs read their inputs from their requests, not from the
# process-wide objects the pages write while a run is under way.
#
#   cmake -DKIVO_FOLDER=<src/x> "-DKIVO_LIVE=<Name>;..." "-DKIVO_READ_ONLY=<Name>;..."
#         ["-DKIVO_GUI_THREAD_FILES=<File.cpp>;..."] ["-DKIVO_PENDING=[<File.cpp>:]<Name>;..."]
#         ["-DKIVO_EXTRA_LINES=<File.cpp>line;..."] -P KivoCheckEngineInputs.cmake
#
# A process-wide object is reached by name: `Name::getInstance(`, `Name::Instance(` or
# `Singleton<Name>::getInstance(`. Every file of the folder runs on a worker thread unless it is
# one of KIVO_GUI_THREAD_FILES (code that gathers a request on the GUI thread, or a GUI-thread
# object of the library); in every other file each reach must name an object of KIVO_READ_ONLY:
# a table loaded before any run and never written after, or a hub the worker only emits through.
# A reach of a KIVO_LIVE object (one the GUI writes) fails, and so does a reach of an object on
# neither list, which must be declared one or the other first. KIVO_PENDING names live objects
# still reached in this folder (or in one file of it) while their request is built by another
# change: their reaches are listed but do not fail, until the row drops the entry. For the check's own test, KIVO_EXTRA_LINES adds lines to files of the folder
# (split at the first ">").
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/KivoPlantedLines.cmake)

if(NOT KIVO_FOLDER OR NOT IS_DIRECTORY "${KIVO_FOLDER}")
  message(FATAL_ERROR "Set KIVO_FOLDER to a source folder (${KIVO_FOLDER})")
endif()
get_filename_component(KIVO_FOLDER "${KIVO_FOLDER}" ABSOLUTE)

set(failures "")
set(pending "")
set(reach "(Singleton<[ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*>::getInstance|([A-Za-z_][A-Za-z0-9_]*)::(getInstance|Instance))[ \t]*[(]")
file(GLOB_RECURSE files RELATIVE ${KIVO_FOLDER} ${KIVO_FOLDER}/*.h ${KIVO_FOLDER}/*.cpp)
foreach(rel IN LISTS files)
  get_filename_component(name ${rel} NAME)
  if(name IN_LIST KIVO_GUI_THREAD_FILES)
    continue()
  endif()
  # One list element per line, numbered as in the file: brackets and semicolons, which a CMake
  # list would treat as structure, are neutralised first.
  file(READ ${KIVO_FOLDER}/${rel} content)
  string(REPLACE "[" "<" content "${content}")
  string(REPLACE "]" ">" content "${content}")
  string(REPLACE "\\" "/" content "${content}")
  string(REPLACE ";" "," content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  kivo_planted_lines("${KIVO_EXTRA_LINES}" "${rel}" extra_lines)
  list(APPEND lines ${extra_lines})
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    # Comments name objects without reaching them.
    string(REGEX REPLACE "//.*" "" code "${line}")
    while(code MATCHES "${reach}")
      if(CMAKE_MATCH_2)
        set(object ${CMAKE_MATCH_2})
      else()
        set(object ${CMAKE_MATCH_3})
      endif()
      string(FIND "${code}" "${CMAKE_MATCH_0}" at)
      string(LENGTH "${CMAKE_MATCH_0}" length)
      math(EXPR at "${at} + ${length}")
      string(SUBSTRING "${code}" ${at} -1 code)
      if(object IN_LIST KIVO_READ_ONLY)
        continue()
      elseif(object IN_LIST KIVO_PENDING OR "${name}:${object}" IN_LIST KIVO_PENDING)
        string(APPEND pending "  ${KIVO_FOLDER}/${rel}:${number} still reaches ${object}\n")
      elseif(object IN_LIST KIVO_LIVE)
        string(APPEND failures "  ${KIVO_FOLDER}/${rel}:${number} reaches ${object}, which the GUI writes while a run "
          "is under way: copy the value into the run's request on the GUI thread\n")
      else()
        string(APPEND failures "  ${KIVO_FOLDER}/${rel}:${number} reaches ${object}, declared neither live nor "
          "read-only: add it to one list in tests/CMakeLists.txt\n")
      endif()
    endwhile()
  endforeach()
endforeach()

if(pending)
  message(STATUS "Reaches left for a later change:\n${pending}")
endif()
if(failures)
  message(FATAL_ERROR "\n${failures}")
endif()
message(STATUS "Engine inputs: ${KIVO_FOLDER}")
