# Read by ctest, with `program` and `prefix` set. Starting a process costs half a second under emulation, so each
# suite runs in one process. A suite's name can ask for more:
#
#   ...Isolated...   each case runs in a process of its own, for those that need untouched process-wide state
#   ...WithFocus...  nothing runs beside it, since all programs share one desktop
#   ...Alone...      nothing runs beside it, since it uses named objects that all programs share
#   ...Abroad...     it runs for a user of each of the module's other languages as well
#   ...InJapanese... it runs only for a Japanese user, whose code page has characters of two bytes
#   ...HeapChecked... the heap fills what is freed and checks it, so that HeapValidate finds a write after the free

function(register_test name filter)
    set(locale en_US)
    if(name MATCHES "InJapanese")
        set(locale ja_JP)
    endif()
    set(runs "${prefix}.${name}")
    add_test("${prefix}.${name}" wine "${program}" "--gtest_filter=${filter}")
    # Without its cache OLE frees a BSTR at once, which lets the leak check see it.
    set_tests_properties("${prefix}.${name}" PROPERTIES TIMEOUT 300 ENVIRONMENT "OANOCACHE=1;LC_ALL=${locale}.UTF-8")
    if(name MATCHES "Abroad")
        foreach(locale de_DE fr_FR ja_JP ko_KR zh_CN)
            list(APPEND runs "${prefix}.${name}.${locale}")
            add_test("${prefix}.${name}.${locale}" wine "${program}" "--gtest_filter=${filter}")
            set_tests_properties("${prefix}.${name}.${locale}" PROPERTIES
                TIMEOUT 300 ENVIRONMENT "OANOCACHE=1;LC_ALL=${locale}.UTF-8")
        endforeach()
    endif()
    if(name MATCHES "HeapChecked")
        set_tests_properties(${runs} PROPERTIES ENVIRONMENT "OANOCACHE=1;LC_ALL=${locale}.UTF-8;WINEDEBUG=-all,warn+heap")
    endif()
    if(name MATCHES "WithFocus|Alone")
        set_tests_properties(${runs} PROPERTIES RUN_SERIAL ON)
    endif()
endfunction()

if(NOT EXISTS "${program}")
    add_test("${prefix}.not_built" false)
    return()
endif()

execute_process(COMMAND wine "${program}" --gtest_list_tests OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE " *#[^\n]*|\r" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+)\\.$")
        set(suite "${CMAKE_MATCH_1}")
        if(NOT suite MATCHES "Isolated")
            register_test("${suite}" "${suite}.*")
        endif()
    elseif(suite MATCHES "Isolated" AND line MATCHES "^  ([^ ]+)$")
        register_test("${suite}.${CMAKE_MATCH_1}" "${suite}.${CMAKE_MATCH_1}")
    endif()
endforeach()
