# Checks that only the widget kit opens the application's questions: outside src/widgets no source
# calls KivoMessageBox's static boxes or uses QMessageBox or QFileDialog. Everything else asks
# through KivoPrompts, so a headless caller or a test that installs its own prompts never meets a
# modal window.
#
#   cmake -DKIVO_SRC_ROOT=<src> [-DKIVO_EXTRA_LINES=<file>:<text>|...] -P KivoCheckPrompts.cmake
#
# KIVO_EXTRA_LINES adds lines as if the named file (relative to src/) held them, for the check's
# own test. Comments are checked too: a box named in prose is a box someone will copy.
cmake_minimum_required(VERSION 3.25)

if(NOT KIVO_SRC_ROOT)
  message(FATAL_ERROR "KIVO_SRC_ROOT must be set")
endif()
get_filename_component(KIVO_SRC_ROOT "${KIVO_SRC_ROOT}" ABSOLUTE)

set(box_regex "KivoMessageBox::(info|error|warning|submit|choise)[ \t]*\\(|(^|[^A-Za-z0-9_])(QMessageBox|QFileDialog)([^A-Za-z0-9_]|$)")

set(failures "")

function(kivo_check_prompts_line where line)
  if(line MATCHES "${box_regex}")
    string(STRIP "${line}" shown)
    set(failures "${failures}\n  ${where}: ${shown}" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${KIVO_SRC_ROOT} ${KIVO_SRC_ROOT}/*.cpp ${KIVO_SRC_ROOT}/*.h)
list(SORT sources)
foreach(source IN LISTS sources)
  if(source MATCHES "^widgets/")
    continue()
  endif()
  file(STRINGS ${KIVO_SRC_ROOT}/${source} lines REGEX "KivoMessageBox::|QMessageBox|QFileDialog")
  foreach(line IN LISTS lines)
    kivo_check_prompts_line("src/${source}" "${line}")
  endforeach()
endforeach()

string(REPLACE "|" ";" extra_lines "${KIVO_EXTRA_LINES}")
foreach(extra IN LISTS extra_lines)
  string(FIND "${extra}" ":" colon)
  string(SUBSTRING "${extra}" 0 ${colon} file)
  math(EXPR start "${colon} + 1")
  string(SUBSTRING "${extra}" ${start} -1 text)
  if(NOT file MATCHES "^widgets/")
    kivo_check_prompts_line("src/${file} (extra line)" "${text}")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "Boxes and file dialogs opened outside the widget kit; ask through "
    "KivoPrompts::instance() instead (add the kind of question to KivoPrompts when it lacks it):"
    "${failures}")
endif()
message(STATUS "Only the widget kit opens boxes and file dialogs")
