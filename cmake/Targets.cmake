# The build lays its programs and libraries out the way an installation has them.
set(INSTALLATION_DIR ${CMAKE_BINARY_DIR}/installation)
set(EXPLORER_DIR ${INSTALLATION_DIR}/Orvikan)
set(PROVIDER_DIR "${EXPLORER_DIR}/UI Providers")

# sources_in(OUT FOLDER [EXCEPT SUBFOLDER]): every source file below a folder.
function(sources_in out folder)
    cmake_parse_arguments(arg "" EXCEPT "" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${folder}/*.cpp ${folder}/*.h)
    if(arg_EXCEPT)
        list(FILTER sources EXCLUDE REGEX "^${arg_EXCEPT}/")
    endif()
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

# add_layer(NAME FOLDER ON LAYER... [EXCEPT SUBFOLDER]): a static library of one folder, built on those below it.
function(add_layer name folder)
    cmake_parse_arguments(arg "" EXCEPT ON ${ARGN})
    sources_in(sources ${folder} EXCEPT ${arg_EXCEPT})
    list(FILTER sources INCLUDE REGEX "cpp$")
    if(NOT sources)
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${arg_ON})
        return()
    endif()
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${arg_ON})
endfunction()

# add_import_library(NAME [DELAYED] [FROM FILE]): the target NAME_imports, made from the names in a definition file,
# by default src/sdk/imports/NAME.def.
function(add_import_library name)
    cmake_parse_arguments(arg DELAYED FROM "" ${ARGN})
    set(definition ${PROJECT_SOURCE_DIR}/src/sdk/imports/${name}.def)
    if(arg_FROM)
        set(definition ${arg_FROM})
    endif()
    set(library ${CMAKE_CURRENT_BINARY_DIR}/lib${name}_imports.a)
    set(kind --output-lib)
    if(arg_DELAYED)
        set(kind --output-delaylib)
    endif()
    add_custom_command(OUTPUT ${library} DEPENDS ${definition} VERBATIM
        COMMAND ${CMAKE_DLLTOOL} --input-def ${definition} --dllname ${name}.dll --temp-prefix ${name} ${kind} ${library})
    add_custom_target(${name}_import_library DEPENDS ${library})

    add_library(${name}_imports STATIC IMPORTED GLOBAL)
    set_target_properties(${name}_imports PROPERTIES IMPORTED_LOCATION ${library})
    add_dependencies(${name}_imports ${name}_import_library)
endfunction()

# add_resource_module(NAME SCRIPT IN FOLDER): NAME.dll, which holds the resources of a script and no code.
function(add_resource_module name script)
    cmake_parse_arguments(arg "" IN "" ${ARGN})
    add_library(${name} MODULE ${script})
    target_link_options(${name} PRIVATE -nostdlib LINKER:--entry,0)
    set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX LIBRARY_OUTPUT_DIRECTORY ${arg_IN})
    add_dependencies(installation ${name})
endfunction()
