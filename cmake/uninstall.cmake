# Removes the files of the last `cmake --install` from this build folder (the list the
# install keeps in uninstall-manifest.txt). Run by `cmake --build BUILD --target uninstall`.
#
# The list is the install's own: `cpack` installs into a staging folder and rewrites CMake's
# install_manifest.txt with /usr paths, but leaves this one alone. A file that a Debian
# package owns (dpkg-query -S finds it, for example after installing the package made by
# cpack) is kept: dpkg removes it with its package.
#
#   cmake -DMANIFEST=FILE [-DDPKG_QUERY=PROGRAM] -P uninstall.cmake
if(NOT DEFINED MANIFEST OR NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "uninstall: no ${MANIFEST}: nothing was installed from this build folder")
endif()
if(NOT DEFINED DPKG_QUERY)
  find_program(DPKG_QUERY dpkg-query)
endif()

file(STRINGS "${MANIFEST}" files)
set(removed 0)
set(kept 0)
foreach(f ${files})
  if(NOT EXISTS "${f}" AND NOT IS_SYMLINK "${f}")
    message(STATUS "Not there: ${f}")
    continue()
  endif()
  if(DPKG_QUERY)
    execute_process(COMMAND "${DPKG_QUERY}" -S "${f}" RESULT_VARIABLE owned OUTPUT_VARIABLE owner ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(owned EQUAL 0)
      string(REGEX REPLACE ":.*" "" owner "${owner}")
      message(STATUS "Kept (package ${owner} owns it): ${f}")
      math(EXPR kept "${kept} + 1")
      continue()
    endif()
  endif()
  file(REMOVE "${f}")
  if(EXISTS "${f}" OR IS_SYMLINK "${f}")
    message(FATAL_ERROR "uninstall: could not remove ${f}")
  endif()
  message(STATUS "Removed: ${f}")
  math(EXPR removed "${removed} + 1")
endforeach()
message(STATUS "uninstall: ${removed} files removed, ${kept} kept")
