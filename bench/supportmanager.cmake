# The support manager's hot paths: band selection, Delete and undo, view-angle looks, following a
# move with a Full base, and the base rebuild per style.
kivo_add_bench(kivo_bench_supportmanager SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoSupportManagerBench.cpp
  DEPENDS supportmgr instances model3d)
# Click-to-add latency on a 1,000,000-triangle model (needs a display: run under xvfb-run).
kivo_add_bench(kivo_bench_clicktoadd SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoClickToAddBench.cpp
  DEPENDS supportmgr instances model3d supportgen)
