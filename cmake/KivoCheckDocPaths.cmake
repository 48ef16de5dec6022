# Checks that the hand-written documentation names only files, folders, classes and members that
# exist: README.md, docs/*.md and the comments of the headers under src/.
#
#   cmake -DKIVO_SOURCE_DIR=<repository> [-DKIVO_EXTRA_DOC_TEXT=<text>]
#         [-DKIVO_EXTRA_HEADER_COMMENT=<text>] -P KivoCheckDocPaths.cmake
#
# KIVO_EXTRA_DOC_TEXT is read as one more line of a page (named "extra text"), and
# KIVO_EXTRA_HEADER_COMMENT as one more comment of a header (named "extra header comment"), for
# the check's own tests.
#
# Three kinds of names are checked:
# - a path that starts with a top-level folder of the repository (src/, tests/, bench/, tools/,
#   scripts/, cmake/, resources/, docs/, .ci/), in backticks or in the prose, must exist as written;
# - a file name written alone in backticks (`KivoNode.h`, `main.cpp`, `KivoHelpers.cmake`, a form,
#   a shader or a style sheet), and a name starting with Kivo in the prose (KivoNode.cpp), must
#   exist somewhere in those folders. A header is taken for the project's when its name starts
#   with Kivo or with a capital that is not Qt's Q; other headers (libusb.h, zlib.h,
#   QOpenGLWidget.h) belong to packages and are not looked for. A name that exists only as
#   <name>.in is written by the configure step and counts as existing;
# - a class name: in backticks, a name or a chain of names joined by "::" or "." (an argument
#   list after it is dropped: `KivoLayout::isBusy()`, `KivoModelLoader::SceneReader`), of which
#   every part written in CamelCase (a capital, a small letter and another capital: `KivoLayout`,
#   `BaseImporter`, `SceneReader`) is checked, except Qt's (`QWidget`: Q and a capital); in the
#   prose, a name of Kivo and a capital (KivoLayout). It must exist in the tree: as a file's name
#   without its extension (a class's header, a test's source) or as a whole word of a C++ source
#   or form (.h, .cpp, .ui) under src/, tests/, tools/ or bench/, found by grep -w, so a class, a
#   nested type, an enumerator, a namespace or a test's name all count. CMake files are not
#   searched: the check's own test spells stale names there. A CamelCase name from outside that
#   the code never spells (a product, a book) is written without backticks.
# The headers' comments are documentation too: a member name written in a comment of a header
# under src/ (a lower camel case name with a capital after a small letter, each capital followed
# by small letters or digits: `saveEnded`, setAfterSave(), writeTimeoutMs; or a data member,
# m_sliceOutcome) must be spelled somewhere in the code outside comments (src/, tests/, tools/,
# bench/, each line read up to its "//"), itself or with the data members' m_ before it, so a
# comment that names a member removed or renamed since fails. Words such as macOS or dX are not
# taken for members.
#
# Not checked: paths inside build folders (build/, build-fuzz/: they are not in the repository),
# names with a glob or a placeholder (*, <...>, {...}, $), Qt resource paths (":/..."), addresses
# (the path after a host), and a one-letter name (`X.h`), which stands for any name.
cmake_minimum_required(VERSION 3.25)

if(NOT KIVO_SOURCE_DIR)
  message(FATAL_ERROR "KIVO_SOURCE_DIR must be set")
endif()
get_filename_component(KIVO_SOURCE_DIR "${KIVO_SOURCE_DIR}" ABSOLUTE)

set(top_folders src tests bench tools scripts cmake resources docs .ci)

