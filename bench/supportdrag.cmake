# Drag steps of a touch point and of a foot on a 1,000,000-triangle model with 2,000 supports.
kivo_add_bench(kivo_bench_supportdrag SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoSupportDragBench.cpp
  DEPENDS supportmgr instances model3d)
