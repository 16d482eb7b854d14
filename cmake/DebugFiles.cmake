# The shipped programs go out lean: each built file is stripped, and its debug
# information stays in the build as a file beside it, NAME.debug, which the stripped
# file names in a debug link (.gnu_debuglink), so that a debugger pointed at the build
# finds it.
#
# orvela_split_debug(TARGET ...): for Windows targets, called in the folder that defines
# them; elsewhere it does nothing.
function(orvela_split_debug)
  if(NOT WIN32)
    return()
  endif()
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "orvela_split_debug: no objcopy for this build")
  endif()
  foreach(target ${ARGN})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE_NAME:${target}>
              $<TARGET_FILE_NAME:${target}>.debug
      COMMAND ${CMAKE_OBJCOPY} --strip-all
              --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug
              $<TARGET_FILE_NAME:${target}>
      WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
      COMMENT "Splitting the debug information of ${target} into $<TARGET_FILE_NAME:${target}>.debug"
      VERBATIM)
  endforeach()
endfunction()
