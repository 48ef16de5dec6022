# Checks that an engine library's work runs read their inputs from their requests, not from the
# process-wide objects the pages write while a run is under way.
#
#   cmake -DKIVO_FOLDER=<src/x> "-DKIVO_LIVE=<Name>;..." "-DKIVO_READ_ONLY=<Name>;..."
#         ["-DKIVO_GUI_THREAD_FILES=<File.cpp>;..."] ["-DKIVO_WORKER_FUNCTIONS=<File.cpp>:<function>;..."]
#         ["-DKIVO_PENDING=[<File.cpp>:]<Name>;..."] ["-DKIVO_LIVE_TAGS=<TAG>:<Name>;..."]
#         ["-DKIVO_EXTRA_LINES=<File.cpp>[:<function>]>line;..."] -P KivoCheckEngineInputs.cmake
#
# A process-wide object is reached by name: `Name::getInstance(`, `Name::Instance(` or
# `Singleton<Name>::getInstance(`, spaces and line breaks between the tokens allowed; string
# literals and // comments are blanked first, so neither hides a reach nor makes one. A string
# literal that is exactly a tag of KIVO_LIVE_TAGS reaches that tag's object too: a location tag
# whose folder follows what the GUI chose (CROSS_OS_GetDirectoryFromLocationTag("TEMP_DIR") reads
# the printer type chosen now). A pointer bound to a reach (`name = Name::getInstance()`) at file
# scope or in a member (`m_`) reaches that object wherever a judged function uses it. Every
# function of the folder runs on a worker thread except in KIVO_GUI_THREAD_FILES (code that
# gathers a request or ends a run on the GUI thread, or a GUI-thread object of the library); in
# those files only the functions KIVO_WORKER_FUNCTIONS names (`Class::name` or a free function's
# name) are judged: a run's work on the worker, together with every function of the same file it
# calls, and the functions those call. A function's body runs from its definition (a line at the
# margin naming it before its "(") to the next line that is a lone closing brace (the code is
# clang-formatted).
# Each reach judged must name an object of KIVO_READ_ONLY: a table loaded before any run and never
# written after, or a hub the worker only emits through. A reach of a KIVO_LIVE object (one the GUI
# writes) fails, and so does a reach of an object on neither list, which must be declared one or
# the other first. KIVO_PENDING names live objects still reached in this folder (or in one file of
# it) while their request is built by another change: their reaches are listed but do not fail,
# until the row drops the entry. For the check's own test, KIVO_EXTRA_LINES adds lines to the end
# of a file of the folder, or to the end of one function's body (split at the first ">"; a
# two-character "\n" in the line stands for a line break); they are planted into the file's text
# before its strings and comments are blanked, so they are read exactly as the file's own lines.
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
  # An escaped semicolon inside a planted line is the line's own; it must not split the entry.
  string(REPLACE "\\;" "KIVOPLANTEDSEMICOLON" entries "${KIVO_EXTRA_LINES}")
  kivo_planted_lines("${entries}" "${key}" texts)
  set(text "")
  foreach(planted IN LISTS texts)
    string(REPLACE "\\n" "\n" planted "${planted}")
    string(REPLACE "[" "<" planted "${planted}")
    string(REPLACE "]" ">" planted "${planted}")
    string(REPLACE "KIVOPLANTEDSEMICOLON" "," planted "${planted}")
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

# The definitions of a function named `function` (`name` or `Class::name`) in content, a list of
# "<line>:<body>" (the body from the definition line to the line before its lone closing brace).
function(kivo_engine_definitions content function out)
  set(found "")
  set(rest "\n${content}")
  set(base 0)
  while(rest MATCHES "\n[A-Za-z_][^\n,]*[ *&:]${function}[ \t]*[(][^\n]*")
    set(definition "${CMAKE_MATCH_0}")
    string(FIND "${rest}" "${definition}" at)
    string(SUBSTRING "${rest}" 0 ${at} before)
    kivo_engine_breaks("${before}" count)
    math(EXPR first "${base} + ${count} + 1")
    string(LENGTH "${definition}" length)
    math(EXPR past "${at} + ${length}")
    string(SUBSTRING "${rest}" 0 ${past} consumed)
    kivo_engine_breaks("${consumed}" count)
    math(EXPR base "${base} + ${count}")
    # A definition's body opens with a brace at the margin before any other line there (its
    # signature may go on over indented lines); a declaration has none.
    string(SUBSTRING "${rest}" ${past} -1 after)
    string(FIND "${after}" "\n{" open)
    set(signature "")
    if(open GREATER -1)
      string(SUBSTRING "${after}" 0 ${open} signature)
    endif()
    if(open GREATER -1 AND NOT signature MATCHES "\n[^ \t]")
      math(EXPR at "${at} + 1")
      string(SUBSTRING "${rest}" ${at} -1 code)
      string(FIND "${code}" "\n}" end)
      if(end GREATER -1)
        string(SUBSTRING "${code}" 0 ${end} code)
      endif()
      list(APPEND found "${first}:${code}")
    endif()
    string(SUBSTRING "${rest}" ${past} -1 rest)
  endwhile()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Judges every reach in code, whose first line is line `first` of file rel; `via` says how the code
