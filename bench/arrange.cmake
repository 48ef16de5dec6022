# Automatic arrangement of 10, 50 and 100 mixed models: time and the pile's bounding-box area.
kivo_add_bench(kivo_bench_arrange SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoArrangeBench.cpp DEPENDS instances)
