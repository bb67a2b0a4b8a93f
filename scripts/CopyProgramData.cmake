# Lays data/ out in the program folder, file by file: a file is copied when the program folder
# lacks it or holds an older one, so a language file or vocabulary that the user edited there
# survives a rebuild, and a build without a change copies nothing.
# Usage: cmake -DSOURCE=<data folder> -DDESTINATION=<program folder> -P CopyProgramData.cmake
file(GLOB_RECURSE _files RELATIVE "${SOURCE}" "${SOURCE}/*")
foreach(_file IN LISTS _files)
  set(_from "${SOURCE}/${_file}")
  set(_to "${DESTINATION}/${_file}")
  # IS_NEWER_THAN is also true for equal times; the content decides then.
  if(NOT EXISTS "${_to}" OR "${_from}" IS_NEWER_THAN "${_to}")
    get_filename_component(_folder "${_to}" DIRECTORY)
    file(MAKE_DIRECTORY "${_folder}")
    file(COPY_FILE "${_from}" "${_to}" ONLY_IF_DIFFERENT)
  endif()
endforeach()
