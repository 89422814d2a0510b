# qz_generate_records(target declarationDir): generates the base class of every record kind declared in
# declarationDir (<Class>.records) into the build folder and adds it to target.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(qz_generate_records target declarationDir)
    file(GLOB declarations CONFIGURE_DEPENDS ${declarationDir}/*.records)
    set(generator ${PROJECT_SOURCE_DIR}/tools/qz_records_gen.py)
    set(outDir ${CMAKE_BINARY_DIR}/generated/records)
    set(outputs)
    foreach(declaration ${declarations})
        get_filename_component(kind ${declaration} NAME_WE)
        file(STRINGS ${declaration} whole REGEX "^concrete[ \t]+whole")
        if(whole)
            list(APPEND outputs ${outDir}/${kind}.h ${outDir}/${kind}.cpp)
        else()
            list(APPEND outputs ${outDir}/${kind}_Base.h ${outDir}/${kind}_Base.cpp)
        endif()
    endforeach()
    add_custom_command(
        OUTPUT ${outputs}
        COMMAND Python3::Interpreter ${generator} --out ${outDir} ${declarations}
        DEPENDS ${generator} ${PROJECT_SOURCE_DIR}/tools/qz_gen_output.py ${declarations}
        COMMENT "Generating the record bases"
        VERBATIM)
    add_custom_target(${target}_records DEPENDS ${outputs})
    add_dependencies(${target} ${target}_records)
    target_sources(${target} PRIVATE ${outputs})
    target_include_directories(${target} PUBLIC ${outDir})
endfunction()
