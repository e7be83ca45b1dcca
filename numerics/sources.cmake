# The numeric core's sources, relative to numerics/: one list for the main build and the
# fuzzing build, which compiles them with its own flags.
set(SIVRAK_NUMERICS_SOURCES
  stream.cpp philox.cpp random_source.cpp variates.cpp sample.cpp chisquare.cpp shared_grouping.cpp distributions.cpp
  rejection.cpp kernels.cpp classic_kernels.cpp philox_kernels.cpp philox_transform_kernels.cpp
  tabulate_kernels.cpp
  large_values.cpp processors.cpp worker_pool.cpp trials_rounds.cpp engine_workers.cpp placed_samples.cpp
  trials_alone.cpp
  trials_in_rounds.cpp engine.cpp reference_engine.cpp
  monte_carlo.cpp power_sweep.cpp sample_size.cpp)
