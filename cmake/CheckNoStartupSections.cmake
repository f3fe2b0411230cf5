# Fails when an object of the module holds a constructor list, a destructor list, an initialiser
# section or thread-local data. The DLL starts at its own DllMain, without the language runtime's
# start-up code, so nothing would ever run such a list: a global with a constructor would build,
# link and stay unconstructed. Called before the DLL is linked, with OBJDUMP and OBJECTS (a list).
foreach(object IN LISTS OBJECTS)
    if(NOT object MATCHES "\\.(obj|o)$")
        continue()
    endif()
    execute_process(COMMAND ${OBJDUMP} -h ${object} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "no section headers could be read from ${object}")
    endif()
    string(REGEX MATCHALL "\n *[0-9]+ +[^ \n]+" lines "${headers}")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^\n *[0-9]+ +" "" section "${line}")
        if(section MATCHES "^\\.(ctors|dtors|init_array|fini_array|tls)([.$].*)?$" OR section MATCHES "^\\.CRT\\$X[CIPT]")
            message(FATAL_ERROR "${object} holds the section ${section}, which no start-up code of "
                "the module runs: a global with a constructor, a destructor or thread-local storage")
        endif()
    endforeach()
endforeach()
