# Frame drawing of the frameless widgets: the cached strips against the straightforward drawing.
kivo_add_bench(kivo_bench_shadow SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoShadowBench.cpp DEPENDS widgets)
