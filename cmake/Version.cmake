# The project's one version number (project(... VERSION ...)) reaches every program
# through here: as ORVELA_VERSION for --version, and on Windows as a version resource
# that the file's properties show.
#
# orvela_version_definition(t): ORVELA_VERSION for t's sources (tests compare with it).
function(orvela_version_definition target)
  target_compile_definitions(${target} PRIVATE ORVELA_VERSION="${PROJECT_VERSION}")
endfunction()

# orvela_add_version(TARGET t DESCRIPTION "text"): the definition and the resource.
# The programs that carry a version resource are the ones the zip ships, and they ship
# stripped, their debug information kept in the build (DebugFiles.cmake).
function(orvela_add_version)
  cmake_parse_arguments(V "" "TARGET;DESCRIPTION" "" ${ARGN})
  orvela_version_definition(${V_TARGET})
  if(NOT WIN32)
    return()
  endif()
  get_target_property(type ${V_TARGET} TYPE)
  get_target_property(name ${V_TARGET} OUTPUT_NAME)
  if(NOT name)
    set(name ${V_TARGET})
  endif()
  if(type STREQUAL "SHARED_LIBRARY")
    set(ORVELA_FILE_TYPE VFT_DLL)
    set(suffix .dll)
  else()
    set(ORVELA_FILE_TYPE VFT_APP)
    set(suffix .exe)
  endif()
  set(ORVELA_FILE_DESCRIPTION "${V_DESCRIPTION}")
  set(ORVELA_INTERNAL_NAME "${name}")
  set(ORVELA_ORIGINAL_NAME "${name}${suffix}")
  set(ORVELA_VERSION_COMMAS
      "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${V_TARGET}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  target_sources(${V_TARGET} PRIVATE ${rc})
  orvela_split_debug(${V_TARGET})
endfunction()
