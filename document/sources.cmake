# The document's sources, relative to document/: one list for the main build and the fuzzing
# build.
set(SIVRAK_DOCUMENT_SOURCES sivrak_doc.cpp experiments.cpp report_apply.cpp stream_period.cpp report_file.cpp report_parse.cpp
  report_lines.cpp parameter_dialogs.cpp sweep_dialog.cpp model_kinds.cpp sweep_command.cpp
  data_test.cpp data_command.cpp)
