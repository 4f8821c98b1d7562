# The program's icon on Windows: talvek.ico, made from packaging/talvek.svg
# (rendered at each size with rsvg-convert, packed by tools/ico_from_pngs.py)
# and built into the program with talvek.rc.
#
#   talvek_windows_icon(TARGET [SCRIPT])  gives TARGET the icon as its first
#       resource: through talvek.rc, or through SCRIPT, a resource script of
#       the target's own that includes talvek.rc (the icon only once)
cmake_path(SET TALVEK_WINDOWS_ICON_TOP NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../../..")
find_program(TALVEK_RSVG_CONVERT rsvg-convert REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
enable_language(RC)

set(TALVEK_WINDOWS_ICON_SIZES 16 24 32 48 64 256)
set(TALVEK_WINDOWS_ICON_DIR ${CMAKE_BINARY_DIR}/windows-icon)
set(TALVEK_WINDOWS_ICON ${TALVEK_WINDOWS_ICON_DIR}/talvek.ico)
set(icon_pictures)
foreach(size IN LISTS TALVEK_WINDOWS_ICON_SIZES)
  list(APPEND icon_pictures ${TALVEK_WINDOWS_ICON_DIR}/${size}.png)
endforeach()
set(icon_renders)
foreach(size IN LISTS TALVEK_WINDOWS_ICON_SIZES)
  list(APPEND icon_renders COMMAND ${TALVEK_RSVG_CONVERT} --width=${size} --height=${size}
       --output=${TALVEK_WINDOWS_ICON_DIR}/${size}.png ${TALVEK_WINDOWS_ICON_TOP}/packaging/talvek.svg)
endforeach()
add_custom_command(OUTPUT ${TALVEK_WINDOWS_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TALVEK_WINDOWS_ICON_DIR}
  ${icon_renders}
  COMMAND ${Python3_EXECUTABLE} ${TALVEK_WINDOWS_ICON_TOP}/tools/ico_from_pngs.py ${TALVEK_WINDOWS_ICON} ${icon_pictures}
  DEPENDS ${TALVEK_WINDOWS_ICON_TOP}/packaging/talvek.svg ${TALVEK_WINDOWS_ICON_TOP}/tools/ico_from_pngs.py
  COMMENT "Making talvek.ico"
  VERBATIM)
add_custom_target(talvek_windows_icon DEPENDS ${TALVEK_WINDOWS_ICON})

function(talvek_windows_icon target)
  set(resources ${ARGN})
  if(NOT resources)
    set(resources ${TALVEK_WINDOWS_ICON_TOP}/src/platform/win32/talvek.rc)
  endif()
  target_sources(${target} PRIVATE ${resources})
  # talvek.rc beside the sources, talvek.ico in the build tree.
  set_source_files_properties(${resources} TARGET_DIRECTORY ${target} PROPERTIES
    INCLUDE_DIRECTORIES "${TALVEK_WINDOWS_ICON_DIR};${TALVEK_WINDOWS_ICON_TOP}/src/platform/win32"
    OBJECT_DEPENDS ${TALVEK_WINDOWS_ICON})
  add_dependencies(${target} talvek_windows_icon)
endfunction()
