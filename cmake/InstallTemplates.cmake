# Runs at install time (install(CODE)): puts the sample templates into the
# install folder without ever replacing a template that is already there.
# A sysop edits the templates in place, so an upgrade that overwrote them
# would silently undo that work. A fresh folder gets every sample; where a
# template already exists and differs from the sample, the new sample goes
# into samples/ beside it, to be compared or copied by hand.
#
# Expects: ZEL_TEMPLATES (the source files) and ZEL_TEMPLATE_DESTINATION (the
# install folder, DESTDIR already applied).
foreach(source IN LISTS ZEL_TEMPLATES)
  get_filename_component(name "${source}" NAME)
  set(target "${ZEL_TEMPLATE_DESTINATION}/${name}")
  if(NOT EXISTS "${target}" AND NOT IS_SYMLINK "${target}")
    message(STATUS "Installing: ${target}")
    file(COPY "${source}" DESTINATION "${ZEL_TEMPLATE_DESTINATION}")
    continue()
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${source}" "${target}"
                  RESULT_VARIABLE differs OUTPUT_QUIET ERROR_QUIET)
  if(differs EQUAL 0)
    message(STATUS "Up-to-date: ${target}")
    continue()
  endif()
  message(STATUS "Kept: ${target} (the new sample is samples/${name})")
  file(COPY "${source}" DESTINATION "${ZEL_TEMPLATE_DESTINATION}/samples")
endforeach()