# Every file name in the repository's folders, for the names written without a folder.
set(globs "")
foreach(top IN LISTS top_folders)
  list(APPEND globs ${KIVO_SOURCE_DIR}/${top}/*)
endforeach()
file(GLOB_RECURSE tree_files ${globs})
foreach(path IN LISTS tree_files)
  get_filename_component(name "${path}" NAME)
  string(MAKE_C_IDENTIFIER "${name}" key)
  set(in_tree_${key} TRUE)
  string(REGEX REPLACE "\\..*$" "" stem "${name}")
  string(MAKE_C_IDENTIFIER "${stem}" key)
  set(in_tree_stem_${key} TRUE)
endforeach()

# A path-like token starts after anything that cannot continue a path (so the "tests/" of
# "build/tests/..." and of an address is not a start) and runs over the characters a path holds.
string(REPLACE ";" "|" top_alternatives "${top_folders}")
string(REPLACE "." "\\." top_alternatives "${top_alternatives}")
set(path_regex "(^|[^A-Za-z0-9_./:~-])((${top_alternatives})/[^ \t`'\"()|,;]*)")

set(failures "")
# The class names met on the pages, each with the lines that name it; looked up after the pages.
set(class_names "")
set(name_part "[A-Za-z_][A-Za-z0-9_]*")
set(camel_regex "^[A-Z][A-Za-z0-9_]*[a-z][A-Za-z0-9_]*$")

# Notes a name met at where in <kind>_names, with its places in <kind>_where_<key> (key set to the
# name's identifier), unless it is a file's name without its extension.
macro(kivo_note_name kind name where)
  string(MAKE_C_IDENTIFIER "${name}" key)
  if(NOT in_tree_stem_${key})
    if(NOT "${name}" IN_LIST ${kind}_names)
      list(APPEND ${kind}_names "${name}")
    endif()
    list(APPEND ${kind}_where_${key} "${where}")
  endif()
endmacro()

# Notes the class names of one line for the look-up at the end.
function(kivo_note_class_names where line spans)
  set(names "")
  foreach(span IN LISTS spans)
    string(REGEX REPLACE "^`[ \t]*|[ \t]*`$" "" span "${span}")
    string(REGEX REPLACE "\\(.*\\)$" "" span "${span}")
    if(NOT span MATCHES "^~?${name_part}((::|\\.)~?${name_part})*$"
       OR span MATCHES "\\.(h|cpp|cmake|ui|qrc|qss|glsl|md|txt|in|json|stl|obj|3mf|amf|png|svg)$")
      continue()
    endif()
    string(REGEX REPLACE "::|\\.|~" ";" parts "${span}")
    list(APPEND names ${parts})
  endforeach()
  string(REGEX REPLACE "`[^`]+`" " " prose "${line}")
  string(REGEX MATCHALL "(^|[^A-Za-z0-9_./-])Kivo[A-Z][A-Za-z0-9_]*" prose_names "${prose}")
  list(TRANSFORM prose_names REPLACE "^[^A-Za-z0-9_]" "")
  list(APPEND names ${prose_names})
  foreach(name IN LISTS names)
    if(NOT name MATCHES "${camel_regex}" OR NOT name MATCHES "^.[^A-Z]*[A-Z]" OR name MATCHES "^Q[A-Z]")
      continue()
    endif()
    kivo_note_name(class "${name}" "${where}")
    set(class_where_${key} "${class_where_${key}}" PARENT_SCOPE)
  endforeach()
  set(class_names "${class_names}" PARENT_SCOPE)
endfunction()

# Reports every stale name of one line; `where` is "<page>:<line>".
function(kivo_check_doc_line where line)
  set(found "")
  # Paths from a top-level folder.
  string(REGEX MATCHALL "${path_regex}" candidates "${line}")
  foreach(candidate IN LISTS candidates)
    string(REGEX REPLACE "${path_regex}" "\\2" path "${candidate}")
    string(REGEX REPLACE "[.:!?]+$" "" path "${path}")
    if(path MATCHES "[*<>{}$]|\\.\\.\\.")
      continue()
    endif()
    if(NOT EXISTS "${KIVO_SOURCE_DIR}/${path}")
      list(APPEND found "${path}")
    endif()
  endforeach()
  # File names alone: any in backticks, and in the prose those that start with Kivo.
  string(REGEX MATCHALL "`[^`]+`" spans "${line}")
  string(REGEX REPLACE "`[^`]+`" " " prose "${line}")
  string(REGEX MATCHALL "(^|[^A-Za-z0-9_/.-])[Kk]ivo[A-Za-z0-9_+-]*\\.(h|cpp|cmake|ui)([^A-Za-z0-9_]|$)"
    prose_names "${prose}")
  list(TRANSFORM prose_names REPLACE "^[^A-Za-z0-9_]|[^A-Za-z0-9_]$" "")
  foreach(span IN LISTS spans prose_names)
    string(REGEX REPLACE "[`\"]" "" span "${span}")
    string(REGEX REPLACE "[ \t]+" ";" words "${span}")
    foreach(word IN LISTS words)
      if(NOT word MATCHES "^[A-Za-z0-9_+-]+\\.(h|cpp|cmake|ui|qrc|qss|glsl)$")
        continue()
      endif()
      string(REGEX REPLACE "\\.[a-z]+$" "" stem "${word}")
      string(LENGTH "${stem}" stem_length)
      if(stem_length LESS 2)
        continue()
      endif()
      if(word MATCHES "\\.h$" AND NOT word MATCHES "^[Kk]ivo"
         AND (NOT word MATCHES "^[A-Z]" OR word MATCHES "^Q[A-Z]"))
        continue()
      endif()
      string(MAKE_C_IDENTIFIER "${word}" key)
      string(MAKE_C_IDENTIFIER "${word}.in" key_in)
      if(NOT in_tree_${key} AND NOT in_tree_${key_in})
        list(APPEND found "${word}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES found)
  foreach(name IN LISTS found)
    string(APPEND failures "${where}: ${name} does not exist\n")
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
  kivo_note_class_names("${where}" "${line}" "${spans}")
  set(class_names "${class_names}" PARENT_SCOPE)
  foreach(name IN LISTS class_names)
    string(MAKE_C_IDENTIFIER "${name}" key)
    set(class_where_${key} "${class_where_${key}}" PARENT_SCOPE)
  endforeach()
endfunction()

file(GLOB pages RELATIVE ${KIVO_SOURCE_DIR} ${KIVO_SOURCE_DIR}/docs/*.md)
list(PREPEND pages README.md)
foreach(page IN LISTS pages)
  file(READ ${KIVO_SOURCE_DIR}/${page} text)
  # One list element per line. The list separator and the brackets (which would join elements)
  # end a path as a space and a parenthesis do, so they are spelled so.
  string(REPLACE ";" " " text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  set(span_open FALSE)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    # A span in backticks may continue on the next line: it is reopened there.
    if(span_open)
      set(line "`${line}")
    endif()
    string(REPLACE "```" "" unfenced "${line}")
    string(REGEX MATCHALL "`" ticks "${unfenced}")
    list(LENGTH ticks tick_count)
    math(EXPR span_open "${tick_count} % 2")
    kivo_check_doc_line("${page}:${number}" "${line}")
  endforeach()
endforeach()
if(DEFINED KIVO_EXTRA_DOC_TEXT)
  kivo_check_doc_line("extra text:1" "${KIVO_EXTRA_DOC_TEXT}")
endif()

# The class names that are no file's name, looked up as whole words in one pass over the tree.
if(class_names)
  set(patterns "")
  foreach(name IN LISTS class_names)
    list(APPEND patterns -e ${name})
  endforeach()
  execute_process(
    COMMAND grep -rhowF --include=*.h --include=*.cpp --include=*.ui ${patterns} src tests tools bench
    COMMAND sort -u
    WORKING_DIRECTORY ${KIVO_SOURCE_DIR}
    OUTPUT_VARIABLE spelled
    RESULTS_VARIABLE results)
  # grep ends with 1 when no name matched at all, which is a finding, not a failure.
  list(GET results 0 grep_result)
  if(NOT grep_result MATCHES "^[01]$")
    message(FATAL_ERROR "grep over the tree failed (${grep_result}): the class names cannot be looked up")
  endif()
  string(REPLACE "\n" ";" spelled "${spelled}")
  foreach(name IN LISTS class_names)
    if(NOT name IN_LIST spelled)
      string(MAKE_C_IDENTIFIER "${name}" key)
      foreach(where IN LISTS class_where_${key})
        string(APPEND failures "${where}: ${name} does not exist\n")
      endforeach()
    endif()
  endforeach()
endif()

# The member names in the headers' comments, each with the lines that name it.
set(member_regex "\\b(m_[a-z][A-Za-z0-9]*|[a-z][a-z0-9]*([A-Z][a-z0-9]+)+)\\b")
execute_process(
  COMMAND grep -rnoE --include=*.h "//.*" src
  COMMAND grep -oE "^[^:]+:[0-9]+:|${member_regex}"
  WORKING_DIRECTORY ${KIVO_SOURCE_DIR}
  OUTPUT_VARIABLE comment_tokens
  RESULTS_VARIABLE results)
list(GET results 0 grep_result)
if(NOT grep_result MATCHES "^[01]$")
  message(FATAL_ERROR "grep over the headers failed (${grep_result}): their comments cannot be read")
endif()
if(DEFINED KIVO_EXTRA_HEADER_COMMENT)
  string(REGEX MATCHALL "[A-Za-z0-9_]+" extra_words "${KIVO_EXTRA_HEADER_COMMENT}")
  string(APPEND comment_tokens "\nextra header comment:1:\n")
  foreach(word IN LISTS extra_words)
    string(APPEND comment_tokens "${word}\n")
  endforeach()
endif()
string(REPLACE "\n" ";" comment_tokens "${comment_tokens}")
set(member_names "")
set(where "")
foreach(token IN LISTS comment_tokens)
  if(token MATCHES ":[0-9]+:$")
    string(REGEX REPLACE ":$" "" where "${token}")
    continue()
  endif()
  if(NOT token MATCHES "^(m_[a-z][A-Za-z0-9]*|[a-z][a-z0-9]*([A-Z][a-z0-9]+)+)$")
    continue()
  endif()
  kivo_note_name(member "${token}" "${where}")
endforeach()
if(member_names)
  file(GLOB_RECURSE code_files ${KIVO_SOURCE_DIR}/src/*.h ${KIVO_SOURCE_DIR}/src/*.cpp ${KIVO_SOURCE_DIR}/src/*.ui
    ${KIVO_SOURCE_DIR}/tests/*.h ${KIVO_SOURCE_DIR}/tests/*.cpp ${KIVO_SOURCE_DIR}/tools/*.h
    ${KIVO_SOURCE_DIR}/tools/*.cpp ${KIVO_SOURCE_DIR}/bench/*.h ${KIVO_SOURCE_DIR}/bench/*.cpp)
  set(patterns "")
  foreach(name IN LISTS member_names)
    list(APPEND patterns -e ${name} -e m_${name})
  endforeach()
  execute_process(
    COMMAND sed -e "s://.*$::" ${code_files}
    COMMAND grep -owF ${patterns}
    COMMAND sort -u
    OUTPUT_VARIABLE spelled
    RESULTS_VARIABLE results)
  list(GET results 1 grep_result)
  if(NOT grep_result MATCHES "^[01]$")
    message(FATAL_ERROR "grep over the code failed (${grep_result}): the member names cannot be looked up")
  endif()
  string(REPLACE "\n" ";" spelled "${spelled}")
  foreach(name IN LISTS member_names)
    if(NOT name IN_LIST spelled AND NOT "m_${name}" IN_LIST spelled)
      string(MAKE_C_IDENTIFIER "${name}" key)
      list(REMOVE_DUPLICATES member_where_${key})
      foreach(where IN LISTS member_where_${key})
        string(APPEND failures "${where}: ${name} (a header comment's member) does not exist\n")
      endforeach()
    endif()
  endforeach()
endif()

if(failures)
  message(NOTICE "${failures}")
  message(FATAL_ERROR "The documentation names paths, classes or members that do not exist (listed above): "
    "name what replaced them, or drop the sentence")
endif()
message(STATUS "Every path, file name, class name and header comment's member the documentation names exists")
