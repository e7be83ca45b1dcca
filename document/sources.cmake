# The document's sources, relative to document/: one list for the main build and the fuzzing
# build.
set(SIVRAK_DOCUMENT_SOURCES sivrak_doc.cpp sivrak_report.cpp parameter_dialogs.cpp
  sweep_command.cpp)
