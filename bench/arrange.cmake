# Automatic arrangement of a family of sets on a 192 × 120 mm plate beside prusa-slicer: the first
# 10, 31 and all 50 parts of the shared arrangement corpus and sets made by its recipe with other
# seeds, each as large as the peer fits whole; time, parts on the plate, overlaps, smallest gap
# and density (bench/compare-arrange runs it).
kivo_add_bench(kivo_bench_arrange SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoArrangeBench.cpp DEPENDS instances)
target_include_directories(kivo_bench_arrange PRIVATE ${PROJECT_SOURCE_DIR}/tools/partgen)
