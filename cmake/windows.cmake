# The parts of a Windows build beside the program and its platform (included
# from the top CMakeLists.txt when TALVEK_PLATFORM is win32): the data files
# beside the programs, talvek-report.exe, the tests run under Wine, and the
# setup file and the zip. The packages and the tests of the programs are set
# up when the top folder is done (cmake_language(DEFER)), so that they find
# every program the build defines, wherever it is defined.

# The data files beside the programs in the build tree, as on Linux: the
# font (rasterised on the build machine), the manual and the default settings.
add_subdirectory(${PROJECT_SOURCE_DIR}/tools ${PROJECT_BINARY_DIR}/tools)
configure_file(${PROJECT_SOURCE_DIR}/data/TALVEK.DOC ${PROJECT_BINARY_DIR}/TALVEK.DOC @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/TALVEK.CFG ${PROJECT_BINARY_DIR}/TALVEK.CFG COPYONLY)

add_subdirectory(${PROJECT_SOURCE_DIR}/src/report ${PROJECT_BINARY_DIR}/src/report)
# The launcher: its library (the Windows suite joins it), and talvek-launch.exe
# once the Windows platform is there (src/launch/CMakeLists.txt).
add_subdirectory(${PROJECT_SOURCE_DIR}/src/launch ${PROJECT_BINARY_DIR}/src/launch)

add_subdirectory(${PROJECT_SOURCE_DIR}/packaging/windows ${PROJECT_BINARY_DIR}/packaging/windows)
if(TALVEK_TESTS)
  enable_testing()
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/windows ${PROJECT_BINARY_DIR}/tests/windows)
endif()

# The benchmark's floor for talvek.exe, measured under Wine by bench/wine.sh.
option(TALVEK_BENCH "Build the benchmark of speed and footprint (run it with bench/run.sh)" ON)
if(TALVEK_BENCH)
  add_subdirectory(${PROJECT_SOURCE_DIR}/bench ${PROJECT_BINARY_DIR}/bench)
endif()

# The version resource of talvek-report.exe and talvek-launch.exe
# (cmake/windows_version.rc.in; talvek.exe has its own with its icon): the
# description and the build's version, which Windows shows in Properties.
enable_language(RC)
function(talvek_windows_versions)
  foreach(entry "talvek-report|TALVEK's progress report" "talvek-launch|TALVEK for each child in a folder of their own")
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 TALVEK_RC_NAME)
    list(GET fields 1 TALVEK_RC_DESCRIPTION)
    if(TARGET ${TALVEK_RC_NAME})
      set(TALVEK_RC_FILE ${TALVEK_RC_NAME}.exe)
      set(resource ${PROJECT_BINARY_DIR}/windows-version/${TALVEK_RC_NAME}.rc)
      configure_file(${PROJECT_SOURCE_DIR}/cmake/windows_version.rc.in ${resource} @ONLY)
      target_sources(${TALVEK_RC_NAME} PRIVATE ${resource})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL talvek_windows_versions)
