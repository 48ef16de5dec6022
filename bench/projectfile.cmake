kivo_add_bench(kivo_bench_projectfile SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/KivoProjectFileBench.cpp
  DEPENDS jobfiles supportgen model3d)
