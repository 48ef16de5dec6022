# Fails when a text that the sources hand to tr() has no finished translation in one of the
# translation files, so a new page cannot ship English texts in a translated user interface.
#
#   cmake -DLUPDATE=<lupdate> -DSOURCE_DIR=<src> -DTS_DIR=<folder of kivo_*.ts> -DWORK_DIR=<scratch>
#         -P CheckTranslations.cmake
#
# lupdate (package qttools5-dev-tools) refreshes copies of the files in WORK_DIR from SOURCE_DIR,
# exactly as the kivo_lupdate target refreshes the real ones; the committed files are not touched.
# A message fails when lupdate leaves it unfinished (new, changed, or only guessed from a same
# text elsewhere), when its translation is empty, or when the translation drops or adds a %n
# placeholder (QString::arg would then put the values in the wrong place).
cmake_minimum_required(VERSION 3.25)

foreach(var LUPDATE SOURCE_DIR TS_DIR WORK_DIR)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "CheckTranslations: -D${var}=... is required")
  endif()
endforeach()
if(NOT EXISTS "${LUPDATE}")
  message(FATAL_ERROR "CheckTranslations: lupdate not found at '${LUPDATE}' (install qttools5-dev-tools)")
endif()

file(GLOB ts_files "${TS_DIR}/kivo_*.ts")
list(LENGTH ts_files ts_count)
if(ts_count EQUAL 0)
  message(FATAL_ERROR "CheckTranslations: no kivo_*.ts files in ${TS_DIR}")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(copies "")
foreach(ts IN LISTS ts_files)
  get_filename_component(name "${ts}" NAME)
  file(COPY_FILE "${ts}" "${WORK_DIR}/${name}")
  list(APPEND copies "${WORK_DIR}/${name}")
endforeach()

execute_process(
  COMMAND "${LUPDATE}" -no-obsolete -locations none "${SOURCE_DIR}" -ts ${copies}
  RESULT_VARIABLE lupdate_result
  OUTPUT_VARIABLE lupdate_output
  ERROR_VARIABLE lupdate_output)
if(NOT lupdate_result EQUAL 0)
  message(FATAL_ERROR "CheckTranslations: lupdate failed (${lupdate_result}):\n${lupdate_output}")
endif()
# A scan that found nothing (wrong folder, a changed lupdate) must not pass as "complete".
string(REGEX MATCH "Found ([0-9]+) source text" found "${lupdate_output}")
if(NOT CMAKE_MATCH_1 OR CMAKE_MATCH_1 LESS 1)
  message(FATAL_ERROR "CheckTranslations: lupdate found no texts in ${SOURCE_DIR}:\n${lupdate_output}")
endif()
set(text_count ${CMAKE_MATCH_1})

# Texts may hold ";" which CMake lists would split on; carry it as a control character instead.
string(ASCII 1 semicolon)

function(placeholders text out)
  string(REGEX MATCHALL "%[0-9]+" found "${text}")
  if(found)
    list(REMOVE_DUPLICATES found)
    list(SORT found)
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(problems "")
set(problem_count 0)
foreach(copy IN LISTS copies)
  get_filename_component(name "${copy}" NAME)
  file(READ "${copy}" content)
  string(REPLACE ";" "${semicolon}" content "${content}")
  string(REPLACE "\n" " " content "${content}")
  string(REPLACE "\r" " " content "${content}")
  # One list item per context, then one per message; element text never holds "<" (lupdate
  # writes it as &lt;), so [^<]* stays inside one element.
  string(REPLACE "<context>" ";<context>" contexts "${content}")
  set(message_count 0)
  foreach(context IN LISTS contexts)
    if(NOT context MATCHES "^<context> *<name>([^<]*)</name>")
      continue()
    endif()
    set(context_name "${CMAKE_MATCH_1}")
    string(REPLACE "</message>" "</message>;" split "${context}")
    foreach(item IN LISTS split)
      if(NOT item MATCHES "<message")
        continue()
      endif()
      math(EXPR message_count "${message_count} + 1")
      string(REGEX REPLACE "^.*<source>([^<]*)</source>.*$" "\\1" source "${item}")
      set(translation "")
      if(item MATCHES "<translation[^>]*>([^<]*)</translation>")
        set(translation "${CMAKE_MATCH_1}")
      elseif(item MATCHES "<numerusform[^>]*>([^<]+)</numerusform>")
        set(translation "${CMAKE_MATCH_1}")
      endif()
      set(why "")
      if(item MATCHES "<translation[^>]*type=\"unfinished\"")
        set(why "no finished translation")
      elseif(translation STREQUAL "")
        set(why "empty translation")
      else()
        placeholders("${source}" source_marks)
        placeholders("${translation}" translation_marks)
        if(NOT "${source_marks}" STREQUAL "${translation_marks}")
          set(why "placeholders ${source_marks} became ${translation_marks}")
        endif()
      endif()
      if(why)
        string(REPLACE "${semicolon}" ";" shown "${source}")
        string(APPEND problems "  ${name}: ${context_name}: \"${shown}\": ${why}\n")
        math(EXPR problem_count "${problem_count} + 1")
      endif()
    endforeach()
  endforeach()
  if(message_count LESS text_count)
    message(FATAL_ERROR "CheckTranslations: read ${message_count} of the ${text_count} texts of ${name}; "
                        "the file's layout is not what this check expects")
  endif()
endforeach()

if(problem_count GREATER 0)
  message(FATAL_ERROR
    "CheckTranslations: ${problem_count} text(s) lack a translation. Refresh the files with the "
    "kivo_lupdate target, translate every unfinished message in resources/translations/, then "
    "remove its type=\"unfinished\" mark:\n${problems}")
endif()
message(STATUS "CheckTranslations: ${text_count} texts, every one translated in ${ts_count} files")
