# Layer preview: decoding and filling one tagged layer at the package printer's resolution, and
# stepping through a 2000-layer package, and the preview dialog stepping through a 1200-layer
# package of 2560 x 1600 masks (time per step and peak memory).
kivo_add_bench(kivo_bench_layerpreview SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoLayerPreviewBench.cpp DEPENDS sliceui)
