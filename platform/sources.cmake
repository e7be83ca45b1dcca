# The platform layer's sources, relative to platform/ (its Qt half, platform/qt/, apart): one
# list for the main build and the fuzzing build.
set(SIVRAK_PLATFORM_SOURCES
  archive.cpp file_io.cpp cmd_target.cpp document.cpp cursor.cpp message_box.cpp progress.cpp
  dialog.cpp file_chooser.cpp text_scan.cpp quoted.cpp dc.cpp recording_dc.cpp)
