# Installs the build into a fresh prefix and checks that the programs with their manual pages,
# sivrak-cli's drawing module, the icon in several sizes, the menu entry with its metainfo, the
# reports' MIME type, the HTML manual with its pictures, the copyright file and the changelog
# are there, the entry naming the program, the icon and the reports' type, and
# that the installed sivrak-cli exports a picture as the build's does.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P check_install.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(f bin/sivrak bin/sivrak-cli lib/sivrak/modules/page_export.so share/applications/sivrak.desktop
          share/icons/hicolor/scalable/apps/sivrak.svg
          share/icons/hicolor/16x16/apps/sivrak.png share/icons/hicolor/32x32/apps/sivrak.png
          share/icons/hicolor/48x48/apps/sivrak.png share/icons/hicolor/256x256/apps/sivrak.png
          share/man/man1/sivrak.1.gz share/man/man1/sivrak-cli.1.gz
          share/metainfo/sivrak.metainfo.xml share/mime/packages/sivrak.xml
          share/doc/sivrak/copyright share/doc/sivrak/changelog.gz
          share/doc/sivrak/README.html share/doc/sivrak/bench/README.html
          share/doc/sivrak/docs/start.png)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(STRINGS ${PREFIX}/share/applications/sivrak.desktop entry)
if(NOT "Exec=sivrak %f" IN_LIST entry OR NOT "Icon=sivrak" IN_LIST entry)
  message(FATAL_ERROR "the menu entry does not start sivrak with its icon: ${entry}")
endif()
file(READ ${PREFIX}/share/applications/sivrak.desktop text)
string(FIND "${text}" "\nMimeType=application/x-sivrak-report;\n" offered)
if(offered EQUAL -1)
  message(FATAL_ERROR "the menu entry does not offer sivrak for its reports' type: ${entry}")
endif()

# The same picture from the build's program and the installed one, which finds its module in the
# prefix.
function(export_picture program png)
  execute_process(COMMAND ${program} --seed 1 --size 320x240 parameters exponential 0.5 20 generate
                          export ${png}
                  RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program} could not export: ${status} ${error}")
  endif()
endfunction()
export_picture(${BUILD_DIR}/cli/sivrak-cli ${PREFIX}/build.png)
export_picture(${PREFIX}/bin/sivrak-cli ${PREFIX}/installed.png)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${PREFIX}/build.png ${PREFIX}/installed.png
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed sivrak-cli exports another picture than the build's")
endif()
file(REMOVE_RECURSE ${PREFIX})
