# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the staged files, before the .deb
# is made, so that it holds what Debian's own tools (dh_compress, dh_strip,
# dh_lintian) would make of whatever the install rules put there:
# - every man page and the changelog compressed with gzip -9n;
# - the .comment and .note sections taken out of every program in usr/bin
#   (CPack's strip leaves them);
# - lintian's overrides for the package, packaging/lintian-overrides.
set(staged "${CPACK_TEMPORARY_DIRECTORY}")

file(GLOB_RECURSE pages LIST_DIRECTORIES false "${staged}/usr/share/man/*")
file(GLOB changelogs LIST_DIRECTORIES false "${staged}/usr/share/doc/*/changelog")
foreach(file IN LISTS pages changelogs)
  if(file MATCHES "\\.gz$" OR IS_SYMLINK "${file}")
    continue()
  endif()
  execute_process(COMMAND gzip -9n "${file}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${file} failed: ${result}")
  endif()
endforeach()

file(GLOB programs LIST_DIRECTORIES false "${staged}/usr/bin/*")
foreach(program IN LISTS programs)
  file(READ "${program}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46" AND NOT IS_SYMLINK "${program}")
    execute_process(COMMAND strip --remove-section=.comment --remove-section=.note "${program}"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "strip ${program} failed: ${result}")
    endif()
  endif()
endforeach()

file(MAKE_DIRECTORY "${staged}/usr/share/lintian/overrides")
file(COPY_FILE "${CPACK_TALVEK_LINTIAN_OVERRIDES}" "${staged}/usr/share/lintian/overrides/talvek")
