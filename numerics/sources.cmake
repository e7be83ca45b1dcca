# The numeric core's sources, relative to numerics/: one list for the main build and the
# fuzzing build, which compiles them with its own flags.
set(SIVRAK_NUMERICS_SOURCES
  random/stream.cpp random/philox.cpp random/random_source.cpp models/variates.cpp models/sample.cpp models/true_model.cpp
  models/class_table.cpp models/count_models.cpp models/pmf_text.cpp models/data_text.cpp models/binomial.cpp models/geometric_table.cpp gof/test_settings.cpp gof/data_test.cpp gof/chisquare.cpp gof/shared_grouping.cpp
  distributions/distributions.cpp distributions/exact_chi_square.cpp
  gof/rejection.cpp gof/estimated_test.cpp engine/kernels.cpp engine/classic_kernels.cpp engine/philox_kernels.cpp engine/philox_transform_kernels.cpp
  engine/tabulate_kernels.cpp
  engine/large_values.cpp engine/processors.cpp engine/worker_pool.cpp engine/trials_rounds.cpp engine/engine_workers.cpp engine/placed_samples.cpp
  engine/trials_alone.cpp
  engine/trials_in_rounds.cpp engine/engine.cpp engine/study.cpp engine/draw_sample.cpp engine/reference_engine.cpp
  studies/monte_carlo.cpp studies/data_monte_carlo.cpp studies/data_bootstrap.cpp studies/power_sweep.cpp studies/sample_bootstrap.cpp studies/sweep_rows.cpp studies/size_correction.cpp studies/sample_size.cpp studies/sample_size_grouping.cpp studies/asymptotic.cpp)
