# qz_generate_events(target tableDir): generates the trace-event functions of every area from the event tables
# (<Area>.events) in tableDir, adds them to target and writes the two trace manifests into share/quozel of the
# build folder, where the programs of the build find their resources. It also generates one sample call of every
# event, which qz_add_event_samples(testTarget) adds to a test target.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(qz_generate_events target tableDir)
    file(GLOB tables CONFIGURE_DEPENDS ${tableDir}/*.events)
    set(generator ${PROJECT_SOURCE_DIR}/tools/qz_events_gen.py)
    set(outDir ${CMAKE_BINARY_DIR}/generated/logging)
    set(resourceDir ${CMAKE_BINARY_DIR}/share/quozel)
    set(sources ${outDir}/QZInstrumentationLogLevels.cpp ${outDir}/QZEtmEventCatalog.cpp)
    set(headers ${outDir}/QZInstrumentationLogLevels.h)
    foreach(table ${tables})
        get_filename_component(area ${table} NAME_WE)
        list(APPEND sources ${outDir}/QZInstrumentation${area}.cpp)
        list(APPEND headers ${outDir}/QZInstrumentation${area}.h)
    endforeach()
    set(manifests ${resourceDir}/QZTraceETMManifest.xml ${resourceDir}/QZETWManifest.man)
    set(samples ${CMAKE_BINARY_DIR}/generated/logging-samples/QZInstrumentationSamples.cpp)
    add_custom_command(
        OUTPUT ${sources} ${headers} ${manifests} ${samples}
        COMMAND Python3::Interpreter ${generator} --out ${outDir} --resources ${resourceDir}
                --samples ${CMAKE_BINARY_DIR}/generated/logging-samples ${tables}
        DEPENDS ${generator} ${PROJECT_SOURCE_DIR}/tools/qz_gen_output.py ${tables}
        COMMENT "Generating the trace-event functions"
        VERBATIM)
    # The rule lives in this directory; the target may have been made elsewhere.
    add_custom_target(${target}_events DEPENDS ${sources} ${headers} ${manifests} ${samples})
    add_dependencies(${target} ${target}_events)
    target_sources(${target} PRIVATE ${sources} ${headers})
    target_include_directories(${target} PUBLIC ${outDir})
    set_property(GLOBAL PROPERTY QZ_EVENT_SAMPLES ${samples})
    set_property(GLOBAL PROPERTY QZ_EVENT_SAMPLES_TARGET ${target}_events)
endfunction()

# qz_add_event_samples(target): adds the generated sample call of every event to a test target.
function(qz_add_event_samples target)
    get_property(samples GLOBAL PROPERTY QZ_EVENT_SAMPLES)
    get_property(samplesTarget GLOBAL PROPERTY QZ_EVENT_SAMPLES_TARGET)
    set_source_files_properties(${samples} PROPERTIES GENERATED TRUE)
    target_sources(${target} PRIVATE ${samples})
    add_dependencies(${target} ${samplesTarget})
endfunction()

# qz_git_version(variable): "branch:commit" of the source tree at configure time, "unknown:unknown" without git.
function(qz_git_version variable)
    find_package(Git QUIET)
    set(branch unknown)
    set(commit unknown)
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --abbrev-ref HEAD WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE gitBranch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE r1)
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse HEAD WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE gitCommit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE r2)
        if(r1 EQUAL 0 AND r2 EQUAL 0)
            set(branch ${gitBranch})
            set(commit ${gitCommit})
        endif()
    endif()
    set(${variable} "${branch}:${commit}" PARENT_SCOPE)
endfunction()
