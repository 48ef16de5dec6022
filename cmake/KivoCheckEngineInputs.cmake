# Checks that an engine library's work runs read their inputs from their requests, not from the
# process-wide objects the pages write while a run is under way.
#
#   cmake -DKIVO_FOLDER=<src/x> "-DKIVO_LIVE=<Name>;..." "-DKIVO_READ_ONLY=<Name>;..."
#         ["-DKIVO_GUI_THREAD_FILES=<File.cpp>;..."] ["-DKIVO_WORKER_FUNCTIONS=<File.cpp>:<function>;..."]
#         ["-DKIVO_PENDING=[<File.cpp>:]<Name>;..."] ["-DKIVO_EXTRA_LINES=<File.cpp>[:<function>]>line;..."]
#         -P KivoCheckEngineInputs.cmake
#
# A process-wide object is reached by name: `Name::getInstance(`, `Name::Instance(` or
# `Singleton<Name>::getInstance(`, spaces and line breaks between the tokens allowed; string
# literals and // comments are blanked first, so neither hides a reach nor makes one. Every
# function of the folder runs on a worker thread except in KIVO_GUI_THREAD_FILES (code that
# gathers a request or ends a run on the GUI thread, or a GUI-thread object of the library); in
# those files only the functions KIVO_WORKER_FUNCTIONS names (`Class::name` or a free function's
# name) are judged: a run's work on the worker, or a helper a worker calls. A function's body runs
# from its definition to the next line that is a lone closing brace (the code is clang-formatted).
# Each reach judged must name an object of KIVO_READ_ONLY: a table loaded before any run and never
# written after, or a hub the worker only emits through. A reach of a KIVO_LIVE object (one the GUI
# writes) fails, and so does a reach of an object on neither list, which must be declared one or
# the other first. KIVO_PENDING names live objects still reached in this folder (or in one file of
# it) while their request is built by another change: their reaches are listed but do not fail,
# until the row drops the entry. For the check's own test, KIVO_EXTRA_LINES adds lines to a file
# of the folder, or to the end of one function's body (split at the first ">"; a two-character
# "\n" in the line stands for a line break).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/KivoPlantedLines.cmake)

if(NOT KIVO_FOLDER OR NOT IS_DIRECTORY "${KIVO_FOLDER}")
  message(FATAL_ERROR "Set KIVO_FOLDER to a source folder (${KIVO_FOLDER})")
endif()
get_filename_component(KIVO_FOLDER "${KIVO_FOLDER}" ABSOLUTE)

set(failures "")
set(pending "")
set(gap "[ \t\n]*")
set(id "[A-Za-z_][A-Za-z0-9_]*")
set(reach "(Singleton${gap}<${gap}(${id})${gap}>${gap}::${gap}getInstance|(${id})${gap}::${gap}(getInstance|Instance))${gap}[(]")

# The planted lines of one file or function, joined into text with a leading line break each.
function(kivo_engine_planted key out)
  kivo_planted_lines("${KIVO_EXTRA_LINES}" "${key}" texts)
  set(text "")
  foreach(planted IN LISTS texts)
    string(REPLACE "\\n" "\n" planted "${planted}")
    string(APPEND text "\n${planted}")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The number of line breaks in text.
function(kivo_engine_breaks text out)
  string(REGEX MATCHALL "\n" breaks "${text}")
  list(LENGTH breaks count)
  set(${out} ${count} PARENT_SCOPE)
endfunction()

