kivo_add_bench(kivo_bench_supportrebuild SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/KivoSupportRebuildBench.cpp
  DEPENDS supportgen model3d)
