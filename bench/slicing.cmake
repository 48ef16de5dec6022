# The slicing job: a generated 1,000,000-triangle sphere and the corpus cow, sliced at 0.05 mm
# into a layer job file on 1, 2 and all cores; a 1 mm gear of 6k, 24k and 48k corners a layer (20
# layers) written as format one and as format two on one core. Also the engine side of
# scripts/compare-slicing.
kivo_add_bench(kivo_bench_slicing SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoSliceBench.cpp DEPENDS slicing pipeline PACKAGES kivo_testsupport)
target_compile_definitions(kivo_bench_slicing PRIVATE KIVO_BENCH_CORPUS="${PROJECT_SOURCE_DIR}/../shared/corpus")
