# Stages the Windows files and makes the setup file and the zip of them
# (packaging/windows/CMakeLists.txt gives the variables). Text files get
# Windows' line ends, so that Notepad and the setup's licence page show lines.
file(REMOVE_RECURSE ${PACKAGE_DIR}/files ${PACKAGE_DIR}/TALVEK-${VERSION})
file(MAKE_DIRECTORY ${PACKAGE_DIR}/files)
foreach(file IN LISTS FILES)
  file(COPY ${file} DESTINATION ${PACKAGE_DIR}/files)
endforeach()
# The programs as users get them: without the debugging information.
file(GLOB programs ${PACKAGE_DIR}/files/*.exe)
foreach(program IN LISTS programs)
  execute_process(COMMAND ${STRIP} ${program} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${STRIP} ${program} failed")
  endif()
endforeach()

# The licence page shows the program's licence and then the font's notice.
file(READ ${LICENCE} licence)
file(READ ${NOTICE} notice)
file(CONFIGURE OUTPUT ${PACKAGE_DIR}/files/LICENCE.txt CONTENT "${licence}
The drill's font and the built-in font carry the notice of the DejaVu fonts they
are made from; the whole of the copyright information follows.

${notice}" NEWLINE_STYLE CRLF)
file(READ ${README} readme)
file(CONFIGURE OUTPUT ${PACKAGE_DIR}/files/README.txt CONTENT "${readme}" NEWLINE_STYLE CRLF)

# The size the list of programs shows, in kilobytes.
file(GLOB staged ${PACKAGE_DIR}/files/*)
set(size 0)
foreach(file IN LISTS staged)
  file(SIZE ${file} bytes)
  math(EXPR size "${size} + ${bytes}")
endforeach()
math(EXPR size_kb "(${size} + 1023) / 1024")

execute_process(COMMAND ${MAKENSIS} -V2 -DVERSION=${VERSION} -DSTAGE=${PACKAGE_DIR} -DOUTFILE=${SETUP}
                        -DTALVEK_SIZE_KB=${size_kb} ${SCRIPT}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "makensis failed")
endif()

# The zip: the same files in a folder TALVEK-VERSION.
file(COPY ${PACKAGE_DIR}/files/ DESTINATION ${PACKAGE_DIR}/TALVEK-${VERSION})
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip TALVEK-${VERSION}
                WORKING_DIRECTORY ${PACKAGE_DIR} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the zip could not be made")
endif()
