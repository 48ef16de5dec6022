# A 100 MB print job to the printer emulator over loopback TCP and the scripted USB bus, beside a
# raw socket copy of the same bytes.
kivo_add_bench(kivo_bench_printertransfer SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoPrinterTransferBench.cpp
  DEPENDS printer PACKAGES kivo_printeremu)
