# The PDF task report written when a job is issued: the summary read from a large job file and
# the one-page PDF with an overview picture.
kivo_add_bench(kivo_bench_taskreport SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoTaskReportBench.cpp
  DEPENDS printerui)
