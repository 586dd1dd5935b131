# The VST3 plug-in compiles the framework's wrapper from Debian's sources with the mends in
# vst3_wrapper.patch (what they mend is at its top). The plug-in client module is copied into
# the build tree and the patch applied there; the installed package is never changed. If a
# new framework no longer takes the patch exactly, configuring stops here and says so.

set(original_client "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
set(patched_parent "${CMAKE_BINARY_DIR}/patched_framework")
set(patched_client "${patched_parent}/juce_audio_plugin_client")
set(wrapper_patch "${CMAKE_CURRENT_LIST_DIR}/vst3_wrapper.patch")
set(wrapper_source VST3/juce_VST3_Wrapper.cpp)

find_program(PATCH_PROGRAM patch REQUIRED)
file(COPY "${original_client}" DESTINATION "${patched_parent}" PATTERN "juce_VST3_Wrapper.cpp" EXCLUDE)

# Every configure patches a fresh copy of the wrapper (its CRLF line ends made plain, as in
# the patch); the compiled file is rewritten only when that gives a different text.
set(patch_work "${patched_parent}/work")
file(REMOVE_RECURSE "${patch_work}")
file(READ "${original_client}/${wrapper_source}" wrapper_text)
string(REPLACE "\r\n" "\n" wrapper_text "${wrapper_text}")
file(WRITE "${patch_work}/${wrapper_source}" "${wrapper_text}")
execute_process(
    COMMAND "${PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch -p1 -i "${wrapper_patch}"
    WORKING_DIRECTORY "${patch_work}"
    RESULT_VARIABLE patch_failed
    OUTPUT_VARIABLE patch_output
    ERROR_VARIABLE patch_output)
if(patch_failed)
    message(FATAL_ERROR "${wrapper_patch} does not apply to ${original_client}/${wrapper_source}:\n"
        "${patch_output}\nThe framework has changed. Check whether its wrapper still has the faults the "
        "patch describes, then update or remove the patch.")
endif()
file(COPY_FILE "${patch_work}/${wrapper_source}" "${patched_client}/${wrapper_source}" ONLY_IF_DIFFERENT)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${wrapper_patch}" "${original_client}/${wrapper_source}")

# Only the VST3 wrapper's sources move to the copy; the other formats keep the originals.
get_target_property(vst3_wrapper_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(TRANSFORM vst3_wrapper_sources REPLACE "^${original_client}/" "${patched_client}/" OUTPUT_VARIABLE patched_sources)
if(patched_sources STREQUAL vst3_wrapper_sources)
    message(FATAL_ERROR "The framework's VST3 wrapper target no longer compiles ${original_client}: "
        "plugin/patched_vst3_wrapper.cmake must learn where it is now.")
endif()
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${patched_sources}")
