# Automatic arrangement of the first 10, 31 and all 50 parts of the shared arrangement corpus on a
# 192 × 120 mm plate beside prusa-slicer:
# time, parts on the plate, overlaps, smallest gap and density (bench/compare-arrange runs it).
kivo_add_bench(kivo_bench_arrange SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoArrangeBench.cpp DEPENDS instances)
