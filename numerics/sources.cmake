# The numeric core's sources, relative to numerics/: one list for the main build and the
# fuzzing build, which compiles them with its own flags.
set(SIVRAK_NUMERICS_SOURCES
  variates.cpp sample.cpp chisquare.cpp distributions.cpp stream.cpp kernels.cpp engine.cpp
  rejection.cpp)
