# Layer preview: decoding and filling one tagged layer at the package printer's resolution, and
# stepping through a 2000-layer package.
kivo_add_bench(kivo_bench_layerpreview SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoLayerPreviewBench.cpp DEPENDS sliceui)
