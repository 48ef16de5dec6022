# The standalone repair tool on a 1M-triangle STL with 100 small holes (bench/compare-repair runs
# it beside admesh).
kivo_add_bench(kivo_bench_repairtool SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoRepairToolBench.cpp DEPENDS unwired)