# is reached from a worker function, for the message.
function(kivo_engine_judge rel name code first via)
  set(failed "")
  set(listed "")
  # Each finding is "<line>|<object>|<how>".
  set(findings "")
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
    list(APPEND findings "${number}|${object}|")
  endwhile()
  # The uses of a pointer bound to a reach elsewhere in the file, and the live location tags.
  set(names "")
  foreach(binding IN LISTS file_bindings)
    string(REPLACE ":" ";" pair "${binding}")
    list(GET pair 0 alias)
    list(GET pair 1 object)
    list(APPEND names "${alias}|${object}| through ${alias}, bound to it in this file")
  endforeach()
  foreach(tag IN LISTS KIVO_LIVE_TAGS)
    string(REPLACE ":" ";" pair "${tag}")
    list(GET pair 0 label)
    list(GET pair 1 object)
    list(APPEND names "KivoLiveTag_${label}|${object}| through the location tag \"${label}\"")
  endforeach()
  foreach(entry IN LISTS names)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 word)
    list(GET parts 1 object)
    list(GET parts 2 how)
    # Padded so that a word at either end has a boundary; the padding holds no line break.
    set(rest " ${code} ")
    set(offset 0)
    while(rest MATCHES "[^A-Za-z0-9_]${word}[^A-Za-z0-9_]")
      string(FIND "${rest}" "${CMAKE_MATCH_0}" at)
      math(EXPR at "${at} + 1")
      string(SUBSTRING "${rest}" 0 ${at} before)
      kivo_engine_breaks("${before}" count)
      math(EXPR offset "${offset} + ${count}")
      math(EXPR number "${first} + ${offset}")
      string(LENGTH "${word}" length)
      math(EXPR at "${at} + ${length}")
      string(SUBSTRING "${rest}" ${at} -1 rest)
      list(APPEND findings "${number}|${object}|${how}")
    endwhile()
  endforeach()
  foreach(finding IN LISTS findings)
    string(REPLACE "|" ";" parts "${finding}")
    list(GET parts 0 number)
    list(GET parts 1 object)
    list(LENGTH parts size)
    set(how "")
    if(size GREATER 2)
      list(GET parts 2 how)
    endif()
    if(object IN_LIST KIVO_READ_ONLY)
      continue()
    elseif(object IN_LIST KIVO_PENDING OR "${name}:${object}" IN_LIST KIVO_PENDING)
      string(APPEND listed "  ${KIVO_FOLDER}/${rel}:${number} still reaches ${object}${how}${via}\n")
    elseif(object IN_LIST KIVO_LIVE)
      string(APPEND failed "  ${KIVO_FOLDER}/${rel}:${number} reaches ${object}, which the GUI writes while a run "
        "is under way: copy the value into the run's request on the GUI thread (${object}${how}${via})\n")
    else()
      string(APPEND failed "  ${KIVO_FOLDER}/${rel}:${number} reaches ${object}, declared neither live nor "
        "read-only: add it to one list in tests/CMakeLists.txt (${object}${how}${via})\n")
    endif()
  endforeach()
  set(failures "${failures}${failed}" PARENT_SCOPE)
  set(pending "${pending}${listed}" PARENT_SCOPE)
endfunction()

# Plants the lines of KIVO_EXTRA_LINES into a file's text: at the end of the file, and at the end
# of the first definition of each function a row names.
function(kivo_engine_plant rel content out)
  kivo_engine_planted("${rel}" planted)
  set(content "${content}${planted}")
  foreach(entry IN LISTS KIVO_EXTRA_LINES)
    string(FIND "${entry}" ">" split)
    string(SUBSTRING "${entry}" 0 ${split} key)
    if(NOT key MATCHES "^${rel}:(.+)$")
      continue()
    endif()
    set(function "${CMAKE_MATCH_1}")
    kivo_engine_planted("${key}" planted)
    string(REGEX MATCH "\n[A-Za-z_][^\n,]*[ *&:]${function}[ \t]*[(]" definition "\n${content}")
    if(NOT definition)
      continue()
    endif()
    string(FIND "\n${content}" "${definition}" at)
    string(SUBSTRING "\n${content}" ${at} -1 tail)
    string(FIND "${tail}" "\n}" end)
    if(end LESS 0)
      continue()
    endif()
    math(EXPR end "${at} + ${end} - 1")
    string(SUBSTRING "${content}" 0 ${end} head)
    string(SUBSTRING "${content}" ${end} -1 rest)
    set(content "${head}${planted}${rest}")
  endforeach()
  set(${out} "${content}" PARENT_SCOPE)
