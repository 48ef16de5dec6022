# Layer preview: decoding and filling one tagged layer at the package printer's resolution, and
# stepping through a 2000-layer package, and the preview dialog, opened on jobs the slicer made
# from placed models (a scanned bunny as a 3840 x 2400 package, 400 prisms as a 2560 x 1600
# contour file, a 1.1-million-triangle sphere as a package, the scan cut to 1.1 million triangles
# as a 1,200-layer package), stepping up and down on its 3D and 2D pages by arrows, page keys and
# the handle dragged a pixel or an uneven number of pixels a move (time per step and memory).
kivo_add_bench(kivo_bench_layerpreview SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoLayerPreviewBench.cpp
  DEPENDS sliceui jobfiles pipeline PACKAGES kivo_testsupport)
