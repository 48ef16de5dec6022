# libnest2d is header-only. Debian's Libnest2DConfig fails to configure (its Clipper finder sets
# a variable other than the one it checks), so the headers are taken from the system folder
# with the back ends chosen by definition: Clipper geometry, NLopt optimiser, TBB threads.
# Its std::thread back end starts one std::async thread per candidate start point of every
# placement: creating and unmapping those threads took nine tenths of an arrangement. TBB runs
# the same parallel loops on its pool, and hands an exception thrown inside them back to the
# caller.
if(NOT TARGET kivo_nest2d)
  find_path(KIVO_NEST2D_INCLUDE_DIR libnest2d/libnest2d.hpp REQUIRED)
  find_package(TBB REQUIRED COMPONENTS tbb)
  add_library(kivo_nest2d INTERFACE)
  target_include_directories(kivo_nest2d SYSTEM INTERFACE ${KIVO_NEST2D_INCLUDE_DIR})
  target_compile_definitions(kivo_nest2d INTERFACE
    LIBNEST2D_GEOMETRIES_clipper LIBNEST2D_OPTIMIZER_nlopt LIBNEST2D_THREADING_tbb
    # Its Boost.Geometry pulls a header Boost marks deprecated; the note would fill every build.
    BOOST_ALLOW_DEPRECATED_HEADERS)
  target_link_libraries(kivo_nest2d INTERFACE PkgConfig::POLYCLIPPING PkgConfig::NLOPT TBB::tbb Threads::Threads)
endif()
