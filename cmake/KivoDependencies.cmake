# Every third-party library the project uses, found once; targets link the imported targets.
find_package(Qt5 5.15 REQUIRED COMPONENTS
  Core Gui Widgets OpenGL Network Xml Sql Svg PrintSupport Concurrent Test LinguistTools)
# The tests' clipboard helper speaks to the X server (see tests/common/KivoClipboard.cpp).
find_package(Qt5 5.15 REQUIRED COMPONENTS X11Extras)
find_package(Qt5 5.15 QUIET COMPONENTS WebEngineWidgets)
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(Freetype REQUIRED)
find_package(Boost REQUIRED)
find_package(QuaZip-Qt5 REQUIRED)
# The XML mesh readers parse with expat.
find_package(EXPAT REQUIRED)
pkg_check_modules(LIBUSB REQUIRED IMPORTED_TARGET libusb-1.0)
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
pkg_check_modules(NLOPT REQUIRED IMPORTED_TARGET nlopt)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
# Whole-buffer inflate of the layer masks' PNG streams in the layer preview.
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
# Streaming inflate of the zipped model files (3MF, AMF), about two and a half times zlib's pace.
pkg_check_modules(ISAL REQUIRED IMPORTED_TARGET libisal)
find_library(GLU_LIBRARY GLU REQUIRED)

if(KIVO_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
# The one-load program of bench/ is built with the tests too (a test checks its link).
if(KIVO_BUILD_BENCH OR KIVO_BUILD_TESTS)
  find_package(benchmark REQUIRED)
endif()
# The log mail reads its account password from the system keychain.
find_package(Qt5Keychain REQUIRED)
# The web-channel transport over a web socket of the store's unconnected widgets.
find_package(Qt5 5.15 REQUIRED COMPONENTS WebSockets WebChannel)
