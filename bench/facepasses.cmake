# The off-screen id passes of support generation: ray and segment tests, and face points.
kivo_add_bench(kivo_bench_facepasses SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoFacePassBench.cpp
  DEPENDS supportgen model3d supportmgr view)