# Judges every reach in code, whose first line is line `first` of file rel.
function(kivo_engine_judge rel name code first)
  set(failed "")
  set(listed "")
  set(rest "${code}")
  set(offset 0)
  while(rest MATCHES "${reach}")
    if(CMAKE_MATCH_2)
      set(object ${CMAKE_MATCH_2})
    else()
      set(object ${CMAKE_MATCH_3})
    endif()
    set(matched "${CMAKE_MATCH_0}")
    string(FIND "${rest}" "${matched}" at)
    string(SUBSTRING "${rest}" 0 ${at} before)
    kivo_engine_breaks("${before}" count)
    math(EXPR offset "${offset} + ${count}")
    math(EXPR number "${first} + ${offset}")
    string(LENGTH "${matched}" length)
    kivo_engine_breaks("${matched}" count)
    math(EXPR offset "${offset} + ${count}")
    math(EXPR at "${at} + ${length}")
    string(SUBSTRING "${rest}" ${at} -1 rest)
    if(object IN_LIST KIVO_READ_ONLY)
      continue()
    elseif(object IN_LIST KIVO_PENDING OR "${name}:${object}" IN_LIST KIVO_PENDING)
      string(APPEND listed "  ${KIVO_FOLDER}/${rel}:${number} still reaches ${object}\n")
    elseif(object IN_LIST KIVO_LIVE)
      string(APPEND failed "  ${KIVO_FOLDER}/${rel}:${number} reaches ${object}, which the GUI writes while a run "
        "is under way: copy the value into the run's request on the GUI thread\n")
    else()
      string(APPEND failed "  ${KIVO_FOLDER}/${rel}:${number} reaches ${object}, declared neither live nor "
        "read-only: add it to one list in tests/CMakeLists.txt\n")
    endif()
  endwhile()
  set(failures "${failures}${failed}" PARENT_SCOPE)
  set(pending "${pending}${listed}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${KIVO_FOLDER} ${KIVO_FOLDER}/*.h ${KIVO_FOLDER}/*.cpp)
foreach(rel IN LISTS files)
  get_filename_component(name ${rel} NAME)
  file(READ ${KIVO_FOLDER}/${rel} content)
  # Brackets and semicolons, which CMake would treat as structure, are neutralised; escaped
  # characters go before string literals are blanked, and string literals before comments, so
  # that neither an address nor a quote inside a string is read as code.
  string(REPLACE "[" "<" content "${content}")
  string(REPLACE "]" ">" content "${content}")
  string(REPLACE ";" "," content "${content}")
  string(REPLACE "\\\\" "__" content "${content}")
  string(REPLACE "\\\"" "__" content "${content}")
  string(REPLACE "\\" "/" content "${content}")
  string(REPLACE "'\"'" "' '" content "${content}")
  string(REGEX REPLACE "\"[^\"\n]*\"" "\"\"" content "${content}")
  string(REGEX REPLACE "//[^\n]*" "" content "${content}")
  if(NOT name IN_LIST KIVO_GUI_THREAD_FILES)
    kivo_engine_planted("${rel}" planted)
    kivo_engine_judge("${rel}" "${name}" "${content}${planted}" 1)
    continue()
  endif()
  foreach(entry IN LISTS KIVO_WORKER_FUNCTIONS)
    string(FIND "${entry}" ":" split)
    string(SUBSTRING "${entry}" 0 ${split} entry_file)
    if(NOT entry_file STREQUAL name)
      continue()
    endif()
    math(EXPR split "${split} + 1")
    string(SUBSTRING "${entry}" ${split} -1 function)
    # The definition: a line that starts at the margin and names the function before its "(".
    string(REGEX MATCH "\n[A-Za-z_][^\n,]*[ *&]${function}[ \t]*[(]" definition "\n${content}")
    if(NOT definition)
      string(APPEND failures "  ${KIVO_FOLDER}/${rel}: no definition of ${function}, which the row names as "
        "running on a worker\n")
      continue()
    endif()
    string(FIND "\n${content}" "${definition}" at)
    string(SUBSTRING "\n${content}" 0 ${at} before)
    kivo_engine_breaks("${before}" first)
    math(EXPR first "${first} + 1")
    math(EXPR at "${at} + 1")
    string(SUBSTRING "\n${content}" ${at} -1 code)
    string(FIND "${code}" "\n}" end)
    if(end GREATER -1)
      string(SUBSTRING "${code}" 0 ${end} code)
    endif()
    kivo_engine_planted("${rel}:${function}" planted)
    kivo_engine_judge("${rel}" "${name}" "${code}${planted}" ${first})
  endforeach()
endforeach()

if(pending)
  message(STATUS "Reaches left for a later change:\n${pending}")
endif()
if(failures)
  message(FATAL_ERROR "\n${failures}")
endif()
message(STATUS "Engine inputs: ${KIVO_FOLDER}")
