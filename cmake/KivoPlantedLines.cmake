# The lines a structure check's own test plants in the files it reads. Each entry of `entries` is
# "<file>><text>", split at the first ">" (the text may hold more); `out` gets the texts of the
# entries for `file`, in order.
function(kivo_planted_lines entries file out)
  set(texts "")
  foreach(entry IN LISTS entries)
    string(FIND "${entry}" ">" split)
    string(SUBSTRING "${entry}" 0 ${split} entry_file)
    math(EXPR split "${split} + 1")
    string(SUBSTRING "${entry}" ${split} -1 text)
    if(entry_file STREQUAL file)
      list(APPEND texts "${text}")
    endif()
  endforeach()
  set(${out} "${texts}" PARENT_SCOPE)
endfunction()