endfunction()

set(keywords if for while switch return sizeof catch decltype alignof static_cast const_cast reinterpret_cast
  dynamic_cast qobject_cast Q_UNUSED emit tr)
file(GLOB_RECURSE files RELATIVE ${KIVO_FOLDER} ${KIVO_FOLDER}/*.h ${KIVO_FOLDER}/*.cpp)
foreach(rel IN LISTS files)
  get_filename_component(name ${rel} NAME)
  file(READ ${KIVO_FOLDER}/${rel} content)
  # Brackets and semicolons, which CMake would treat as structure, are neutralised (in the lines
  # planted too, by kivo_engine_planted); escaped characters go before string literals are
  # blanked, and string literals before comments, so that neither an address nor a quote inside a
  # string is read as code.
  string(REPLACE "[" "<" content "${content}")
  string(REPLACE "]" ">" content "${content}")
  string(REPLACE ";" "," content "${content}")
  kivo_engine_plant("${rel}" "${content}" content)
  string(REPLACE "\\\\" "__" content "${content}")
  string(REPLACE "\\\"" "__" content "${content}")
  string(REPLACE "\\" "/" content "${content}")
  string(REPLACE "'\"'" "' '" content "${content}")
  foreach(tag IN LISTS KIVO_LIVE_TAGS)
    string(REGEX REPLACE ":.*$" "" label "${tag}")
    string(REPLACE "\"${label}\"" "KivoLiveTag_${label}" content "${content}")
  endforeach()
  string(REGEX REPLACE "\"[^\"\n]*\"" "\"\"" content "${content}")
  string(REGEX REPLACE "//[^\n]*" "" content "${content}")

  # Pointers bound to a reach: declared at file scope (a line at the margin) or members.
  set(file_bindings "")
  string(REGEX MATCHALL "(${id})${gap}=${gap}${reach}" binds "${content}")
  foreach(bind IN LISTS binds)
    if(NOT bind MATCHES "^(${id})${gap}=${gap}${reach}")
      continue()
    endif()
    set(alias ${CMAKE_MATCH_1})
    if(CMAKE_MATCH_3)
      set(object ${CMAKE_MATCH_3})
    else()
      set(object ${CMAKE_MATCH_4})
    endif()
    if(alias MATCHES "^m_" OR "\n${content}" MATCHES "\n[A-Za-z_][^\n(]*[ *&]${alias}[ \t]*(=|,|{)")
      list(APPEND file_bindings "${alias}:${object}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES file_bindings)

  if(NOT name IN_LIST KIVO_GUI_THREAD_FILES)
    kivo_engine_judge("${rel}" "${name}" "${content}" 1 "")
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
    kivo_engine_definitions("${content}" "${function}" bodies)
    if(NOT bodies)
      string(APPEND failures "  ${KIVO_FOLDER}/${rel}: no definition of ${function}, which the row names as "
        "running on a worker\n")
      continue()
    endif()
    # The worker function and every function of the file it reaches by calls, each judged once.
    set(queue "${function}")
    set(seen "")
    set(judged "")
    while(queue)
      list(POP_FRONT queue callee)
      if(callee IN_LIST seen)
        continue()
      endif()
      list(APPEND seen "${callee}")
      kivo_engine_definitions("${content}" "${callee}" bodies)
      set(via "")
      if(NOT callee STREQUAL function)
        set(via ", in ${callee}, which ${function} calls")
      endif()
      foreach(body IN LISTS bodies)
        string(FIND "${body}" ":" split)
        string(SUBSTRING "${body}" 0 ${split} first)
        if(first IN_LIST judged)
          continue()
        endif()
        list(APPEND judged ${first})
        math(EXPR split "${split} + 1")
        string(SUBSTRING "${body}" ${split} -1 code)
        kivo_engine_judge("${rel}" "${name}" "${code}" ${first} "${via}")
        # The calls of the body below its signature.
        string(FIND "${code}" "\n{" open)
        if(open GREATER -1)
          string(SUBSTRING "${code}" ${open} -1 code)
        endif()
        string(REGEX MATCHALL "${id}${gap}[(]" calls "${code}")
        foreach(call IN LISTS calls)
          string(REGEX REPLACE "${gap}[(]$" "" call "${call}")
          if(NOT call IN_LIST seen AND NOT call IN_LIST keywords AND NOT call IN_LIST queue)
            list(APPEND queue "${call}")
          endif()
        endforeach()
      endforeach()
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
