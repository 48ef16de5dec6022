# The support manager's hot paths: band selection, Delete and undo, view-angle looks, following a
# move with a Full base, and the base rebuild per style.
kivo_add_bench(kivo_bench_supportmanager SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoSupportManagerBench.cpp
  DEPENDS supportmgr instances support scene mesh)
