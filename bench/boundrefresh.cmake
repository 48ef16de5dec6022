# Bound queries on the move and rotate path with a 1M-triangle model.
kivo_add_bench(kivo_bench_boundrefresh SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoBoundRefreshBench.cpp DEPENDS instances supportmgr)
